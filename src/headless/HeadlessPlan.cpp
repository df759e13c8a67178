#include "headless/HeadlessPlan.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "content/ContentError.h"
#include "content/ContentJson.h"
#include "content/ContentScenarioReader.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "map/Map.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>

namespace
{
// The type whose name this is; -1 for none. The placeholder rows of the
// table are no order a player can give.
std::int32_t HeadlessPlanTaskType(const std::string& name)
{
    if (name == "Dummy" || name == "Blank")
        return -1;
    for (std::int32_t type = 0; type < TaskType::kCount; ++type)
        if (name == GetTaskTypeName(type))
            return type;
    return -1;
}

HeadlessPlan::Order HeadlessPlanReadOrder(const ContentJson& json)
{
    json.CheckKeys({"unit", "task", "waypoints", "target", "after"});
    HeadlessPlan::Order order;
    order.field = json.GetFieldPath();
    order.unit = json.String("unit");
    // Game minutes from the start before the order is carried out: an
    // assault waits for the bombardment that prepares it.
    order.afterMinutes = json.Int("after", 0, HeadlessPlan::kMaxAfterMinutes, 0);
    const std::string task = json.String("task");
    order.taskType = HeadlessPlanTaskType(task);
    if (order.taskType < 0)
        json.Fail("task", "\"" + task + "\" is no task type (\"Move\", \"Attack\", \"Defend\", ...)");
    // Either the waypoints or a target to aim at, never both.
    if (json.Has("target") == json.Has("waypoints"))
        json.Fail("waypoints", "give either \"waypoints\" or a \"target\" unit of the other side, not both");
    if (json.Has("target")) {
        order.target = json.String("target");
        return order;
    }
    // The map's own bounds are checked when the game has its map.
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    order.waypoints = json.Points("waypoints", 1, HeadlessPlan::kMaxWaypoints, kLargest, kLargest);
    return order;
}

HeadlessPlan::Strike HeadlessPlanReadStrike(const ContentJson& json)
{
    json.CheckKeys({"target"});
    HeadlessPlan::Strike strike;
    strike.field = json.GetFieldPath();
    strike.target = json.String("target");
    return strike;
}
} // namespace

HeadlessPlan HeadlessPlan::Load(const std::filesystem::path& path)
{
    return FromJson(ContentJson::Load(path));
}

HeadlessPlan HeadlessPlan::Parse(const std::string& text, const std::string& fileName)
{
    return FromJson(ContentJson::Parse(text, fileName));
}

static_assert(HeadlessPlan::kMaxOrders == ContentScenarioReader::kMaxUnits);

HeadlessPlan HeadlessPlan::FromJson(const ContentJson& json)
{
    HeadlessPlan plan;
    plan.m_fileName = json.GetFileName();
    json.CheckKeys({"orders", "strikes"});
    // A plan asks for something: orders, strikes or both.
    const bool strikes = json.Has("strikes");
    if (!strikes || json.Has("orders"))
        for (const ContentJson& order : json.Objects("orders", strikes ? 0 : 1, kMaxOrders))
            plan.m_orders.push_back(HeadlessPlanReadOrder(order));
    if (strikes)
        for (const ContentJson& strike : json.Objects("strikes", plan.m_orders.empty() ? 1 : 0, kMaxStrikes))
            plan.m_strikes.push_back(HeadlessPlanReadStrike(strike));
    return plan;
}

