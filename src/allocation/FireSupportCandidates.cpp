/*
 * Builds the weighted list of units that can fire for a task, and gathers gun sub-trees and
 * headquarters from a force group. CollectFireSupportForTask is the widest entry: it weighs the
 * head, walks its group at level 0, climbs through the superiors' core groups with a rising level,
 * and last looks at the player's other tasks. Each candidate ends in FireSupportAppend, which may
 * draw a random number, so the order of the walks is part of the result. Lists are only appended
 * to, and a unit reached by two walks would get two entries.
 */
#include "allocation/FireSupportCandidates.h"

#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Superiors further up than this decide on no fire for the task.
constexpr std::int32_t kFireSupportSuperiorLevels = 5;
// A commander this sure of himself counts on his guns without doubt.
constexpr CPodFloat kFireSupportSureJudgement = CPodFloat(0.4);
constexpr CPodFloat kFireSupportDoubtChance = CPodFloat(0.5);
constexpr CPodFloat kFireSupportMostBonus = CPodFloat(0.2);
// The low end for a force whose establishment size is not above the service's limit; it applies
// from the first level on.
constexpr CPodFloat kFireSupportSmallestLevelFactor = CPodFloat(0.01);
// Ratings of a unit without a commander, as elsewhere in planning.
constexpr CPodFloat kFireSupportDefaultJudgement = CPodFloat(0.5);
constexpr std::int32_t kFireSupportArtilleryClass = 2;
constexpr std::int32_t kFireSupportInfantryClass = 0;

bool FireSupportIsTopOnMapForce(const ScenRealForce& force)
{
    const ScenSide* side = force.GetSide();
    return side != nullptr && side->GetOnMapRootForce() == &force;
}

// Appends the candidate with the weight the deciding force gives it at the
// level; the group's values give the state of its stores.
void FireSupportAppend(ScenRealForce& candidate, ScenRealForce& decider, std::int32_t level,
                       ScenForceGroup& candidateGroup, FireSupportCandidates& candidates)
{
    const ScenCommander* commander = decider.GetCommander();
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : kFireSupportDefaultJudgement;
    const CPodFloat bonus = GetCommanderSupportBonus(judgement);
    const CPodFloat levelFactor = GetCommandLevelFactor(level, decider);
    const ScenForceGroupValues* values = candidateGroup.GetValues(false);
    // A group without values counts as having empty stores: the unit is still listed, with a
    // weight of 0.
    const CPodFloat stores = values != nullptr ? values->stockBLevel : CPodFloat(0);
    bool counted = true;
    // The judgement is tested first, so a commander at 0.4 or above takes no number. Swapping the
    // two tests would shift the random sequence for everything drawn later.
    if (judgement < kFireSupportSureJudgement && Random() < kFireSupportDoubtChance)
        counted = false;
    const CPodFloat multiplier = counted ? CPodFloat(1) + bonus : CPodFloat(1) - bonus;
    // With stores of 0.5, a judgement of 0 and level 0, the weight is 0.5 * 1.2 = 0.6 when the
    // guns are counted on and 0.5 * 0.8 = 0.4 when they are doubted. Stores of 0.9 would give
    // 1.08, hence the clamp.
    CPodFloat weight = stores * multiplier * levelFactor;
    Clamp(CPodFloat(0), weight, CPodFloat(1));
    candidates.push_back({CPtr<ScenRealForce>(&candidate), false, weight});
}

void FireSupportAppendAlone(ScenRealForce& candidate, ScenRealForce& decider, std::int32_t level,
                            FireSupportCandidates& candidates)
{
    // The weighing reads the stores from a group's values, so a unit that comes without a group
    // gets a temporary one with itself as root.
    const CPtr<ScenForceGroup> alone(new ScenForceGroup());
    alone->SetRootForce(&candidate);
    FireSupportAppend(candidate, decider, level, *alone, candidates);
}

// The mission task of the plan of the unit's task; false when the unit has
// no task (the walk of its siblings stops there), true with a null task
// when the task belongs to no plan.
bool FireSupportMissionTaskOf(const ScenRealForce& unit, ScenTask*& missionTask)
{
    missionTask = nullptr;
    const ScenTask* task = unit.GetTask();
    if (task == nullptr)
        return false;
    if (const ScenMissionPlan* plan = task->GetMissionPlan())
        missionTask = plan->GetMissionTask();
    return true;
}
} // namespace

// The bonus works both ways: it is added for guns counted on and taken off for guns doubted. A
// poor judge's weights therefore swing widely, while a judgement of 1 leaves them as the stores
// and the level make them.
CPodFloat GetCommanderSupportBonus(CPodFloat rating)
{
    return CPodFloatLerp(rating, CPodFloat(0), kFireSupportMostBonus, 1);
}

