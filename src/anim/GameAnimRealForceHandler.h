#pragma once

#include "anim/GameAnimUnitHandler.h"
#include "foundation/FPObserver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class FPSubject;
class ScenRealForce;

// The units of one side as one layer of the map. The unit objects stand in
// layers by their depth in the displayed command tree, and inside a layer
// larger establishment size codes (smaller units) first, units without an
// establishment before all: the drawing walks the deepest layer first, so
// the top of the chain of command lies on top. It owns the objects,
// animates them tick by tick, refreshes every snapshot once a battle minute
// (and any unit's at once when the model asks), and keeps in step with the
// side's list: a unit that joins it gains an object, one that leaves loses
// its object. Interface thread.
class GameAnimRealForceHandler final : public GameAnimUnitHandler, public FPObserver
{
public:
    // The view tool bar's change of command level, through the document.
    static constexpr int32_t kCommandLevelChangedCode = 7705;

    GameAnimRealForceHandler(ScenSide* side, int32_t viewCode, std::mutex* stateLock,
                             const GameAnimForceData::Context& context);
    ~GameAnimRealForceHandler() override;

    bool IsEnemyPictures() const override { return false; }
    // An object for every unit of the side's list, every snapshot copied.
    void Populate();
    // Makes the unit's object and files it in its layer.
    GameAnimForceObject* AddUnit(ScenRealForce* unit);
    GameAnimForceObject* FindAnimForce(const ScenRealForce* unit) const;
    GameAnimForceObject* FindObject(const ScenBaseForce* unit) const override;
    void ForEachObject(const std::function<void(GameAnimForceObject&)>& action) const override;
    std::size_t GetObjectCount() const override { return m_units.size(); }

    // The displayed tree's links of every unit on the map recomputed, and
    // each unit moved to the layer of its depth; nothing while the side's
    // forces changed mark is still set in a game (the next tick does it).
    void RefreshLayers(bool rebuildPlanGroups);
    // Takes the object out of layer from (when valid) and files it in
    // layer to, in its place by size code.
    void MoveToLayer(GameAnimForceObject* object, int32_t from, int32_t to);
    // The layers from the top of the tree down (for tests and tools).
    std::size_t GetLayerCount() const { return m_layers.size(); }
    const std::vector<GameAnimForceObject*>& GetLayer(std::size_t index) const { return *m_layers[index]; }

    void Animate() override;
    // The battle minute has ended: every snapshot copied afresh.
    void Reset() override;
    // Deepest layer first; finished objects are deleted on the way.
    void Accept(GameAnimObjectVisitor& visitor, bool reverse) override;
    // 7705: the links follow the new command level.
    void Update(int32_t code, void* data) override;

private:
    // Objects for units new to the list, none for those gone; state lock held.
    void FollowModelList();
    GameAnimForceObject* AddUnitLocked(ScenRealForce* unit);
    // Drops a finished or orphaned object from the layers, the list and the map.
    void Forget(GameAnimForceObject* object);
    void RefreshLayersLocked(bool rebuildPlanGroups);
    // The plan's copies of the side's tree after the side's forces changed;
    // true when an order's force group changed.
    bool SyncPlanGroups();

    std::vector<std::unique_ptr<std::vector<GameAnimForceObject*>>> m_layers;
    std::vector<std::unique_ptr<GameAnimForceObject>> m_units;
    std::map<const ScenBaseForce*, GameAnimForceObject*> m_unitMap;
};