std::vector<std::int32_t> HeadlessPlan::Send(GameDocument& document) const
{
    const auto fail = [this](const auto& item, std::string_view key, const std::string& message) {
        throw ContentError(m_fileName + ": " + item.field + "." + std::string(key) + ": " + message);
    };
    // The one unit of the other side of the name on the map.
    const auto enemy = [&](const auto& item) {
        const std::vector<ScenRealForce*> found = FindEnemyUnits(document, item.target);
        if (found.size() > 1)
            fail(item, "target", "the other side has two units named \"" + item.target + "\"");
        if (found.empty() || !found.front()->IsOnMap())
            fail(item, "target", "the other side has no unit named \"" + item.target + "\" on the map");
        return found.front();
    };
    std::vector<std::vector<FPPoint<std::int32_t>>> waypoints;
    GamePlan& plan = document.GetGamePlan();
    std::vector<ScenRealForce*> units;
    std::vector<std::int32_t> numbers;
    FPDateTime start;
    FPDateTime end;
    {
        // The units and the clock are the simulation's: read them between passes.
        const std::lock_guard lock(document.GetEventThread()->GetStateLock());
        const ScenScenario* scenario = document.GetScenario();
        const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr;
        if (map == nullptr)
            throw ContentError(m_fileName + ": the game has no map to give orders on");
        start = scenario->GetCurrentTime();
        end = scenario->GetEndTime();
        const FPSize<std::int32_t> size = map->GetSize();
        for (const Order& order : m_orders) {
            const std::vector<ScenRealForce*> found = FindUnits(document, order.unit);
            if (found.size() > 1)
                fail(order, "unit", "the human side has two units named \"" + order.unit + "\"");
            if (found.empty() || !found.front()->IsOnMap())
                fail(order, "unit", "the human side has no unit named \"" + order.unit + "\" on the map");
            for (std::size_t i = 0; i < order.waypoints.size(); ++i)
                if (order.waypoints[i].x > size.cx || order.waypoints[i].y > size.cy)
                    fail(order, "waypoints[" + std::to_string(i) + "]",
                         "off the map of " + std::to_string(size.cx) + " x " + std::to_string(size.cy) + " m");
            units.push_back(found.front());
            waypoints.push_back(order.target.empty() ? order.waypoints
                                                     : std::vector<FPPoint<std::int32_t>>{enemy(order)->GetLocation()});
        }
        // Where the targets stand when the strikes come is read then; here
        // only that they are there to be struck.
        for (const Strike& strike : m_strikes)
            enemy(strike);
        // Assigning a unit looks it up in the scenario's database, whose
        // lookups the simulation makes too: still between passes.
        for (std::size_t i = 0; i < m_orders.size(); ++i) {
            const Order& order = m_orders[i];
            GameTask* task = plan.AddTask(std::make_unique<GameTask>(&plan, -1));
            task->SetType(order.taskType, true);
            task->SetWaypoints(std::vector<GameTask::Point>(waypoints[i].begin(), waypoints[i].end()));
            task->SetStartTime(start, true);
            task->SetEndTime(end, true);
            // Carried out from the start, as an order the map tools give at
            // once, or as many minutes later as the order waits.
            const FPDateTime from = std::min(start + FPDuration::FromMinutes(order.afterMinutes), end);
            task->SetStartAtTime(from, true);
            if (order.afterMinutes > 0)
                task->SetHHour(from, true);
            plan.AssignForces(*task, units[i], {units[i]});
            numbers.push_back(task->GetNumber());
        }
    }
    // Takes the state lock itself; a plan of strikes alone sends no orders.
    if (!m_orders.empty())
        document.SendOrders();
    return numbers;
}

std::vector<ScenRealForce*> HeadlessPlan::FindUnits(GameDocument& document, const std::string& name)
{
    std::vector<ScenRealForce*> units;
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        if (ScenRealForce* unit = it.Current();
            unit != nullptr && unit->GetName() == name && unit->GetSide() == document.GetSide())
            units.push_back(unit);
    return units;
}

std::vector<ScenRealForce*> HeadlessPlan::FindEnemyUnits(GameDocument& document, const std::string& name)
{
    std::vector<ScenRealForce*> units;
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        if (ScenRealForce* unit = it.Current();
            unit != nullptr && unit->GetName() == name && unit->GetSide() != document.GetSide())
            units.push_back(unit);
    return units;
}