CPodFloat GetCommandLevelFactor(std::int32_t levels, const ScenRealForce& force)
{
    if (levels <= 0)
        return CPodFloat(1);
    const EstabService* service = force.GetService();
    const EstabForce* estab = force.GetEstab();
    // Without a service or an establishment there are no figures to scale by, so the distance
    // costs nothing.
    if (service == nullptr || estab == nullptr)
        return CPodFloat(1);
    std::int32_t span = 1;
    CPodFloat low = kFireSupportSmallestLevelFactor;
    if (estab->GetSize() > service->GetFigure2()) {
        span = service->GetFigure1();
        low = service->GetFactor1();
    }
    // A span of none read from a file reaches its low factor at once.
    span = std::max(span, 1);
    // With a span of 4, level 1 gives a share of 0.25, level 2 gives 0.5, and level 4 or more
    // gives 1, which yields the low factor. Capping the level at the span keeps the share from
    // passing 1.
    const CPodFloat share = CPodFloat(std::min(span, levels)) / CPodFloat(span);
    return CPodFloatLerp(share, low, service->GetFactor2(), 1);
}

void CollectFireSupportFromOpPlan(ScenRealForce& force, FireSupportCandidates& candidates, std::int32_t level)
{
    if (!FireSupportIsTopOnMapForce(force))
        return;
    const ScenOpPlan* opPlan = force.GetOpPlan();
    if (opPlan == nullptr)
        return;
    // A copy: weighing a group may not change the list, but the plans are
    // the planner's and this walk must not depend on that.
    const ScenOpPlan::PlanList plans = opPlan->GetMissionPlans();
    for (const CPodIDPtr<ScenMissionPlan>& entry : plans) {
        const ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
            continue;
        ScenRealForce* subject = plan->GetPlanSubject();
        ScenForceGroup* total = plan->GetTotalForceGroup();
        // The force itself is skipped because CollectFireSupportForTask has already weighed it as
        // the head of its group.
        if (subject == nullptr || subject == &force || !subject->IsStatic() || !subject->IsOnCallSupportReady())
            continue;
        if (total != nullptr)
            FireSupportAppend(*subject, force, level, *total, candidates);
        else
            FireSupportAppendAlone(*subject, force, level, candidates);
    }
}

void CollectFireSupportInGroup(ScenTask* task, const ScenForceGroup& group, FireSupportCandidates& candidates,
                               std::int32_t level)
{
    ScenRealForce* head = group.GetHead();
    if (head == nullptr)
        return;
    const bool attacking = head->IsEngagedInTaskType(TaskType::kAttack) || head->IsEngagedInTaskType(TaskType::kProbe);
    // An attack whose task lacks an assault phase does not borrow guns from the missions of its
    // child headquarters; the children that are ready themselves still count.
    const bool noAssault = attacking && task != nullptr && task->LacksAssaultPhase();
    if (FireSupportIsTopOnMapForce(*head))
        CollectFireSupportFromOpPlan(*head, candidates, level);
    for (const ScenForceNode* child : group.CollectChildren()) {
        ScenRealForce* unit = child->GetForce();
        if (unit == nullptr)
            continue;
        // A ready child is taken as one candidate and its own subordinates are not looked at.
        if (unit->IsOnCallSupportReady()) {
            FireSupportAppendAlone(*unit, *head, level, candidates);
            continue;
        }
        if (!attacking || noAssault || !unit->IsHQ())
            continue;
        ScenTask* missionTask = nullptr;
        // This ends the walk of the children, so the order of the children decides which ones are
        // reached.
        if (!FireSupportMissionTaskOf(*unit, missionTask))
            break;
        const CPtr<ScenForceGroup> subTree(new ScenForceGroup());
        group.ExtractSubGroup(unit, *subTree);
        // The level stays the same on the way down: it counts the steps up from the task's own
        // head. The child headquarters becomes the deciding force for what lies below it.
        CollectFireSupportInGroup(missionTask, *subTree, candidates, level);
    }
}

