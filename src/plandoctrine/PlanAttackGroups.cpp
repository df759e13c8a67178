// The working groups of an attack: which units of the main group attack,
// which are kept back and what becomes of them, the fire support and the
// artillery that must go forward with the attack.
//
// A unit moves between groups as a group of itself alone, held on the stack
// for the move: it is no scenario object, so it takes no object ID (IDs order
// events and break ties) and goes on every path out of the move.

#include "plandoctrine/PlanAttack.h"

#include "allocation/ComputeForceAggression.h"
#include "allocation/FireSupportCandidates.h"
#include "allocation/OperationTiming.h"
#include "allocation/PlanningListUtilities.h"
#include "estab/EstabForce.h"
#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceQueries.h"
#include "forcegroups/SeedVectorOfUnitsFunction.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "map/MapMovementTable.h"
#include "plandoctrine/DistanceFromForceLess.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr CPodFloat kGroupsWornOut = CPodFloat(0.8);
// Below this cosine a unit stands beyond the point as seen along the bearing.
constexpr CPodFloat kGroupsBehindCosine = CPodFloat(-0.33);
constexpr CPodFloat kGroupsCoreShare = CPodFloat(0.67);
constexpr CPodFloat kGroupsArtilleryReachShare = CPodFloat(0.67);
constexpr std::int32_t kGroupsLeastReach = 3000;
constexpr std::int32_t kGroupsFootSpeed = 2;
constexpr std::int32_t kGroupsVehicleSpeed = 16;
constexpr std::int32_t kGroupsFarSideMargin = 1000;
constexpr std::int32_t kGroupsJoinDistance = 2000;

bool GroupsIsRouting(const ScenRealForce& unit)
{
    const std::int32_t rout = unit.GetRoutStatus();
    return rout == kScenRoutRouting || rout == kScenRoutRoutRecovery;
}

std::int32_t GroupsRoleOf(const ScenRealForce& unit)
{
    const EstabForce* estab = unit.GetEstab();
    return estab != nullptr ? estab->GetRole() : -1;
}

// Moves the unit from one group to the other; its subordinates in the
// source stay there under its superior.
void GroupsMoveUnit(ScenRealForce& unit, ScenForceGroup& from, ScenForceGroup& to)
{
    ScenForceGroup alone;
    alone.SetRootForce(&unit);
    to.AddGroup(alone);
    from.RemoveGroup(alone);
}

std::vector<ScenRealForce*> GroupsUnits(const ScenForceGroup& group)
{
    std::vector<ScenRealForce*> units;
    SeedVectorOfUnits(group, units);
    return units;
}

std::int32_t GroupsFitLineUnits(ScenForceGroup& group)
{
    const ScenForceGroupValues* values = group.GetValues(true);
    return values != nullptr ? values->lineNotRoutedCount : 0;
}

// Whether the unit's own movement table joins the two points.
bool GroupsConnects(const ScenRealForce& unit, const Point& from, const Point& to)
{
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(unit.GetMoveType(), 0);
    return table.Get() != nullptr && table->AreConnected(from, to);
}

// The unit stands beyond the point as seen along the bearing.
bool GroupsIsBehind(const ScenRealForce& unit, const Point& point, CPodFloat bearing)
{
    return BearingCosine(bearing, unit.GetLocation(), point) < kGroupsBehindCosine;
}

void GroupsDefendAlone(ScenMissionPlan& plan, ScenRealForce& unit, ScenTask* finalReorg)
{
    ScenForceGroup alone;
    alone.SetRootForce(&unit);
    PlanAttack::CreateIndependentDefendTask(plan, alone, finalReorg);
}

// Metres covered in the minutes at the speed in km/h.
std::int32_t GroupsDistanceInTime(std::int32_t speed, FPDuration time)
{
    const CPodFloat metres =
        CPodFloat(speed) * CPodFloat(1000) / CPodFloat(60) * CPodFloat(static_cast<std::int32_t>(time.GetMinutes()));
    return metres.ToInt();
}

// Gathers the artillery of a fire-support group that must move up to fire
// on the objective from the reserve's place: support artillery that can get
// there and whose guns fall short of the objective from it. Never stops.
class GetShortRangeArtyFunction final : public ForceGroupProcessFunction
{
public:
    GetShortRangeArtyFunction(ScenForceGroup& target, const Point& objective, const Point& reservePosition)
        : m_target(target), m_objective(objective), m_reserve(reservePosition)
    {
    }
    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t) override
    {
        const EstabForce* estab = force.GetEstab();
        if (estab == nullptr || estab->GetArm() != kEstabArmArtillery || estab->GetRole() != kEstabRoleSupport)
            return false;
        if (!GroupsConnects(force, force.GetLocation(), m_reserve))
            return false;
        ScenForceGroup alone;
        alone.SetRootForce(&force);
        const ScenForceGroupValues* values = alone.GetValues(false);
        const std::int32_t range = values != nullptr ? values->indirectRange : 0;
        if (m_reserve.DistanceTo(m_objective) > (kGroupsArtilleryReachShare * CPodFloat(range)).ToInt())
            m_target.AddForce(&force);
        return false;
    }

