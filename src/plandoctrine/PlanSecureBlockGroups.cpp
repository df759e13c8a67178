// Blocking groups of a secured objective: the threats worth a group start
// in one, which splits where their routes part, and each group placed gets
// a Delay task.

#include "plandoctrine/PlanSecure.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "plandoctrine/SecureBlockGroup.h"
#include "plandoctrine/SecureThreat.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Only a ceiling: BuildBlockGroups takes the lower of this and a limit worked out from the line
// units at hand.
constexpr std::int32_t kBlockMaxGroups = 8;
// Threats the group would beat by less than this cannot stand alone.
constexpr CPodFloat kBlockWeakOdds = CPodFloat(0.3);
// Routes part once no point of one comes within this of the other's.
constexpr std::int32_t kBlockLeastParting = 800;
// Added to the weighted share radius before the least parting distance is applied, so a radius of
// 300 or less still ends at 800.
constexpr std::int32_t kBlockPartingMargin = 500;
const FPDuration kBlockNoArrival = FPDuration::FromMinutes(9999 * 1440);
const FPDuration kBlockMinute = FPDuration::FromMinutes(1);
// Preparing a position takes an hour for a mostly armoured group, else two.
const FPDuration kBlockHardPrep = FPDuration::FromMinutes(60);
const FPDuration kBlockSoftPrep = FPDuration::FromMinutes(120);

// The result has to be above zero because SplitBlockGroups divides by it. A given step wins, then
// the map's average step, then the plain terrain cell size.
std::int32_t BlockCellStep(std::int32_t given)
{
    if (given > 0)
        return given;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t step = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
    return step > 0 ? step : GetTerrainCellSize();
}

// A fifth of what the judgement lacks to 1: judgement 0.5 gives 0.1, judgement 1 gives 0. With no
// commander, 0.5 is assumed.
CPodFloat BlockJudgementError(const ScenCommander* commander)
{
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : CPodFloat(0.5);
    return (CPodFloat(1) - judgement) / CPodFloat(5);
}

// The time for the threat's enemy to come from its start to the route
// index (at most the route's last).
FPDuration BlockArrival(const SecureThreat& threat, std::int32_t index)
{
    // An empty route gives -1 here; the inner max below lifts that to 0, since std::clamp needs
    // its upper bound not to lie under its lower one.
    const std::int32_t last = threat.route.GetPointCount() - 1;
    return threat.route.GetPartialTravelTime(threat.rate, std::clamp(index, 0, std::max(last, 0)), false, false);
}
} // namespace

