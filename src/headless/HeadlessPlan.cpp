#include "headless/HeadlessPlan.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "content/ContentError.h"
#include "content/ContentJson.h"
#include "content/ContentScenarioReader.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "map/Map.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>

namespace
{
HeadlessPlan::Order HeadlessPlanReadOrder(const ContentJson& json, HeadlessPlan::Side side)
{
    json.CheckKeys({"unit", "task", "waypoints", "target", "after"});
    // The computer side's orders are written into the scenario before the
    // game starts and carried out from its first minute.
    if (side == HeadlessPlan::Side::Computer && json.Has("after"))
        json.Fail("after", "the computer side's orders are carried out from the start");
    HeadlessPlan::Order order;
    order.field = json.GetFieldPath();
    order.unit = json.String("unit");
    // Game minutes from the start before the order is carried out: an
    // assault waits for the bombardment that prepares it.
    order.afterMinutes = json.Int("after", 0, HeadlessPlan::kMaxAfterMinutes, 0);
    const std::string task = json.String("task");
    order.taskType = FindTaskTypeByName(task);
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
    json.CheckKeys({"target", "after"});
    HeadlessPlan::Strike strike;
    strike.field = json.GetFieldPath();
    strike.target = json.String("target");
    // No sooner than this many game minutes from the start: a player who
    // waits before calling for the sortie that comes.
    strike.afterMinutes = json.Int("after", 0, HeadlessPlan::kMaxAfterMinutes, 0);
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
    json.CheckKeys({"side", "orders", "strikes"});
    const std::string side = json.String("side", "human");
    if (side != "human" && side != "computer")
        json.Fail("side", "\"" + side + "\" must be \"human\" or \"computer\"");
    plan.m_side = side == "computer" ? Side::Computer : Side::Human;
    // Strikes are called by the person; the computer's staff keeps its own.
    if (plan.m_side == Side::Computer && json.Has("strikes"))
        json.Fail("strikes", "the computer side calls no air strikes: its plan gives orders");
    // A plan asks for something: orders, strikes or both.
    const bool strikes = json.Has("strikes");
    if (!strikes || json.Has("orders"))
        for (const ContentJson& order : json.Objects("orders", strikes ? 0 : 1, kMaxOrders))
            plan.m_orders.push_back(HeadlessPlanReadOrder(order, plan.m_side));
    if (strikes)
        for (const ContentJson& entry : json.Objects("strikes", plan.m_orders.empty() ? 1 : 0, kMaxStrikes)) {
            const Strike strike = HeadlessPlanReadStrike(entry);
            // Strikes are called one after another in the file's order: one
            // due sooner than the strike before it would only wait for it.
            if (!plan.m_strikes.empty() && strike.afterMinutes < plan.m_strikes.back().afterMinutes)
                entry.Fail("after", std::to_string(strike.afterMinutes) + " is sooner than the " +
                                        std::to_string(plan.m_strikes.back().afterMinutes) + " of " +
                                        plan.m_strikes.back().field +
                                        ": strikes are called in their order, so their minutes never go back");
            plan.m_strikes.push_back(strike);
        }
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
    if (m_side != Side::Human)
        throw ContentError(m_fileName + ": side: a plan for the computer side is given as the computer side's plan");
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
            if (found.empty() && !FindEnemyUnits(document, order.unit).empty())
                fail(order, "unit",
                     "\"" + order.unit + "\" is a unit of the other side: the plan orders the human side's");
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

void HeadlessPlan::WriteComputerOrders(GameDocument& document) const
{
    if (m_side != Side::Computer)
        throw ContentError(m_fileName + ": side: the computer side's plan says \"side\": \"computer\"");
    const auto fail = [this](const Order& order, std::string_view key, const std::string& message) {
        throw ContentError(m_fileName + ": " + order.field + "." + std::string(key) + ": " + message);
    };
    ScenScenario* scenario = document.GetScenario();
    const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr;
    if (map == nullptr)
        throw ContentError(m_fileName + ": the game has no map to give orders on");
    const FPSize<std::int32_t> size = map->GetSize();
    // Everything is checked before anything is written.
    std::vector<ScenRealForce*> units;
    std::vector<std::vector<FPPoint<std::int32_t>>> waypoints;
    for (const Order& order : m_orders) {
        const std::vector<ScenRealForce*> found = FindSideUnits(document, order.unit, false);
        if (found.size() > 1)
            fail(order, "unit", "the computer side has two units named \"" + order.unit + "\"");
        if (found.empty() && !FindSideUnits(document, order.unit, true).empty())
            fail(order, "unit",
                 "\"" + order.unit + "\" is a unit of the human side: the computer side's plan orders its own units");
        if (found.empty() || !found.front()->IsOnMap())
            fail(order, "unit", "the computer side has no unit named \"" + order.unit + "\" on the map");
        for (std::size_t i = 0; i < order.waypoints.size(); ++i)
            if (order.waypoints[i].x > size.cx || order.waypoints[i].y > size.cy)
                fail(order, "waypoints[" + std::to_string(i) + "]",
                     "off the map of " + std::to_string(size.cx) + " x " + std::to_string(size.cy) + " m");
        if (!order.target.empty()) {
            const std::vector<ScenRealForce*> targets = FindSideUnits(document, order.target, true);
            if (targets.size() > 1)
                fail(order, "target", "the human side has two units named \"" + order.target + "\"");
            if (targets.empty() || !targets.front()->IsOnMap())
                fail(order, "target", "the human side has no unit named \"" + order.target + "\" on the map");
            waypoints.push_back({targets.front()->GetLocation()});
        } else {
            waypoints.push_back(order.waypoints);
        }
        units.push_back(found.front());
    }
    for (std::size_t i = 0; i + 1 < units.size(); ++i)
        for (std::size_t j = i + 1; j < units.size(); ++j)
            if (units[i] == units[j])
                fail(m_orders[j], "unit", "\"" + m_orders[j].unit + "\" has an order already (" +
                                              m_orders[i].field + "): a unit takes one");
    // The orders go to the side's top headquarters as tasks of the side,
    // which its staff plans with the rest as the game starts: the unit an
    // order names marks the place, and the staff chooses who goes there.
    ScenSide* side = units.empty() ? nullptr : units.front()->GetSide();
    ScenRealForce* top = side != nullptr ? side->GetTopForce() : nullptr;
    if (!units.empty() && (top == nullptr || !top->IsOnMap()))
        throw ContentError(m_fileName + ": the computer side has no headquarters on the map to take the orders");
    const FPDateTime start = scenario->GetStartTime();
    const FPDateTime end = scenario->GetEndTime();
    for (std::size_t i = 0; i < m_orders.size(); ++i) {
        // The order is made as the person's are, so that it carries the same
        // settings (losses, supply levels, rest) a person's order starts with.
        GameTask order(&document.GetGamePlan(), 0);
        order.SetType(m_orders[i].taskType, false);
        order.SetWaypoints(std::vector<GameTask::Point>(waypoints[i].begin(), waypoints[i].end()));
        order.SetStartTime(start, false);
        order.SetEndTime(end, false);
        order.SetStartAtTime(start, false);
        ScenTask* task = top->GetPlanScheduling().CreateTask(top, m_orders[i].taskType, nullptr, TaskClass::kSideTask);
        if (task == nullptr)
            throw ContentError(m_fileName + ": " + m_orders[i].field + ": the scenario cannot hold the order");
        order.ApplyToScenTask(*task);
        // The side's tasks are open to all it has on the map, which the game
        // gives them as it starts.
        if (ScenForceGroup* group = task->GetForceGroup())
            group->SetRootForce(top);
        task->SetForce(top);
        task->SetTaskClass(TaskClass::kSideTask);
        task->SetStatus(TaskStatus::kCurrent);
        side->AddSideTask(task);
    }
    if (!document.Save())
        throw ContentError(m_fileName + ": the scenario the orders go into cannot be written");
}

std::vector<ScenRealForce*> HeadlessPlan::FindSideUnits(GameDocument& document, const std::string& name, bool human)
{
    const ScenSide* personSide = document.GetSide();
    if (personSide == nullptr) {
        // Before the start the person plays the first human player's side.
        for (CPodObjectIterator<ScenHumanPlayer> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (const ScenHumanPlayer* player = it.Current(); player != nullptr && player->GetCommand() != nullptr) {
                personSide = player->GetCommand()->GetSide();
                break;
            }
    }
    std::vector<ScenRealForce*> units;
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        if (ScenRealForce* unit = it.Current();
            unit != nullptr && unit->GetName() == name && (unit->GetSide() == personSide) == human)
            units.push_back(unit);
    return units;
}

std::vector<ScenRealForce*> HeadlessPlan::FindUnits(GameDocument& document, const std::string& name)
{
    return FindSideUnits(document, name, true);
}

std::vector<ScenRealForce*> HeadlessPlan::FindEnemyUnits(GameDocument& document, const std::string& name)
{
    return FindSideUnits(document, name, false);
}
