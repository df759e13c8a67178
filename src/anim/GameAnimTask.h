#pragma once

#include "anim/GameAnimObject.h"
#include "anim/GameAnimTaskData.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPSubject.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameAnimWayPoint;
struct GameAnimWayPointData;
class GameTask;
class ScenBaseForce;
class ScenTask;

// A task shown on the map as a route: waypoint markers joined by legs, from
// the unit (or the end of its previous task) to the task's location. Mode 0
// is an order the player composes or has sent, mode 1 a current or future
// task of a selected unit, mode 2 a victory objective (markers only).
//
// A route keeps no pointer into the model: it knows its task by key (the
// scenario task's object ID, or the order's number) and draws from its own
// snapshot. Its refresh operations read the model: the caller holds the
// simulation's state lock, or no game is running. Interface thread only.
//
// Its subject sends kDestroyedCode (the route) as it goes, so that a data
// dialog showing the task lets go of it at once.
class GameAnimTask final : public GameAnimObject, public FPSubject {
public:
    static constexpr int32_t kDestroyedCode = 161701;
    static constexpr int32_t kOrderMode = 0;
    static constexpr int32_t kUnitTaskMode = 1;
    static constexpr int32_t kObjectiveMode = 2;
    // Leg modes of a scenario task's rebuild: 1 may follow the unit's
    // planned route.
    static constexpr int32_t kStraightLegs = 0;
    static constexpr int32_t kPlannedRouteLegs = 1;
    // The closest zoom level an order's route still names the unit that
    // took it (the levels where units carry their names).
    static constexpr int32_t kMaxTakerLabelZoom = 4;
    // An order that ends this close to its unit, in pixels either way,
    // ends under the unit's own icon and name: its route names nobody.
    static constexpr int32_t kTakerLabelNearPixels = 32;

    using Routes = std::vector<std::shared_ptr<GameAnimTask>>;

    GameAnimTask(int32_t mode, int32_t taskKey);
    ~GameAnimTask() override;

    int32_t GetMode() const { return m_mode; }
    int32_t GetTaskKey() const { return m_taskKey; }
    bool IsScenarioTask() const { return m_mode != kOrderMode; }
    bool HasGameTask() const { return m_mode == kOrderMode; }
    const GameAnimTaskData& GetData() const { return m_data; }
    GameAnimTaskData& GetData() { return m_data; }

    // Copies the display data.
    void RefreshData(const ScenTask& task);
    void RefreshData(const GameTask& order);
    // Rebuilds the waypoints and their legs from the scenario task; from:
    // the unit the first leg starts at instead of the task's force.
    void RebuildWaypoints(const ScenTask& task, int32_t legMode, const ScenBaseForce* from);
    // From the order; mirror: the scenario task the order became, whose
    // first waypoint tells how many of the order's the unit has passed.
    void RebuildWaypoints(const GameTask& order, const ScenTask* mirror);

    // The clock the shown test reads, stored with each refresh.
    void SetClock(FPDateTime now, bool gameOver);
    // Drawn only while shown: always once the game is over; otherwise not
    // after the end time, a side task not before its start, any other not
    // when abandoned.
    bool IsShown() const;
    // A side task between its activation and its end; every other route.
    bool IsActive() const;
    // An order still to carry out: it has a force, has not ended, is no Hold.
    bool IsPending() const;

    // Sorting a unit's routes: latest start first, equal starts by task key.
    static bool StartsLater(const GameAnimTask& a, const GameAnimTask& b);
    // The routes whose end the first leg of sorted[index] starts from: of the
    // same force, starting no later, one ending exactly a minute before this
    // one starts, else those ending last before it.
    static void FindPredecessors(std::size_t index, const Routes& sorted, Routes& out);
    void SetPredecessors(Routes predecessors) { m_predecessors = std::move(predecessors); }
    const Routes& GetPredecessors() const { return m_predecessors; }
    // Set when the first leg is the unit's planned route.
    bool IsRouteDrawn() const { return m_routeDrawn; }
    // The name of the unit an order went to, drawn by its last marker (the
    // plan picks one unit of a selection, often its headquarters); empty
    // for any other route.
    const std::string& GetTakerName() const { return m_takerName; }

    const std::vector<std::unique_ptr<GameAnimWayPoint>>& GetWaypoints() const { return m_waypoints; }

    // Objectives: the markers; any other route: the legs, then the markers.
    bool Draw(GameAnimRefreshContext& context) override;
    void Animate() override {}
    void Reset() override {}
    void DrawLegs(GameAnimRefreshContext& context);
    void DrawMarkers(GameAnimRefreshContext& context);
    // What DrawLegs and DrawMarkers draw, as values appended to `out`: the
    // same values draw the same (a kept picture of routes is known by them).
    void AppendLegsAndMarkers(std::vector<int32_t>& out) const;
    // The outline the unit will occupy around the point: yellow, open at the
    // back unless the footprint is closed.
    void DrawFootprint(GameAnimRefreshContext& context, const FPPoint<int32_t>& point);

private:
    // Keeps exactly count waypoint objects.
    void ResizeWaypoints(std::size_t count);
    // The waypoint's data cleared and given this route's mode and its index.
    GameAnimWayPointData& ResetWaypointData(std::size_t index);
    // The first leg into waypoint 0: from the predecessors' ends, else along
    // the planned route or from the start point.
    void BuildFirstLegs(GameAnimWayPoint& first, const std::vector<FPPoint<int32_t>>& planned,
                        const FPPoint<int32_t>& start, bool hasStart);

    int32_t m_mode;
    int32_t m_taskKey;
    GameAnimTaskData m_data;
    std::vector<std::unique_ptr<GameAnimWayPoint>> m_waypoints;
    Routes m_predecessors;
    bool m_routeDrawn = false;
    std::string m_takerName;
    FPPoint<int32_t> m_takerLocation;
    FPDateTime m_now;
    bool m_gameOver = false;
};