void PlanSecure::BuildBlockGroups(ScenMissionPlan& plan, std::int32_t planningMode, const CellList& cells,
                                  ScenStrengthCounts& objectiveEnemy, CPodFloat& reserveFraction, GroupList& groups,
                                  ThreatList& threats, const CountsList* cellCounts)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    const ScenSideIntel* intel = subject != nullptr ? subject->GetSideIntel() : nullptr;
    // Groups stay empty and the whole force counts as reserve, which is how the caller learns that
    // nothing is sent out.
    if (cells.empty() || values == nullptr || intel == nullptr || plan.GetMissionTask() == nullptr) {
        reserveFraction = CPodFloat(1);
        return;
    }
    // Both shares are fixed before the loop, because AssessThreat may raise reserveFraction as it
    // drops threats. A reserve of 0.1 and three cells give 0.9 for all groups and 0.3 for each.
    const CPodFloat reserveShare = CPodFloat(1) - reserveFraction;
    const CPodFloat groupShare = reserveShare / CPodFloat(static_cast<std::int32_t>(cells.size()));
    const std::int32_t usable = std::min(values->lineNotRoutedCount, values->lineFitCount);
    // Room for two line units a group with one left over: 9 usable units allow 4 groups, 17 or
    // more reach the ceiling of 8. With 4 or fewer the limit is 1 or 0, so the first group is
    // never split.
    const std::int32_t maxGroups = std::min(kBlockMaxGroups, (usable - 1) / 2);

    ScenStrengthCounts chosen;
    intel->SumEnemyCountsAroundCellsOnce(cells, chosen, false);
    const std::int32_t chosenAntiPersonnel = chosen.counters[ScenStrengthCounts::kAntiPersonnel];

    // One group's share of the core group's footprint radius: a share of 0.25 and a radius of 2000
    // give 500. SplitBlockGroups scales it by the lead's weight to decide how far apart routes
    // must lie.
    const std::int32_t shareRadius = (groupShare * GetGroupFootprintRadius(*values)).ToInt();
    const ScenTask* objective = plan.GetObjectiveTask();
    const std::int32_t holdRadius =
        std::max(GridLoc::GetHalfDiagonal(), objective != nullptr ? objective->GetFrontage() / 2 : 0);
    // Equal hard and soft counts fall to the longer time.
    const FPDuration prepTime = values->hardCount > values->softCount ? kBlockHardPrep : kBlockSoftPrep;
    // The staff's own time without its random part: the planner's draws are
    // its own and fixed in number.
    const FPDuration ownTime = subject->EstimateTaskTime(core, CPodFloat(1), true);

    // Counts are matched to cells by index, so a list of another length is ignored and the cells
    // are counted anew.
    const bool countsGiven = cellCounts != nullptr && cellCounts->size() == cells.size();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        threats.push_back(std::make_unique<SecureThreat>(cells[i]));
        AssessThreat(plan, objectiveEnemy, *threats.back(), reserveFraction, reserveShare, groupShare,
                     chosenAntiPersonnel, holdRadius, prepTime, ownTime, countsGiven ? &(*cellCounts)[i] : nullptr);
    }
    // Dropped threats go only after the loop, and before the group below takes plain pointers to
    // the rest; erasing later would leave it pointing at freed records.
    std::erase_if(threats, [](const std::unique_ptr<SecureThreat>& threat) { return threat->dropped; });
    if (threats.empty()) {
        reserveFraction = CPodFloat(1);
        return;
    }
    CPodFloat weights;
    for (const std::unique_ptr<SecureThreat>& threat : threats)
        weights += threat->weight;
    // The floor keeps SplitBlockGroups from dividing by zero when the weights add up to nothing.
    const CPodFloat meanWeight =
        std::max(CPodFloat(0.001), weights / CPodFloat(static_cast<std::int32_t>(threats.size())));

    // All surviving threats start in one group. It only points at them; the threats list stays
    // their owner and has to outlive any use of the group.
    auto group = std::make_unique<SecureBlockGroup>();
    for (const std::unique_ptr<SecureThreat>& threat : threats)
        group->threats.push_back(threat.get());
    groups.push_back(std::move(group));
    // A lone threat has no route to part from, so its group stands at the blocking point at once.
    // The reserve is what the group does not take: with reserveShare 0.9 and a share sum of 0.5 it
    // becomes 0.55.
    if (threats.size() == 1) {
        SecureBlockGroup& only = *groups.front();
        only.location = threats.front()->blockingPoint;
        only.placed = true;
        reserveFraction = CPodFloat(1) - reserveShare * only.GetShareSum();
    } else {
        SplitBlockGroups(groups, maxGroups, holdRadius, shareRadius, meanWeight, reserveFraction, reserveShare,
                         subject->GetCommander());
    }
    // A group left without threats has the null point as its place and gets no task.
    for (const std::unique_ptr<SecureBlockGroup>& placed : groups)
        if (placed->location != FPNullPoint)
            CreateBlockTask(plan, planningMode, *placed);
}

