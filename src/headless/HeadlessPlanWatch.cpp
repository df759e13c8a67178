#include "headless/HeadlessPlanWatch.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "planning/ScenReplanAllEvent.h"
#include "planning/SOPLastActionedTimes.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
std::int32_t PlanWatchSideOf(ScenScenario& scenario, const ScenRealForce* force)
{
    const ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    for (std::int32_t i = 0; side != nullptr && i < scenario.GetSideCount(); ++i)
        if (scenario.GetSide(i) == side)
            return i;
    return -1;
}

// A unit that commands others: its missions are a headquarters' plans.
bool PlanWatchIsHeadquarters(const ScenRealForce& force)
{
    return !force.GetSubordinates().empty();
}

bool PlanWatchHoldsGround(std::int32_t type)
{
    return type == TaskType::kDefend || type == TaskType::kHold || type == TaskType::kSecure ||
           type == TaskType::kSecureCrossing || type == TaskType::kDenyCrossing;
}

// A move a headquarters passed down is a leg of its own mission: the
// mission a plan serves is the first up the chain of orders whose objective
// is not such a move.
bool PlanWatchServesGroundHeld(const ScenMissionPlan& plan)
{
    const ScenMissionPlan* at = &plan;
    // A chain of orders is as deep as the chain of command; the bound only
    // guards against orders that loop.
    for (std::int32_t depth = 0; at != nullptr && depth < 16; ++depth) {
        const ScenTask* objective = at->GetObjectiveTask();
        if (objective == nullptr)
            return false;
        if (objective->GetType() != TaskType::kMove)
            return PlanWatchHoldsGround(objective->GetType());
        const ScenTask* boss = at->GetBossTask();
        const ScenMissionPlan* up = boss != nullptr ? boss->GetMissionPlan() : nullptr;
        if (up == at)
            return false;
        at = up;
    }
    return false;
}

bool PlanWatchGivesGround(std::int32_t type)
{
    return type == TaskType::kWithdraw || type == TaskType::kDelay;
}

// The task is an order of the side or of its player, or one an HQ made
// for such an order.
bool PlanWatchFromOrders(const ScenTask& task)
{
    return task.IsSideTask() || task.GetTaskClass() == TaskClass::kPlayerTask ||
           !ScenPlanScheduling::IsStaffOwnedTaskChain(task);
}

// A headquarters' mission that carries out orders of the side or of its
// player, passed down the chain, or one it took up by itself for a reason
// of its own (falling back, defending with forces left over); not the hold
// where it stands that a headquarters without orders takes, nor the missions
// its staff keeps going between orders.
bool PlanWatchPlansOrders(const ScenMissionPlan& plan, std::int32_t type)
{
    const ScenTask* boss = plan.GetBossTask();
    if (boss == nullptr)
        return type != TaskType::kHold && type != TaskType::kOnCallSupport;
    return PlanWatchFromOrders(*boss);
}

// Orders an HQ passes down for a task that descends from the side's or
// the player's orders.
bool PlanWatchCarriesOrders(const ScenReceiveOrdersEvent& event)
{
    for (const BossTaskVersion& version : event.GetBossTaskVersions())
        if (const ScenTask* boss = version.bossTask.Get(); boss != nullptr && PlanWatchFromOrders(*boss))
            return true;
    return false;
}

template <class T>
T* PlanWatchObject(CPodDatabase& database, std::int32_t id)
{
    return dynamic_cast<T*>(database.GetObject(T::GetStaticClassID(), id));
}

// Each object of the class above the last ID looked at, in ID order; the
// last ID moves past them.
template <class T, class Visit>
void PlanWatchEachNew(CPodDatabase& database, std::int32_t& last, Visit visit)
{
    const CPodClassIndex& index = database.GetClassIndex(T::GetStaticClassID());
    std::vector<std::int32_t> ids;
    for (auto it = index.upper_bound(last); it != index.end(); ++it)
        ids.push_back(it->first);
    for (const std::int32_t id : ids) {
        last = std::max(last, id);
        if (T* object = PlanWatchObject<T>(database, id))
            visit(*object);
    }
}
} // namespace

std::int32_t HeadlessPlanCount::Missions() const
{
    std::int32_t missions = 0;
    for (const auto& [type, count] : missionsByType)
        missions += count;
    return missions;
}

HeadlessPlanCount& HeadlessPlanWatch::For(std::int32_t side)
{
    if (m_sides.size() <= static_cast<std::size_t>(side))
        m_sides.resize(static_cast<std::size_t>(side) + 1);
    return m_sides[static_cast<std::size_t>(side)];
}

HeadlessPlanCount HeadlessPlanWatch::GetCount(std::size_t sideIndex) const
{
    if (sideIndex >= m_sides.size())
        return {};
    HeadlessPlanCount count = m_sides[sideIndex];
    const auto found = m_headquarters.find(static_cast<std::int32_t>(sideIndex));
    count.headquarters = found != m_headquarters.end() ? static_cast<std::int32_t>(found->second.size()) : 0;
    return count;
}