void CollectFireSupportForTask(ScenTask* task, const ScenForceGroup& group, FireSupportCandidates& candidates,
                               bool includePlayerPlan, bool headOnly)
{
    ScenRealForce* head = group.GetHead();
    if (head == nullptr)
        return;
    // The head decides on its own fire, so the level is 0 and no command distance is taken off.
    if (head->IsOnCallSupportReady())
        FireSupportAppendAlone(*head, *head, 0, candidates);
    CollectFireSupportInGroup(task, group, candidates, 0);
    if (headOnly)
        return;

    std::vector<const ScenRealForce*> visited;
    std::int32_t level = 0;
    for (ScenRealForce* superior = head->GetSuperior(); superior != nullptr && level < kFireSupportSuperiorLevels;
         superior = superior->GetSuperior()) {
        // The superior is noted before its task is looked at, so the player's tasks below skip it
        // even when it added no candidates.
        visited.push_back(superior);
        ++level;
        const ScenTask* own = superior->GetTask();
        // A superior without a task ends the climb. One whose task has no plan, or whose plan has
        // no core group, adds nothing, and the climb goes on.
        if (own == nullptr)
            break;
        const ScenMissionPlan* plan = own->GetMissionPlan();
        const ScenForceGroup* core = plan != nullptr ? plan->GetCoreForceGroup() : nullptr;
        if (core != nullptr)
            CollectFireSupportInGroup(plan->GetMissionTask(), *core, candidates, level);
    }

    if (!includePlayerPlan || !head->GetPlayerOrdersFlag() || !FireSupportIsTopOnMapForce(*head))
        return;
    const ScenHumanPlayer* player = head->GetHumanPlayer();
    const ScenPlayerPlan* playerPlan = player != nullptr ? player->GetPlayerPlan() : nullptr;
    if (playerPlan == nullptr)
        return;
    const CPodVector<CPodIDPtr<ScenTask>> tasks = playerPlan->GetTasks();
    for (const CPodIDPtr<ScenTask>& entry : tasks) {
        ScenTask* other = entry.Get();
        if (other == nullptr || other->GetStatus() != TaskStatus::kCurrent || other->GetDirectArtySupportFlag())
            continue;
        const ScenRealForce* force = other->GetForce();
        ScenForceGroup* otherGroup = other->GetForceGroup();
        if (force == nullptr || force == head || otherGroup == nullptr ||
            std::find(visited.begin(), visited.end(), force) != visited.end())
            continue;
        // The last two arguments keep this to one nested call: the other task's head and group are
        // weighed, without climbing to its superiors or reading the player's plan again.
        CollectFireSupportForTask(other, *otherGroup, candidates, false, true);
    }
}

void CollectArtillerySubGroups(ScenTask* task, const ScenForceGroup& group, bool nested, ScenForceGroup& destination)
{
    const ScenRealForce* head = group.GetHead();
    for (const ScenForceNode* child : group.CollectChildren()) {
        ScenRealForce* unit = child->GetForce();
        if (unit == nullptr)
            continue;
        const CPtr<ScenForceGroup> subTree(new ScenForceGroup());
        group.ExtractSubGroup(unit, *subTree);
        const EstabForce* estab = unit->GetEstab();
        bool shells = unit->CanBombard();
        // An artillery unit that cannot shell itself, such as a headquarters with batteries below
        // it, is judged by the values of its whole sub-tree.
        if (!shells && estab != nullptr && estab->GetArm() == kFireSupportArtilleryClass) {
            const ScenForceGroupValues* values = subTree->GetValues(false);
            shells = values != nullptr && values->canBombard;
        }
        if (unit->IsOnMap() && shells) {
            const ScenRealForce* listedSuperior = unit->GetSecondSuperior();
            if (nested && listedSuperior != nullptr && listedSuperior != head && group.ContainsForce(listedSuperior))
                continue;
            // The whole sub-tree is merged at once, and the child is not searched further, which
            // would add the same guns again.
            destination.AddGroup(*subTree);
            continue;
        }
        if (nested || !unit->IsHQ())
            continue;
        ScenTask* missionTask = nullptr;
        if (!FireSupportMissionTaskOf(*unit, missionTask))
            break;
        CollectArtillerySubGroups(missionTask, *subTree, false, destination);
    }
    (void)task;
}

void CollectDirectNonInfantryHQs(const ScenForceGroup& group, std::vector<CPodPtr<ScenRealForce>>& out)
{
    for (const ScenForceNode* child : group.CollectChildren()) {
        ScenRealForce* unit = child->GetForce();
        if (unit == nullptr || !unit->IsOnMap())
            continue;
        const EstabForce* estab = unit->GetEstab();
        // A unit recovering from a rout is left out just like one still routing.
        const std::int32_t rout = unit->GetRoutStatus();
        if (estab != nullptr && estab->GetRole() == kEstabRoleHQ && estab->GetArm() != kFireSupportInfantryClass &&
            rout != kScenRoutRouting && rout != kScenRoutRoutRecovery)
            out.emplace_back(unit);
    }
}