private:
    ScenForceGroup& m_target;
    Point m_objective;
    Point m_reserve;
};
} // namespace

std::int32_t PlanAttack::SelectAttackingUnits(ScenMissionPlan& plan, ScenForceGroup& attacking,
                                              ScenForceGroup& keptBack, std::int32_t& meanDistance,
                                              bool& reserveInSupport)
{
    meanDistance = 0;
    ScenTask* mission = plan.GetMissionTask();
    if (mission == nullptr)
        return kReasonNoFitLineUnit;
    const Point objective = mission->GetLocation();

    // Routing units never attack.
    for (ScenRealForce* unit : GroupsUnits(attacking))
        if (GroupsIsRouting(*unit))
            GroupsMoveUnit(*unit, attacking, keptBack);
    if (GroupsFitLineUnits(attacking) == 0)
        return kReasonRouting;

    // Worn-out units stay back; the head leads whatever its state.
    const ScenRealForce* head = attacking.GetHead();
    for (ScenRealForce* unit : GroupsUnits(attacking))
        if (unit != head && unit->GetFatigue() > kGroupsWornOut)
            GroupsMoveUnit(*unit, attacking, keptBack);
    if (GroupsFitLineUnits(attacking) == 0)
        return AbandonReason::kResting;

    // Units beyond the objective, as the head sees it, do not attack it
    // from behind.
    bool movedBehind = false;
    head = attacking.GetHead();
    if (head != nullptr && head->GetLocation() != objective) {
        const CPodFloat bearing = head->GetLocation().BearingTo(objective);
        for (ScenRealForce* unit : GroupsUnits(attacking)) {
            if (unit == head || unit->GetLocation() == objective || !GroupsIsBehind(*unit, objective, bearing))
                continue;
            GroupsMoveUnit(*unit, attacking, keptBack);
            movedBehind = true;
        }
    }
    std::int32_t fitLineUnits = GroupsFitLineUnits(attacking);

    // Nearest the objective first; equally near, the larger object ID.
    std::vector<ScenRealForce*> units = GroupsUnits(attacking);
    if (units.size() > 1)
        SortForcesByDistance(units, objective);

    // The core of the attack: two thirds of the units, the nearest.
    const std::int32_t n = static_cast<std::int32_t>(units.size());
    const std::int32_t k = std::min(n, (CPodFloat(n + 1) * kGroupsCoreShare).ToInt());
    std::int64_t sum = 0;
    // The box starts empty whatever the map's size.
    std::int32_t minX = std::numeric_limits<std::int32_t>::max();
    std::int32_t minY = std::numeric_limits<std::int32_t>::max();
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    for (std::int32_t i = 0; i < k; ++i) {
        const Point location = units[static_cast<std::size_t>(i)]->GetLocation();
        sum += location.DistanceTo(objective);
        minX = std::min(minX, location.x);
        minY = std::min(minY, location.y);
        maxX = std::max(maxX, location.x);
        maxY = std::max(maxY, location.y);
    }

    // How far the core stands from the objective, its centre and spread.
    std::int32_t spread = 0;
    Point centre = objective;
    if (k > 0) {
        meanDistance = static_cast<std::int32_t>(sum / k);
        centre = Point(maxX - (maxX - minX) / 2, maxY - (maxY - minY) / 2);
        spread = ((maxX - centre.x) + (maxY - centre.y)) / 2;
    }

    // How far a unit may stand and still join in time.
    FPDuration preparation;
    if (const ScenForceGroupValues* values = mission->GetForceGroupValues(false))
        preparation = GetBaseDurationForForceSize(*values, CPodFloat(1));
    if (mission->GetMoveRate() == TaskMoveRate::kMax)
        preparation = FPDuration::FromMinutes(static_cast<std::uint32_t>(
            (CPodFloat(static_cast<std::int32_t>(preparation.GetMinutes())) / CPodFloat(2)).ToInt()));
    const std::int32_t footDistance = GroupsDistanceInTime(kGroupsFootSpeed, preparation);
    const std::int32_t vehicleDistance = GroupsDistanceInTime(kGroupsVehicleSpeed, preparation);

    // The tail: out of reach of the objective or of the core's centre,
    // a unit is kept back, unless it is the last fit line unit, or the head.
    for (std::int32_t i = k; i < n; ++i) {
        ScenRealForce* unit = units[static_cast<std::size_t>(i)];
        const std::int32_t extra = unit->IsVehicleBorne() ? vehicleDistance : footDistance;
        const std::int32_t reachObjective = std::max(kGroupsLeastReach, meanDistance + extra);
        const std::int32_t reachCentre = std::max(kGroupsLeastReach, spread + extra);
        const Point location = unit->GetLocation();
        if (location.DistanceTo(objective) <= reachObjective && location.DistanceTo(centre) <= reachCentre)
            continue;
        if (GroupsRoleOf(*unit) == kEstabRoleLine && fitLineUnits <= 1 && !GroupsIsRouting(*unit))
            continue;
        if (unit == attacking.GetHead()) {
            reserveInSupport = true;
            continue;
        }
        GroupsMoveUnit(*unit, attacking, keptBack);
        fitLineUnits = GroupsFitLineUnits(attacking);
    }

    // Units kept back behind the objective still leave an attack to plan.
    if (GroupsFitLineUnits(attacking) == 0 && !movedBehind)
        return kReasonNoFitLineUnit;
    return AbandonReason::kNotAbandoned;
}

