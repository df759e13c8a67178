#pragma once

#include "anim/GameAnimChangedUnits.h"
#include "anim/GameAnimForceData.h"
#include "anim/GameAnimObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class FPMapViewOptions;
class GameAnimForceObject;
class ScenBaseForce;
class ScenSide;

// What the two handlers of unit objects share: a side, the perspective of
// the view that shows them, the objects they own and what the drawing and
// the map tools ask of them. GameAnimRealForceHandler keeps the side's own
// units, GameAnimEnemyForceHandler the side's pictures of enemy units.
class GameAnimUnitHandler : public GameAnimObject
{
public:
    // Which perspective of the view shows a layer: 0 the player's side (its
    // units and its pictures of the enemy), 2 the other side's.
    static constexpr int32_t kPlayerSideView = 0;
    static constexpr int32_t kOtherSideView = 2;

    // stateLock: the simulation's state lock (null when no game runs).
    GameAnimUnitHandler(ScenSide* side, int32_t viewCode, std::mutex* stateLock,
                        const GameAnimForceData::Context& context);
    ~GameAnimUnitHandler() override;

    ScenSide* GetSide() const { return m_side; }
    int32_t GetViewCode() const { return m_viewCode; }
    void SetViewCode(int32_t code) { m_viewCode = code; }
    const GameAnimForceData::Context& GetContext() const { return m_context; }
    virtual bool IsEnemyPictures() const = 0;
    // Whether the view's options show this layer: never with the units
    // switched off; the side's own units in their side's perspective and in
    // the actual one (1), its pictures in their side's perspective only.
    bool IsShownIn(const FPMapViewOptions& options) const;

    // Every object, in the handler's own order (interface thread).
    virtual void ForEachObject(const std::function<void(GameAnimForceObject&)>& action) const = 0;
    virtual std::size_t GetObjectCount() const = 0;
    // The object of a unit or picture, or null.
    virtual GameAnimForceObject* FindObject(const ScenBaseForce* unit) const = 0;
    // Appends the objects the player has selected, in the handler's order.
    void CollectSelected(std::vector<GameAnimForceObject*>& out) const;
    // The location marker of every destroyed unit.
    void DrawDestroyedUnits(GameAnimRefreshContext& context);
    // Every object's snapshot copied afresh, under the state lock.
    virtual void SyncAll(bool forced);

    bool Draw(GameAnimRefreshContext& context) override;

    // The objects the last minute's refresh copied again, in its order:
    // those its list named (GameAnimChangedUnits); every other kept its
    // record untouched.
    const std::vector<GameAnimForceObject*>& GetLastRefreshed() const { return m_refreshed; }
    const GameAnimChangedUnits& GetChangeList() const { return m_changes; }

protected:
    // A new object of the handler: on the list for the next refresh, its
    // unit watched.
    void Adopt(GameAnimForceObject& object);
    // An object about to go: off the list.
    void Release(GameAnimForceObject& object) { m_changes.Forget(object); }
    // The minute's refresh, state lock held: the objects on the list copied
    // again (each as SyncFromModelLocked with `always`), then watched and
    // scheduled again. True when a copy changed some unit's links.
    bool RefreshChangedLocked();
    // After a copy: the unit watched again, the clock's next change
    // scheduled, a selected object kept on the list.
    void AfterCopy(GameAnimForceObject& object);

    // The model's list of the handler's units or pictures, as object IDs:
    // read under the state lock; tells whether the list changed since the
    // last reading.
    bool ReadModelList(std::vector<ScenBaseForce*>& units);
    // Whether the player's plan of the context changed since the last
    // reading (its orders, their groups, the forces left untasked); the
    // first reading counts as a change.
    bool ReadPlanChanged();
    std::mutex* GetStateLock() const { return m_stateLock; }

    ScenSide* m_side;
    int32_t m_viewCode;
    std::mutex* m_stateLock;
    GameAnimForceData::Context m_context;
    // The IDs of the model's list as last read.
    std::vector<int32_t> m_listIDs;
    bool m_listRead = false;
    // The player's plan as last read: what ReadPlanChanged compares.
    std::vector<int32_t> m_planSignature;
    bool m_planRead = false;
    GameAnimChangedUnits m_changes;
    std::vector<GameAnimForceObject*> m_refreshed;
};
