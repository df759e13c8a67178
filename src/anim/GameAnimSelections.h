#pragma once

#include "anim/GameAnimObject.h"
#include "foundation/FPObserver.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

class FPSubject;
class GameAnimKeptPicture;
class GameAnimForceObject;
class GameAnimGameTaskHandler;
class GameAnimUnitHandler;
class GameAnimWayPoint;

// The layer of what the player has selected, above units, routes and supply
// entry points: the side's victory objectives while the view shows them, the
// selected units themselves (their handlers skip them) with their command or
// supply links and range rings, the routes of their tasks and of the
// player's orders for them, the selected waypoints with their highlighted
// legs, the footprints of selected orders, and the outlines of waypoints
// being dragged.
//
// It reads what the map tools hold (the selection, the current tool, a
// drag) through a reader the tools install; without one it takes the
// selected byte of the units and waypoints. The handlers it reads are its
// siblings in the same manager (not owned).
class GameAnimSelections final : public GameAnimObject, public FPObserver {
public:
    static constexpr int32_t kNewTaskTool = 4;
    static constexpr int32_t kUnitToUnitLOSTool = 13;
    // The selection's codes: changed, a move applied.
    static constexpr int32_t kSelectionChangedCode = 1001;
    static constexpr int32_t kMoveAppliedCode = 1003;
    // Selection kinds read here.
    static constexpr int32_t kForceKind = 4;
    static constexpr int32_t kWayPointsKind = 8;
    static constexpr int32_t kObjectiveWayPointKind = 12;
    static constexpr int32_t kForceAddedKind = 17;

    // What the layer reads of the map tools, at the start of each drawing.
    struct ToolState {
        // The selected units and waypoints, in the order selected.
        std::vector<GameAnimForceObject*> units;
        std::vector<GameAnimWayPoint*> waypoints;
        // Bit k: a selection of kind k exists.
        uint32_t kinds = 0;
        int32_t activeTool = 0;
        // The current tool's cursor (-1 none).
        int32_t cursorId = -1;
        bool draggingUnits = false;
        bool draggingWaypoints = false;
        // How far the drag has gone, in map metres.
        FPPoint<int32_t> dragOffset;

        bool HasSelection(int32_t kind) const { return kind >= 0 && kind < 32 && (kinds & (1u << kind)) != 0; }
    };
    using ToolStateReader = void (*)(ToolState& out);
    // The tools' reader and the subject that announces the selection's
    // changes (1001) and applied moves (1003); null for either removes it.
    static void InstallToolState(ToolStateReader reader, FPSubject* selection);
    // The state as the reader gives it (the defaults without one).
    static ToolState ReadToolState();
    // The first selected unit, or null.
    static GameAnimForceObject* GetFirstSelectedUnit();
    // Tells the selection's observers that it changed (the side's forces did).
    static void NotifySelectionChanged();
    // While the map tools drag the selected waypoints without a reader: how
    // far, in map metres.
    static void SetWayPointDrag(bool dragging, int32_t dx, int32_t dy);

    GameAnimSelections(std::vector<GameAnimUnitHandler*> unitHandlers, GameAnimGameTaskHandler* orders, bool inGame);
    ~GameAnimSelections() override;

    bool Draw(GameAnimRefreshContext& context) override;
    void Animate() override {}
    void Reset() override {}
    // 1003 while units are dragged: each selected unit starts again where
    // its unit stands.
    void Update(int32_t code, void* data) override;

private:
    ToolState ReadState() const;
    void FollowSelection();
    // The single selected unit's links by the display lines mode; false when
    // it draws nothing of the kind (the units are then drawn one by one).
    void DrawCommandLinks(GameAnimRefreshContext& context, GameAnimForceObject& unit);
    void DrawSupplyLinks(GameAnimRefreshContext& context, GameAnimForceObject& unit);
    void DrawThreatLinks(GameAnimRefreshContext& context, GameAnimForceObject& unit);
    // The selected waypoints' legs highlighted, their footprints and
    // markers, and the outline of each where it is being dragged to.
    bool DrawSelectedWayPoints(GameAnimRefreshContext& context, const ToolState& state);
    // The units' range rings, from a picture kept while they show the same.
    void DrawRangeRings(GameAnimRefreshContext& context, const std::vector<GameAnimForceObject*>& units);
    // The units' task routes, then their pending orders, from a picture
    // kept while they show the same.
    void DrawRoutes(GameAnimRefreshContext& context, const std::vector<GameAnimForceObject*>& units);

    std::vector<GameAnimUnitHandler*> m_unitHandlers;
    GameAnimGameTaskHandler* m_orders;
    bool m_inGame;
    // The selected units' rings as last drawn; the selection of twenty
    // units with every kind of ring is costly to draw at each paint.
    std::unique_ptr<GameAnimKeptPicture> m_ringsPicture;
    // The selected units' routes as last drawn: a route's curve costs many
    // times its pixels to draw, and twenty units' routes show paint after
    // paint while the game is paused or the units stand.
    std::unique_ptr<GameAnimKeptPicture> m_routesPicture;
    // The single selected unit's links to its subordinates as last drawn.
    std::unique_ptr<GameAnimKeptPicture> m_linksPicture;
};