void PlanAttack::BuildFireSupportGroup(ScenMissionPlan& plan, ScenForceGroup& fireSupport, bool separateAttacks)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenForceGroup* main = plan.GetMainForceGroup();
    const ScenForceGroupValues* values = main != nullptr ? main->GetValues(false) : nullptr;
    if (mission == nullptr || values == nullptr || values->supportCount == 0)
        return;
    // The fire is planned only when the staff of the headquarters planning
    // the attack puts a weight on it.
    const ScenOpPlan* opPlan = plan.GetOpPlan();
    ScenRealForce* staff = opPlan != nullptr && opPlan->GetHQ() != nullptr ? opPlan->GetHQ() : main->GetHead();
    if (staff == nullptr || staff->GetPlanScheduling().GetAttackWeight(mission->GetAmmoLevel(), *values) <= CPodFloat())
        return;
    CollectArtillerySubGroups(mission, *main, separateAttacks, fireSupport);
}

void PlanAttack::SplitFireSupportInReach(ScenMissionPlan&, ScenForceGroup& fireSupport, ScenForceGroup& inReach,
                                         const Point& reservePosition, const Point& objective)
{
    for (ScenRealForce* unit : GroupsUnits(fireSupport))
        if (unit->GetLocation().DistanceTo(objective) <= ScenForceQueries::GetFireRangeHigh(*unit))
            GroupsMoveUnit(*unit, fireSupport, inReach);
    if (!fireSupport.HasHead() || reservePosition == objective)
        return;
    const CPodFloat bearing = reservePosition.BearingTo(objective);
    for (ScenRealForce* unit : GroupsUnits(fireSupport))
        if (unit->GetLocation() != objective && GroupsIsBehind(*unit, objective, bearing))
            GroupsMoveUnit(*unit, fireSupport, inReach);
}

void PlanAttack::CreateIndependentDefendTasks(ScenMissionPlan& plan, const ScenForceGroup& group,
                                              ScenTask* finalReorg)
{
    // Tasks carry no option flag of their own yet, so there is none to pass
    // on from the mission.
    for (ScenRealForce* unit : GroupsUnits(group))
        GroupsDefendAlone(plan, *unit, finalReorg);
}