void HeadlessPlanWatch::LookForNew(ScenScenario& scenario)
{
    CPodDatabase* database = scenario.GetDatabase();
    if (database == nullptr)
        return;
    // What was pending when the pass began was posted before its first
    // minute: in a new game by the start, whose clock stood a minute before
    // the first; a game going on from a save posted its orders before it was
    // saved, at a time the watch does not know.
    const FPDateTime now = scenario.GetCurrentTime();
    const bool first = !m_looked;
    m_looked = true;
    const bool fromStart = now == scenario.GetStartTime();
    const FPDateTime posted = first && fromStart ? now - FPDuration::FromMinutes(1) : now;
    PlanWatchEachNew<ScenReceiveOrdersEvent>(*database, m_lastOrders, [&](ScenReceiveOrdersEvent& event) {
        if (first && !fromStart)
            return;
        const ScenRealForce* recipient = event.GetRecipient();
        const ScenRealForce* sender = event.GetSender();
        PendingOrders& orders = m_orders[event.GetObjectID()];
        orders.side = PlanWatchSideOf(scenario, recipient);
        orders.passedDown = event.GetMode() == ScenReceiveOrdersEvent::kSourceSuperiorHQ && sender != nullptr &&
                            sender != recipient;
        orders.delayMinutes = event.GetTime() > posted
                                  ? static_cast<std::int32_t>((event.GetTime() - posted).GetMinutes())
                                  : 0;
    });
    PlanWatchEachNew<ScenMissionPlan>(*database, m_lastMission, [&](ScenMissionPlan& plan) {
        const ScenOpPlan* opPlan = plan.GetOpPlan();
        const ScenRealForce* hq = opPlan != nullptr ? opPlan->GetHQ() : nullptr;
        const ScenTask* objective = plan.GetObjectiveTask();
        if (hq == nullptr || objective == nullptr)
            return;
        const std::int32_t side = PlanWatchSideOf(scenario, hq);
        if (side < 0)
            return;
        const std::int32_t type = objective->GetType();
        // A withdrawal or delay, or a headquarters pulling back to bunker
        // down further back: the Defend it takes up by itself for it.
        const bool fallBack = plan.GetBossTask() == nullptr && type == TaskType::kDefend &&
                              hq->GetReactionStatus() == kScenReactionBunkeringDown &&
                              objective->GetLocation() != hq->GetLocation();
        if ((PlanWatchGivesGround(type) || fallBack) && PlanWatchIsHeadquarters(*hq))
            ++For(side).withdrawals;
        if (!PlanWatchIsHeadquarters(*hq) || !PlanWatchPlansOrders(plan, type))
            return;
        ++For(side).missionsByType[type];
        m_missions[plan.GetObjectID()] = {side, false};
        std::vector<std::int32_t>& headquarters = m_headquarters[side];
        if (std::find(headquarters.begin(), headquarters.end(), hq->GetObjectID()) == headquarters.end())
            headquarters.push_back(hq->GetObjectID());
    });
    PlanWatchEachNew<ScenTask>(*database, m_lastTask, [&](ScenTask& task) {
        const ScenMissionPlan* plan = task.GetMissionPlan();
        const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        // A reaction's task may take the mission task's place in its plan:
        // only the objective itself is no reaction.
        if (objective == nullptr || &task == objective)
            return;
        const std::int32_t side = PlanWatchSideOf(scenario, task.GetForce());
        if (side < 0)
            return;
        const std::int32_t type = task.GetType();
        // An attack out of a mission that holds ground goes for an enemy that
        // came near, or took the place; so does one a force turns aside to on
        // its way there.
        if ((type == TaskType::kAttack || type == TaskType::kProbe) && PlanWatchServesGroundHeld(*plan))
            ++For(side).counterAttacks;
        // A delay's force breaking contact for its next position.
        if (type == TaskType::kWithdraw && objective->GetType() == TaskType::kDelay)
            ++For(side).withdrawals;
    });
}

void HeadlessPlanWatch::LookAtMissions(ScenScenario& scenario)
{
    CPodDatabase* database = scenario.GetDatabase();
    if (database == nullptr)
        return;
    for (auto& [id, mission] : m_missions) {
        if (mission.abandoned)
            continue;
        const ScenMissionPlan* plan = PlanWatchObject<ScenMissionPlan>(*database, id);
        if (plan != nullptr && plan->GetStatus() == ScenMissionPlan::kStatusAbandoned) {
            mission.abandoned = true;
            ++For(mission.side).missionsAbandoned;
        }
    }
}

void HeadlessPlanWatch::WatchEvent(ScenEvent& event, bool done, ScenScenario& scenario)
{
    LookForNew(scenario);
    const std::int32_t classID = event.GetClassID();
    if (!done && classID == ScenReceiveOrdersEvent::GetStaticClassID()) {
        const auto found = m_orders.find(event.GetObjectID());
        if (found == m_orders.end())
            return;
        if (found->second.passedDown && found->second.side >= 0 &&
            PlanWatchCarriesOrders(static_cast<ScenReceiveOrdersEvent&>(event))) {
            HeadlessPlanCount& count = For(found->second.side);
            ++count.ordersPassed;
            count.orderDelayMinutes += found->second.delayMinutes;
        }
        m_orders.erase(found);
        return;
    }
    if (!done)
        return;
    if (classID == ScenReplanAllEvent::GetStaticClassID()) {
        // The event revises the top headquarters' plan only when its
        // standing procedure was due, which it then marks done.
        ScenRealForce* top = static_cast<ScenReplanAllEvent&>(event).GetForce();
        const std::int32_t side = PlanWatchSideOf(scenario, top);
        if (side >= 0 && top->GetSOPLastActionedTimes().GetLastActioned(SOPLastActionedTimes::kKindReplanAll) ==
                             scenario.GetCurrentTime())
            ++For(side).replans;
    } else if (classID == ScenAbandonMissionEvent::GetStaticClassID()) {
        const std::int32_t side =
            PlanWatchSideOf(scenario, static_cast<ScenAbandonMissionEvent&>(event).GetForce());
        if (side >= 0)
            ++For(side).replans;
    }
}

void HeadlessPlanWatch::WatchMinute(ScenScenario& scenario)
{
    LookForNew(scenario);
    LookAtMissions(scenario);
}