// Each pass takes the front group and places it, drops it or splits threats off it. It ends when
// the list is empty or a placed group comes to the front, and splits stop at maxGroups, so the
// passes run out.
void PlanSecure::SplitBlockGroups(GroupList& groups, std::int32_t maxGroups, std::int32_t holdRadius,
                                  std::int32_t shareRadius, CPodFloat meanWeight, CPodFloat& reserveFraction,
                                  CPodFloat reserveShare, const ScenCommander* commander, std::int32_t cellStep)
{
    const std::int32_t step = BlockCellStep(cellStep);
    // Repeated here because the function can be called without BuildBlockGroups, and the lead's
    // weight is divided by this mean.
    if (meanWeight <= CPodFloat())
        meanWeight = CPodFloat(0.001);
    FPRouteOutput route;
    std::vector<SecureThreat*> divergent;
    while (!groups.empty()) {
        // Sorted anew on each pass, since placing and splitting change the order. The return below
        // relies on ComesBefore putting unplaced groups ahead of placed ones; the stable sort
        // keeps ties in their present order.
        if (groups.size() > 1)
            std::stable_sort(groups.begin(), groups.end(),
                             [](const std::unique_ptr<SecureBlockGroup>& a, const std::unique_ptr<SecureBlockGroup>& b) {
                                 return SecureBlockGroup::ComesBefore(*a, *b);
                             });
        SecureBlockGroup& group = *groups.front();
        if (group.placed)
            return;
        if (group.threats.size() <= 1) {
            group.location = group.threats.empty() ? FPNullPoint : group.threats.front()->blockingPoint;
            group.placed = true;
            continue;
        }
        const SecureThreat* lead = group.GetLeadThreat(route);
        const std::int32_t last = route.GetPointCount() - 1;
        // Route indices run from the enemy's start to the objective, so the walk begins about a
        // hold radius short of the end. With last 40, radius 1500 and step 500 it starts at 38; a
        // radius below one step would give 41, hence the min. A route too short gives a negative
        // start and the loop is skipped.
        std::int32_t start = std::min(last, last + 1 - holdRadius / step);
        if (group.location != FPNullPoint) {
            // A split leaves the lead in the group, so its place lies on the
            // lead's route; were it not, the walk starts afresh.
            const std::int32_t at = route.FindPointIndexFromEnd(group.location);
            if (at >= 0 && at <= last)
                start = at;
        }
        // In 64 bits: a heavy lead over a light mean scales the radius a lot.
        const std::int64_t scaled =
            (std::int64_t{shareRadius} * (lead->weight / meanWeight).GetRaw()) >> CPodFloat::kFractionBits;
        // With a share radius of 600, a lead of twice the mean weight gives 1200 + 500 = 1700, and
        // one of half the mean gives 300 + 500 = 800, just the minimum. The cap of 1000000 makes
        // the cast to 32 bits fit.
        const std::int32_t reach = static_cast<std::int32_t>(
            std::max<std::int64_t>(kBlockLeastParting, std::min<std::int64_t>(scaled, 1000000) + kBlockPartingMargin));

        bool decided = false;
        // Falling indices lead away from the objective toward the enemy, so the first parting
        // found is the one nearest the objective.
        for (std::int32_t i = start; i >= 0; --i) {
            const FPPoint<std::int32_t> point = route.GetPoints()[static_cast<std::size_t>(i)];
            // Tested before the partings: the group never goes farther out than its lead's
            // blocking point, even if routes part right there.
            if (point == lead->blockingPoint) {
                group.location = lead->blockingPoint;
                group.placed = true;
                decided = true;
                break;
            }
            divergent.clear();
            group.GetDivergentThreats(divergent, reach, point, lead);
            if (divergent.empty())
                continue;
            // A single weak threat among those parting prevents the split for all of them, even
            // with room for more groups.
            const bool weak = std::any_of(divergent.begin(), divergent.end(),
                                          [](const SecureThreat* threat) { return threat->ratio < kBlockWeakOdds; });
            const bool full = static_cast<std::int32_t>(groups.size()) >= maxGroups || weak;
            if (full) {
                // A drop is considered only where this walk began. That test stands first so the
                // random draws are spent only there; farther out the group simply stands.
                if (i == start && ShouldDropBlockGroup(*lead, divergent, i, commander)) {
                    // The share must go back to the reserve before the erase, which destroys the
                    // group that the reference names.
                    reserveFraction += reserveShare * group.GetShareSum();
                    groups.erase(groups.begin());
                } else {
                    // One point nearer the objective, never past the route's end.
                    group.location = route.GetPoints()[static_cast<std::size_t>(std::min(i + 1, last))];
                    group.placed = true;
                }
            } else {
                auto split = std::make_unique<SecureBlockGroup>();
                // The divergent list holds its own copies of the pointers, so taking threats out
                // of the group does not disturb the loop.
                for (SecureThreat* threat : divergent) {
                    split->threats.push_back(threat);
                    group.RemoveThreat(threat);
                }
                // The place is noted but the group stays unplaced: its next pass resumes the walk
                // from here with the threats that are left.
                group.location = point;
                groups.push_back(std::move(split));
            }
            decided = true;
            break;
        }
        if (!decided) {
            // The whole route walked with nothing parting from the lead:
            // walking it again would find the same, so the group stands where
            // its lead would be blocked.
            group.location = lead->blockingPoint;
            group.placed = true;
        }
    }
}