void PlanAttack::DisposeKeptBackUnits(ScenMissionPlan& plan, const ScenForceGroup& keptBack,
                                      const ScenForceGroup& attacking, ScenTask* reserve, ScenTask* finalReorg,
                                      std::int32_t meanDistance)
{
    ScenTask* mission = plan.GetMissionTask();
    if (mission == nullptr)
        return;
    const Point objective = mission->GetLocation();
    const ScenRealForce* lead = attacking.GetHead() != nullptr ? attacking.GetHead() : mission->GetForce();
    const bool leadOnObjective = lead == nullptr || lead->GetLocation() == objective;
    const CPodFloat bearing = leadOnObjective ? CPodFloat() : lead->GetLocation().BearingTo(objective);
    ScenForceGroup* reserveGroup = reserve != nullptr ? reserve->GetForceGroup() : nullptr;

    std::vector<ScenRealForce*> farSide;
    for (ScenRealForce* unit : GroupsUnits(keptBack)) {
        if (GroupsIsRouting(*unit) || unit->GetFatigue() > kGroupsWornOut) {
            GroupsDefendAlone(plan, *unit, finalReorg);
        } else if (!leadOnObjective && !GroupsIsBehind(*unit, objective, bearing)) {
            // Short of the objective: with the reserve when it can get there.
            if (reserveGroup != nullptr && GroupsConnects(*unit, unit->GetLocation(), reserve->GetLocation())) {
                ScenForceGroup alone;
                alone.SetRootForce(unit);
                reserveGroup->AddGroup(alone);
            } else {
                GroupsDefendAlone(plan, *unit, finalReorg);
            }
        } else {
            farSide.push_back(unit);
        }
    }
    if (farSide.empty())
        return;

    SortForcesByRole(farSide);
    CPodFloat aggressiveness;
    if (ScenRealForce* force = mission->GetForce())
        if (const ScenForceGroupValues* values = mission->GetForceGroupValues(false))
            aggressiveness = ComputeGroupAggression(*force, *values);
    const std::int32_t reach = meanDistance + kGroupsFarSideMargin;
    ScenForceGroup* main = plan.GetMainForceGroup();
    ScenForceGroup* reorgGroup = finalReorg != nullptr ? finalReorg->GetForceGroup() : nullptr;
    std::vector<ScenTask*> attacks;
    for (ScenRealForce* unit : farSide) {
        const Point location = unit->GetLocation();
        // A unit beyond the objective first joins an attack of its own side
        // close by: nearest first, equally near the lower unit ID first.
        if (!attacks.empty()) {
            const DistanceFromForceLess nearer{unit};
            std::stable_sort(attacks.begin(), attacks.end(), [&nearer](const ScenTask* a, const ScenTask* b) {
                return nearer(a->GetForce(), b->GetForce());
            });
            ScenTask* joined = nullptr;
            for (ScenTask* attack : attacks) {
                const ScenRealForce* force = attack->GetForce();
                if (force != nullptr && GroupsConnects(*unit, location, force->GetLocation()) &&
                    location.IsWithinDistance(force->GetLocation(), kGroupsJoinDistance)) {
                    joined = attack;
                    break;
                }
            }
            if (joined != nullptr) {
                ScenForceGroup alone;
                alone.SetRootForce(unit);
                if (ScenForceGroup* group = joined->GetForceGroup())
                    group->AddGroup(alone);
                if (reorgGroup != nullptr && reorgGroup->ContainsForce(unit))
                    reorgGroup->RemoveGroup(alone);
                if (main != nullptr)
                    main->RemoveGroup(alone);
                continue;
            }
        }
        if (GroupsRoleOf(*unit) == kEstabRoleLine && location.IsWithinDistance(objective, reach) &&
            Random() <= aggressiveness) {
            if (ScenTask* attack = CreateIndependentAttackTask(plan, *unit, finalReorg, TaskType::kProbe))
                attacks.push_back(attack);
            continue;
        }
        GroupsDefendAlone(plan, *unit, finalReorg);
    }
}

void PlanAttack::FindShortRangeArtillery(ScenMissionPlan&, ScenForceGroup& fireSupport, ScenForceGroup& shortRange,
                                         const Point& objective, const Point& reservePosition)
{
    ScenForceGroup taken;
    GetShortRangeArtyFunction function(taken, objective, reservePosition);
    ProcessForceGroup(fireSupport, function);
    if (!taken.HasHead())
        return;
    fireSupport.RemoveGroup(taken);
    shortRange.AddGroup(taken);
}

void PlanAttack::AttachShortRangeArtillery(ScenMissionPlan& plan, const ScenForceGroup& shortRange,
                                           ScenForceGroup& fireSupport, const TaskList& tasks, bool separateAttacks)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* assault = plan.FindTaskByRole(kRoleAssault, false);
    for (ScenRealForce* unit : GroupsUnits(shortRange)) {
        ScenForceGroup alone;
        alone.SetRootForce(unit);
        const Point location = unit->GetLocation();
        ScenTask* join = nullptr;
        if (separateAttacks) {
            std::vector<ScenTask*> candidates;
            for (const CPtr<ScenTask>& entry : tasks) {
                ScenTask* task = entry.Get();
                if (task == nullptr || task->GetPlanTaskType() != kRoleAttack)
                    continue;
                const Point target =
                    task->GetAuxiliaryPoint() != FPNullPoint ? task->GetAuxiliaryPoint() : task->GetLocation();
                if (GroupsConnects(*unit, location, target))
                    candidates.push_back(task);
            }
            if (candidates.size() == 1)
                join = candidates.front();
            else if (candidates.size() > 1)
                join = candidates[static_cast<std::size_t>(
                    RandomUpTo(static_cast<std::int32_t>(candidates.size()) - 1))];
        } else if (assault != nullptr && mission != nullptr) {
            Point target = mission->GetAuxiliaryPoint();
            if (target == FPNullPoint)
                if (const ScenTask* reorg = plan.FindLastFUPReorg())
                    target = reorg->GetLocation();
            if (target != FPNullPoint && (location == target || GroupsConnects(*unit, location, target)))
                join = assault;
        }
        ScenForceGroup* group = join != nullptr ? join->GetForceGroup() : nullptr;
        if (group != nullptr)
            group->AddGroup(alone);
        else
            fireSupport.AddGroup(alone);
    }
}
