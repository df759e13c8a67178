#pragma once

#include "foundation/FPObserver.h"
#include "foundation/ThreadResource.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <map>
#include <memory>

class GameAnimObject;
class GameAnimObjectVisitor;
class GameAnimRefreshContext;

// The layered set of animation objects drawn over the map, and the animation
// clock. Lower layer keys are drawn underneath; equal keys keep the order in
// which they were added. The game document's notifications drive the clock:
// 9004 after every tick animates every object, 9003 after the last tick of a
// minute resets them. One re-entrant lock guards everything; every operation
// takes it, and the views hold it for a whole frame.
class GameAnimManager : public FPObserver {
public:
    // The layer keys of the objects the game builds.
    static constexpr int32_t kCrossingPointsLayer = -512;
    static constexpr int32_t kEliminatedUnitsLayer = -384;
    static constexpr int32_t kOtherSideForcesLayer = -255;
    static constexpr int32_t kEnemyPicturesLayer = -128;
    static constexpr int32_t kPlayerForcesLayer = 0;  // and explosions
    static constexpr int32_t kGameTasksLayer = 128;
    static constexpr int32_t kSupplyEntryPointsLayer = 255;
    static constexpr int32_t kSelectionsLayer = 383;
    static constexpr int32_t kFiringLayer = 500;
    static constexpr int32_t kBombardmentLayer = 512;

    static constexpr int32_t kMinuteEndCode = 9003;
    static constexpr int32_t kTickCode = 9004;

    GameAnimManager();
    ~GameAnimManager() override;

    // Takes ownership; attaches the object (manager and serial number).
    void Add(GameAnimObject* object, int32_t key);
    // Walks the layers (reverse: highest key first, equal keys last added
    // first), deleting finished objects on the way.
    void Visit(GameAnimObjectVisitor& visitor, bool reverse);
    void DrawAll(GameAnimRefreshContext& context);
    // A pass whose only effect is the deletion of finished objects.
    void PurgeFinished();
    // Deletes every object, finished or not.
    void Clear();

    void SetStep(CPodFloat step);
    CPodFloat GetStep() const;
    // The fraction of the current battle minute that has elapsed.
    CPodFloat GetClock() const;
    ThreadResource& GetLock() { return m_lock; }
    // The first call returns 1.
    int32_t NextSerial();
    // The number of objects in the layers (children of handlers not counted).
    std::size_t GetObjectCount() const;

    // 9003 resets, 9004 animates.
    void Update(int32_t code, void* data) override;
    void AnimateAll();
    void ResetAll();

private:
    using Layers = std::multimap<int32_t, std::unique_ptr<GameAnimObject>>;

    template <class Action>
    void WalkForward(Action action);

    Layers m_layers;
    CPodFloat m_clock = CPodFloat::FromRaw(0);
    CPodFloat m_step = CPodFloat::FromRaw(410);
    mutable ThreadResource m_lock;
    int32_t m_serialCounter = 0;
};

// The one manager of the program, made on first use.
GameAnimManager& GetGameAnimManager();
// Deletes the manager; the next game makes a new one.
void ReleaseGameAnimManager();