bool PlanSecure::ShouldDropBlockGroup(const SecureThreat& lead, const std::vector<SecureThreat*>& divergent,
                                      std::int32_t index, const ScenCommander* commander)
{
    const FPDuration leadTime = BlockArrival(lead, index);
    const FPDuration otherTime = GetEarliestEnemyArrival(divergent, index);
    const CPodFloat aggression = commander != nullptr ? commander->GetAggression() : CPodFloat(0.5);
    const CPodFloat error = BlockJudgementError(commander);
    // The judgement draw comes first and the deciding draw last, so each call uses two. With an
    // error of 0.1 the chance is multiplied by 0.9 or 1.1.
    const CPodFloat judged = Random() < CPodFloat(0.5) ? CPodFloat(1) - error : CPodFloat(1) + error;
    // The chance is not capped at 1. Before boldness and judgement, an enemy arriving ahead of the
    // lead's gives 0.9 x 2 = 1.8, one more than twelve hours behind only 0.09.
    const CPodFloat chance = CPodFloat(0.9) * GetArrivalMarginFactor(leadTime, otherTime) *
                             CPodFloatLerp(aggression, CPodFloat(0.75), CPodFloat(1.25), 1) * judged;
    return Random() <= chance;
}

FPDuration PlanSecure::GetEarliestEnemyArrival(const std::vector<SecureThreat*>& divergent, std::int32_t index)
{
    FPDuration earliest = kBlockNoArrival;
    for (const SecureThreat* threat : divergent)
        earliest = std::min(earliest, BlockArrival(*threat, index));
    return earliest;
}

CPodFloat PlanSecure::GetArrivalMarginFactor(FPDuration leadTime, FPDuration otherTime)
{
    // Handled first, so the margin taken below is not negative in whole minutes.
    if (otherTime.GetMinutes() < leadTime.GetMinutes())
        return CPodFloat(2);
    const FPDuration margin = otherTime - leadTime;
    if (margin.GetMinutes() < 60)
        return CPodFloat(1.5);
    if (margin.GetMinutes() < 120)
        return CPodFloat(1.25);
    if (margin.GetMinutes() > 720)
        return CPodFloat(0.1);
    // Whole hours beyond two, over ten: a margin of 5 hours gives 0.3 and so 0.2 + 0.8 x 0.7 =
    // 0.76. It runs from 1.0 at two hours to 0.2 at exactly twelve.
    CPodFloat past = CPodFloat::FromRatio(static_cast<std::int32_t>(margin.GetHours()) - 2, 10);
    Clamp(CPodFloat(0), past, CPodFloat(1));
    return CPodFloat(0.2) + CPodFloat(0.8) * (CPodFloat(1) - past);
}

void PlanSecure::CreateBlockTask(ScenMissionPlan& plan, std::int32_t planningMode, SecureBlockGroup& group)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (subject == nullptr || mission == nullptr || scenario == nullptr)
        return;
    ScenTask* task = subject->GetPlanScheduling().CreateTask(subject, TaskType::kDelay, &plan, TaskClass::kPlanTask);
    if (task == nullptr)
        return;
    task->SetLocation(group.location);
    FPRouteOutput route;
    // The task carries the enemy's route for now; PlaceDelayPositions reads it as such and then
    // puts the delay line in its place.
    group.GetShortestRoute(route);
    task->SetRoute(route);
    const FPDateTime end = mission->GetEndTime();
    // A minute from now or the mission's start, whichever is later, but never after the mission's
    // end.
    const FPDateTime start = std::min(end, std::max(scenario->GetCurrentTime() + kBlockMinute, mission->GetStartTime()));
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    task->SetHHourClamped(start);
    task->EstimateTiming(mission, planningMode, nullptr);
    task->CopyThresholdsFrom(*mission, false);
    // Only a starting value: SetSecurePriorities later multiplies it by a factor for the distance
    // from the objective.
    task->SetPriority(group.GetWeightSum());
    plan.AddFirstExtraTask(task);
    // AllocateSecureForces finds the enemy a Delay task faces through this link.
    group.task = task;
    // Only the allocation fills it.
    if (ScenForceGroup* own = task->GetForceGroup())
        own->Clear();
}

// Both lists are emptied together because the groups hold plain pointers to the threats.
void PlanSecure::ReleaseSecureRecords(ThreatList& threats, GroupList& groups)
{
    threats.clear();
    groups.clear();
}
