#pragma once

#include "anim/GameAnimObject.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class FPMapViewOptions;
class GameAnimForceObject;
class GamePlan;
class ScenBaseForce;
class ScenSide;

// The unit objects of one side, as one layer of the map: either the side's
// own units or its intelligence pictures of enemy units (never the enemy's
// units themselves). It owns the objects, animates them tick by tick and
// keeps them in step with the model: a unit or picture that joins the side's
// list gains an object, one that leaves it loses its object.
class GameAnimForceHandler final : public GameAnimObject
{
public:
    enum class Kind { OwnUnits, EnemyPictures };

    // stateLock: the simulation's state lock (null when no game runs);
    // playerSide: the side whose player looks at the map.
    GameAnimForceHandler(ScenSide* side, Kind kind, std::mutex* stateLock, const ScenSide* playerSide);
    ~GameAnimForceHandler() override;

    // Brings the objects in step with the side's list: adds the missing,
    // drops those whose unit or picture left it. Interface thread.
    void Populate();
    // The object of a unit or picture, or null.
    GameAnimForceObject* FindObject(const ScenBaseForce* unit) const;
    std::size_t GetObjectCount() const { return m_objects.size(); }
    // Appends the objects the player has selected, in the handler's order.
    void CollectSelected(std::vector<GameAnimForceObject*>& out) const;
    Kind GetKind() const { return m_kind; }
    // Which perspective of the view shows this layer: 0 the player's side
    // (its units and its pictures of the enemy), 2 the other side's.
    static constexpr int32_t kPlayerSideView = 0;
    static constexpr int32_t kOtherSideView = 2;
    void SetViewCode(int32_t code) { m_viewCode = code; }
    int32_t GetViewCode() const { return m_viewCode; }
    // Whether the view's options show this layer: never with the units
    // switched off; the side's own units in their side's perspective and in
    // the actual one (1), its pictures in their side's perspective only.
    bool IsShownIn(const FPMapViewOptions& options) const;
    // The location marker of every destroyed unit.
    void DrawDestroyedUnits(GameAnimRefreshContext& context);

    // Keeps in step, then moves every unit object by one tick.
    void Animate() override;
    void Reset() override;
    // Draws nothing itself: the visitors reach the units through Accept.
    bool Draw(GameAnimRefreshContext& context) override;
    // Pictures: old sightings first as markers (the pre-pass), then every
    // normal symbol, so that no marker covers a unit.
    void Accept(GameAnimObjectVisitor& visitor, bool reverse) override;

private:
    // The side's units or pictures now, read under the state lock.
    std::vector<ScenBaseForce*> ReadModelList() const;

    ScenSide* m_side;
    Kind m_kind;
    std::mutex* m_stateLock;
    const ScenSide* m_playerSide;
    int32_t m_viewCode = kPlayerSideView;
    std::vector<std::unique_ptr<GameAnimForceObject>> m_objects;
};

// Fills the manager with the layers of a running game for the player's side:
// the crossing points and supply entry points of the scenario, its own units
// and its pictures of the enemy, the routes of the player's orders (when
// there is a plan) and the selections. Interface thread.
void BuildGameAnimLayers(GameAnimManager& manager, ScenSide* playerSide, std::mutex* stateLock,
                         GamePlan* plan = nullptr);
