#pragma once

#include "anim/GameAnimForceData.h"
#include "anim/GameAnimObject.h"
#include "anim/GameAnimTaskRoutes.h"
#include "forces/GameAnimForce.h"
#include "foundation/FPObserver.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"
#include "forces/ScenBaseForce.h"

#include <cstdint>
#include <mutex>

class FPMapViewOptions;
class GameAnimManager;
class GamePlan;
class ScenBaseForce;
class ScenSide;

// The map animation object of one unit: an own unit, or a side's picture of
// an enemy unit. It keeps the unit's display snapshot and glides the unit's
// symbol from where its current leg started to where the leg ends as the
// battle minute's ticks pass. The unit holds it through its animation hook
// (the simulation-side base), so the model can restart the leg when the
// unit's task step starts or its movement is re-planned.
//
// Threads: RestartMotion and SetMotionState run on the simulation thread,
// Animate, the drawing and GetDisplayLocation on the interface thread. The
// leg (from, to, ratio, motion state) sits behind the object's own lock, and
// the interface thread reads the model only under the simulation's state
// lock, which is passed in (null: no game runs, nothing else moves the model).
class GameAnimForceObject : public GameAnimObject, public GameAnimForce, public FPObserver
{
public:
    // What the model unit tells its object (delivered on the interface thread).
    static constexpr int32_t kUnitDeletingCode = 91001;
    static constexpr int32_t kUnitDestroyedCode = 91002;
    static constexpr int32_t kUnitLeftPlayCode = 91003;
    static constexpr int32_t kUnitStatusSetCode = 91004;
    static constexpr int32_t kReinforcementPlacedCode = 91005;
    static constexpr int32_t kUnitEditedCode = 92001;
    // The display status of a unit that has left play.
    static constexpr int32_t kShownLeftPlay = 4;

    // The motion state of a unit off the map: re-initialised when it returns.
    static constexpr int32_t kOffMap = 4;
    // Display statuses (kept in the snapshot).
    static constexpr int32_t kShown = 0;
    static constexpr int32_t kShownDestroyed = 1;
    static constexpr int32_t kShownWhenSelected = 2;
    // Icon size settings and the half extents the symbol is centred by.
    static constexpr int32_t kLargeIcons = 0;
    // Drawing flags.
    static constexpr int kFlagSymbol = 1;
    static constexpr int kFlagAgedPicture = 2;

    // What the drawing reads of the view's settings.
    struct ViewSettings
    {
        bool showForces = true;
        // 0: no enemy pictures, 1: older than fresh are markers, 2: older than recent are markers.
        int32_t intelFilterMode = 2;
        int32_t iconSize = kLargeIcons;
        bool symbolFlag = true;
        int32_t symbolStyle = 0;
        // The view's unit filter (0: every unit).
        int32_t unitFilter = 0;
    };

    // Attaches itself to the unit and the manager, then reads the unit.
    GameAnimForceObject(ScenBaseForce* unit, GameAnimManager* manager, std::mutex* stateLock,
                        const ScenSide* playerSide);
    ~GameAnimForceObject() override;

    // Takes the object off its unit, so that the simulation no longer calls
    // it and the unit's notifications no longer reach it. The most derived
    // destructor calls this first: no thread may reach an object part of
    // which is already gone.
    void DetachFromUnit();

    // The unit was deleted (the handler drops the object), destroyed, left
    // play, changed its status, was placed as a reinforcement or was edited.
    // Runs under the manager's lock.
    void Update(int32_t code, void* data) override;

    // The point a coordinate pair has reached at the ratio (raw 4096 is the
    // whole leg, more stays at the end): halves round up.
    static FPPoint<int32_t> Interpolate(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to, CPodFloat ratio);
    // The unit's own motion state and current leg as the model keeps it: 2
    // without a current event; by the event's type 1 for 0, 3 and 7, 0 for a
    // move, 2 otherwise. A move's leg ends at its destination; anything else
    // stands at the unit's location. Caller holds the state lock or runs on
    // the simulation thread.
    static int32_t ReadUnitMotion(const ScenBaseForce& unit, FPPoint<int32_t>& legStart, FPPoint<int32_t>& legEnd);

    FPPoint<int32_t> GetDisplayLocation() const;
    // A new leg starts (simulation thread, or under the state lock).
    void RestartMotion() override;
    void SetMotionState(int32_t state);
    int32_t GetMotionState() const;
    // Re-reads the position and state from the unit (interface thread).
    void ResetMotion();
    // One tick of the animation clock.
    void Animate() override;
    void Reset() override {}
    bool Draw(GameAnimRefreshContext& context) override;
    // The drawing decision for one unit, in the given pass (1: the pre-pass
    // of old sightings, 0: the normal pass).
    bool DrawUnit(GameAnimRefreshContext& context, const ViewSettings& settings, int32_t pass);

    // Whether the view's unit filter lets the unit be drawn. Pictures and
    // units not standing on the map always pass; the rest are judged by
    // their establishment and their snapshot (a unit without establishment
    // passes only the filters that need none). Filters 12 and 13 ask the
    // player's plan: 12 (no orders) passes every unit outside a game, 13
    // (with orders) none in the editor.
    bool PassesUnitFilter(const FPMapViewOptions& options) const;
    bool PassesUnitFilter(int32_t filter, const GamePlan* plan, bool inGame, bool inEditor) const;

    // The settings of the view being painted (defaults without options).
    static ViewSettings ReadViewSettings(const FPMapViewOptions* options);
    const GameAnimForceData& GetData() const { return m_data; }
    GameAnimForceData& GetData() { return m_data; }
    ScenBaseForce* GetForce() const { return m_unit.Get(); }
    // The routes of the unit's current and coming tasks, kept while the
    // unit is selected.
    const GameAnimTaskRoutes& GetTaskRoutes() const { return m_taskRoutes; }
    void DrawTaskRoutes(GameAnimRefreshContext& context) const { m_taskRoutes.DrawTaskRoutes(context); }
    // The drawing pass flag the enemy pictures' handler sets for its pre-pass.
    static void SetDrawingPass(int32_t pass);
    static int32_t GetDrawingPass();

protected:
    // The symbol centred on the display location after the origin shift.
    virtual void DrawSymbol(GameAnimRefreshContext& context, int flags, int style, bool withName) = 0;
    // A small marker at the display location (old sightings).
    virtual void DrawMarker(GameAnimRefreshContext& context) = 0;

public:
    // The unit's location marker where the model last had it: how the
    // destroyed units' layer shows a destroyed unit.
    virtual void DrawAtModelLocation(GameAnimRefreshContext& context, bool selected) = 0;

protected:

private:
    // Takes the state lock when there is one.
    std::unique_lock<std::mutex> LockState() const;
    // Copies the snapshot when the model asked for it; state lock held.
    void SyncFromModelLocked(bool forced);

    // Counted: the simulation may drop the unit while its object still draws.
    CPtr<ScenBaseForce> m_unit;
    std::mutex* m_stateLock;
    const ScenSide* m_playerSide;
    GameAnimForceData m_data;
    GameAnimTaskRoutes m_taskRoutes;
    mutable std::mutex m_motionLock;
    FPPoint<int32_t> m_from;
    FPPoint<int32_t> m_to;
    CPodFloat m_ratio;
    int32_t m_motionState = -1;
};
