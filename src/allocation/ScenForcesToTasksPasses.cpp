// The forces-to-tasks allocation's assignment passes: where the commander,
// the headquarters with their bases and artillery, the bridging engineers,
// the forces already in place and the Line units go; the spread by need;
// the taking of forces for unmet criteria; the rebalancing of headquarters.

#include "allocation/ScenForcesToTasksAllocation.h"

#include "allocation/AllocationForceProfile.h"
#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenFTTSuitability.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPDuration.h"
#include "foundation/Random.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
// Forces in place join a task regardless of its coverage this long after
// the start.
constexpr std::uint32_t kFTTEarlyMinutes = 30;
// A force in place counts for a task whose nearest enemy is within the
// task's radius and this much more.
constexpr std::int32_t kFTTInPlaceEnemyMargin = 1000;
// A force is taken for a task's criterion only this near the task's lead.
constexpr std::int32_t kFTTTakeDistance = 5000;
// The nearest engineers are sought within this.
constexpr std::int32_t kFTTBridgingSearch = 99999;
// Line units fill their tasks in stages: the first sweep of PreAssignLineUnits stops at this share
// of a task's need.
constexpr CPodFloat kFTTPassFirstShare = CPodFloat(0.8);
// Added to the share on each later sweep and capped at 1: sweep 0 gives 0.8, sweep 1 gives 0.9,
// sweep 2 gives 1.0, and sweep 3 would give 1.1 but is held at 1.
constexpr CPodFloat kFTTPassShareStep = CPodFloat(0.1);

// Null counts as not feasible, so callers can pass the result of a lookup straight in without
// testing it first.
bool FTTFeasible(const ScenSuitability* suitability)
{
    return suitability != nullptr && suitability->IsFeasible();
}

// Gives null both for a null suitability and for a requirement of another kind; the scans skip the
// entry in either case.
ScenFTTAllocationRequirement* FTTRequirementOf(const ScenSuitability* suitability)
{
    return suitability != nullptr ? dynamic_cast<ScenFTTAllocationRequirement*>(suitability->GetRequirement())
                                  : nullptr;
}

// A null force yields 0, the same as a force without engineers, so callers that must tell the two
// apart test for null first.
std::int32_t FTTEngineering(const ScenRealForce* force)
{
    return force != nullptr ? AllocationForceProfile::Of(*force).engineering : 0;
}

bool FTTIsHQAtLeast(const ScenRealForce* force, std::int32_t size)
{
    return force != nullptr && force->IsHQOfSizeOrLarger(size);
}

// Assigns the resource at the position of a list the scan walks; whether it
// left that position (a refused move would otherwise be tried forever).
bool FTTAssignAt(ScenAllocation& allocation, const ScenAllocation::ResourceList& list, std::size_t position,
                 ScenAllocationRequirement& requirement)
{
    // Taken before the call, because the list is a live reference and Assign can shift its
    // entries. With A, B, C and position 1, placing B leaves A, C; slot 1 then holds C and the
    // result is true, so the caller must look at the same position again instead of advancing.
    ScenAllocationResource* resource = list[position];
    allocation.Assign(*resource, requirement);
    return position >= list.size() || list[position] != resource;
}
} // namespace

// ----- Pre-assignment -----

void ScenForcesToTasksAllocation::Reserve(const ScenRealForce* force)
{
    // A force without a free resource, or one already locked or reserved, is passed over silently,
    // so overlapping calls for the same force add it once.
    ScenAllocationResource* resource = FindFreeResource(force);
    if (resource != nullptr && !resource->IsLocked() && !IsReserved(*resource))
        AddReservedResource(resource);
}

// Looks one level down. Deeper bases and artillery are reached because PreAssign calls this for
// each headquarters it finds in the free list.
void ScenForcesToTasksAllocation::ReserveSubordinates(ScenRealForce& force)
{
    for (const CPodIDPtr<ScenRealForce>& reference : force.GetSubordinates()) {
        const ScenRealForce* subordinate = reference.Get();
        // A stored reference may resolve to nothing, so each one is tested before use.
        if (subordinate == nullptr)
            continue;
        const AllocationForceProfile profile = AllocationForceProfile::Of(*subordinate);
        if (profile.IsBase() || (profile.IsSupportArtillery() && profile.canBombard))
            Reserve(subordinate);
    }
}

void ScenForcesToTasksAllocation::PreAssign()
{
    // With a single requirement there is nothing to choose between, so no force is reserved or
    // placed here and the forces are left to the later passes.
    if (GetRequirements().size() == 1) {
        SortFreeResourcesByParent();
        return;
    }
    ScenRealForce* commander = GetCommander();
    const bool commanderIsHQ = commander != nullptr && commander->IsHQ();
    if (!commanderIsHQ)
        SortFreeResourcesByParent();

    // The commander goes to the first task that asks for it and that it may take.
    ScenAllocationResource* commanderResource = commander != nullptr ? FindFreeResource(commander) : nullptr;
    // A commander placed before the run must not be reserved as well, or PlaceReserved would try
    // to place it again; its subordinates are still reserved below.
    const bool commanderPreAllocated = commander != nullptr && FindPreAllocatedResource(commander) != nullptr;
    bool commanderPlaced = false;
    if (commanderResource != nullptr) {
        for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements()) {
            if (!requirement->WantsCommander() ||
                !FTTFeasible(commanderResource->FindSuitability(requirement)))
                continue;
            Assign(*commanderResource, *requirement);
            // Assign may be refused, so success is read from whether the resource has left the
            // free list. The search ends after this one attempt either way.
            commanderPlaced = !IsFree(*commanderResource);
            break;
        }
    }

    // Headquarters and their bases and bombarding artillery are held back
    // for Allocate, which sends them after their superiors.
    if (commanderPlaced && commanderIsHQ)
        ReserveSubordinates(*commander);
    // This refers to the live free list. Reserved resources stay in it, which is why the later
    // scans test IsReserved and why this index loop can reserve entries as it goes.
    const ResourceList& free = GetFreeResources();
    for (std::size_t i = 0; i < free.size(); ++i) {
        ScenAllocationResource* resource = free[i];
        ScenRealForce* force = resource->GetForce();
        if (force == nullptr || !force->IsHQ())
            continue;
        const bool skipCommander = force == commander && (commanderPlaced || commanderPreAllocated);
        if (!resource->IsLocked() && !IsReserved(*resource) && !skipCommander)
            AddReservedResource(resource);
        // Runs even when the headquarters itself was locked or skipped, so that its bases and
        // artillery are still kept out of the passes that follow.
        ReserveSubordinates(*force);
    }

    // Must follow the last reservation, since the needs are recomputed without the reserved power.
    // With a group power of 100, 20 of it reserved and a need of 0.25, the required power is 20
    // instead of 25.
    UpdateNeedsAfterReservation();
    // Engineers are placed first and on their own terms: the in-place and Line passes skip any
    // force with engineering, and the taking of forces at the end of this method leaves them where
    // they are.
    PreAssignBridging();
    if (!IsAttackMission())
        PreAssignInPlace();
    SortFreeResourcesByParent();
    PreAssignLineUnits();
    SortRequirementsByNeed();
    // Taking comes after the Line units are placed, because it moves forces that other tasks
    // already hold. At this stage it is limited to Line criteria; FinishAllocation repeats it for
    // the rest.
    for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
        TakeForCriteria(*requirement, true, true);
    SortFreeResourcesByParent();
}

void ScenForcesToTasksAllocation::TakeForCriteria(ScenFTTAllocationRequirement& requirement, bool lineOnly,
                                                  bool withoutEngineers)
{
    // The list may grow or shrink as forces move: read it afresh each time.
    for (std::int32_t i = 0; i < requirement.GetCriteriaCount(); ++i) {
        // Each round moves at most one force, so the loop goes on until the criterion is met or no
        // other task can spare a force for it.
        while (i < requirement.GetCriteriaCount()) {
            // Copied by value, since moving a force can change the list and a reference into it
            // might no longer be valid.
            const AllocationCriterion criterion = requirement.GetCriteria()[static_cast<std::size_t>(i)];
            // Leaves the inner loop only; the outer one goes on to the next criterion.
            if (lineOnly && criterion.code != AllocationCriterion::kCodeLine)
                break;
            if (requirement.IsCriterionMet(criterion) || !TakeForCriterion(requirement, criterion, withoutEngineers))
                break;
        }
    }
}

void ScenForcesToTasksAllocation::PreAssignInPlace()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // True up to and including 30 minutes after the start, and false without a current scenario,
    // in which case the coverage test below applies.
    const bool early = scenario != nullptr && scenario->GetCurrentTime() <=
                                                  scenario->GetStartTime() + FPDuration::FromMinutes(kFTTEarlyMinutes);
    const ResourceList& free = GetFreeResources();
    for (std::size_t position = 0; position < free.size();) {
        ScenAllocationResource* resource = free[position];
        const ScenRealForce* force = resource->GetForce();
        if (force == nullptr || resource->IsLocked() || IsReserved(*resource) || FTTEngineering(force) != 0) {
            ++position;
            continue;
        }
        FTTRequirementList candidates;
        for (const ScenSuitability* s : resource->GetSuitabilities()) {
            const auto* suitability = dynamic_cast<const ScenFTTSuitability*>(s);
            ScenFTTAllocationRequirement* requirement = FTTRequirementOf(s);
            if (suitability == nullptr || requirement == nullptr || !suitability->IsFeasible() ||
                !suitability->IsConnected())
                continue;
            // The force must stand within the task's own radius to count as in place.
            if (force->GetLocation().IsFartherThan(requirement->GetLocation(), requirement->GetTaskRadius()))
                continue;
            // For a radius of 500 the limit is 1500: a task whose nearest enemy is at 1500
            // qualifies, one at 1501 does not.
            if (requirement->GetTaskRadius() + kFTTInPlaceEnemyMargin < requirement->GetEnemyDistance())
                continue;
            if (early || requirement->GetCoverage() < requirement->GetNeed())
                candidates.push_back(requirement);
        }
        if (candidates.empty()) {
            ++position;
            continue;
        }
        // When several tasks qualify, one is drawn at random without regard to score, so runs can
        // differ. The argument is the highest index wanted: three candidates pass 2.
        ScenFTTAllocationRequirement* chosen =
            candidates.size() == 1 ? candidates.front()
                                   : candidates[static_cast<std::size_t>(
                                         RandomInt(static_cast<int>(candidates.size()) - 1))];
        // The position advances only when the force stayed; after a successful move the next force
        // has slid into this slot.
        if (!FTTAssignAt(*this, free, position, *chosen))
            ++position;
    }
}

// Gives each bridging task at most one force per pass, so at most three in all. The first pass
// brings engineers with bridges, the second engineers without, and the third whichever kind is
// still free. For a minimum of 3 and forces of engineering 1 each, the sum goes 1, 2, 3 over the
// passes.
void ScenForcesToTasksAllocation::PreAssignBridging()
{
    enum class Pass
    {
        WithBridges,
        WithoutBridges,
        Any
    };
    for (const Pass pass : {Pass::WithBridges, Pass::WithoutBridges, Pass::Any}) {
        for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements()) {
            if (!requirement->IsBridgingTask())
                continue;
            const std::int32_t engineering = requirement->GetEngineeringSum();
            const std::int32_t bridges = requirement->GetBridgesSum();
            const AllocationCriterion* building = requirement->FindCriterion(AllocationCriterion::kCodeBridgeBuilding);
            // Without a bridge-building criterion the minimum is 0, so the second and third passes
            // ask for nothing more.
            const std::int32_t minimum = building != nullptr ? building->minimum : 0;
            // The first pass serves a task that lacks engineers or bridges. The later ones serve a
            // task that has bridges but whose engineering is short of the minimum, so a task the
            // first pass could not give bridges gets no further engineers here.
            const bool wanted = pass == Pass::WithBridges ? engineering == 0 || bridges == 0
                                                          : bridges != 0 && engineering < minimum;
            if (!wanted)
                continue;
            ScenAllocationResource* nearest = nullptr;
            // The comparison below is strict: a force at this distance or beyond is not taken, and
            // of two equally near forces the one earlier in the free list wins.
            std::int32_t best = kFTTBridgingSearch;
            for (ScenAllocationResource* resource : GetFreeResources()) {
                const ScenRealForce* force = resource->GetForce();
                if (force == nullptr || resource->IsLocked() || IsReserved(*resource) || FTTEngineering(force) == 0)
                    continue;
                if ((pass == Pass::WithBridges && force->GetBridgeCount() == 0) ||
                    (pass == Pass::WithoutBridges && force->GetBridgeCount() != 0))
                    continue;
                if (!FTTFeasible(resource->FindSuitability(requirement)))
                    continue;
                const std::int32_t distance = force->GetLocation().DistanceTo(requirement->GetLocation());
                if (distance < best) {
                    best = distance;
                    nearest = resource;
                }
            }
            // Assigned after the scan has ended, because Assign changes the free list that the
            // loop above walks.
            if (nearest != nullptr)
                Assign(*nearest, *requirement);
        }
    }
}

// Offers each Line unit its choices by rank: its first choice in sweep 0, its second in sweep 1,
// and so on, with as many sweeps as there are requirements. Raising the limit from sweep to sweep
// keeps the popular tasks from filling up before units with other preferences have been looked at.
void ScenForcesToTasksAllocation::PreAssignLineUnits()
{
    const auto sweeps = static_cast<std::int32_t>(GetRequirements().size());
    const ResourceList& free = GetFreeResources();
    for (std::int32_t sweep = 0; sweep < sweeps && !free.empty(); ++sweep) {
        const CPodFloat factor = std::min(CPodFloat(1), kFTTPassFirstShare + kFTTPassShareStep * sweep);
        for (std::size_t position = 0; position < free.size();) {
            ScenAllocationResource* resource = free[position];
            const ScenRealForce* force = resource->GetForce();
            const bool line = force != nullptr && AllocationForceProfile::Of(*force).IsLine();
            if (!line || resource->IsLocked() || IsReserved(*resource) || FTTEngineering(force) != 0) {
                ++position;
                continue;
            }
            const ScenSuitability* choice = resource->GetSuitability(sweep);
            ScenAllocationRequirement* requirement = FTTFeasible(choice) ? choice->GetRequirement() : nullptr;
            // Coverage is tested before the unit is added, so the last unit may carry a task past
            // the limit. With a need of 0.5, units are accepted while coverage is below 0.4 in
            // sweep 0, 0.45 in sweep 1 and 0.5 from sweep 2 on.
            if (requirement != nullptr && requirement->GetCoverage() < requirement->GetNeed() * factor &&
                FTTAssignAt(*this, free, position, *requirement))
                continue;
            ++position;
        }
        // Walks a copy of the list, so a change to the requirements' order during Review does not
        // disturb the loop.
        for (ScenAllocationRequirement* requirement : RequirementList(GetRequirements()))
            requirement->Review();
    }
}

// ----- Before allocating -----

void ScenForcesToTasksAllocation::BeforeAllocate()
{
    if (IsAttackMission()) {
        // The flag decides whether Allocate and FinishAllocation finish the bridging tasks and
        // whether AssignToReachableTasks runs; an Attack or Probe mission goes without all of
        // these and without the sweeps below.
        SetTaskFinishFlag(false);
        return;
    }
    SetTaskFinishFlag(true);
    // Must come before the sweeps, because they accept feasible choices only and this makes more
    // tasks feasible.
    RelaxReachability();
    SortFreeResourcesByParent();
    const auto sweeps = static_cast<std::int32_t>(GetRequirements().size());
    const ResourceList& free = GetFreeResources();
    std::size_t reservedSeen = 0;
    // Stops once only reserved forces remain, as the sweeps never place those: with 5 free
    // resources, all 5 seen as reserved, the test 5 > 5 fails. The count starts at 0 so that the
    // first sweep runs.
    for (std::int32_t sweep = 0; sweep < sweeps && !free.empty() && free.size() > reservedSeen; ++sweep) {
        reservedSeen = 0;
        for (std::size_t position = 0; position < free.size();) {
            ScenAllocationResource* resource = free[position];
            if (IsReserved(*resource)) {
                ++reservedSeen;
                ++position;
                continue;
            }
            const ScenSuitability* choice = resource->GetSuitability(sweep);
            ScenAllocationRequirement* requirement =
                !resource->IsLocked() && FTTFeasible(choice) ? choice->GetRequirement() : nullptr;
            // Works by rank as PreAssignLineUnits does, but takes forces of any kind, engineers
            // included, and allows the full need from the first sweep.
            if (requirement != nullptr && requirement->GetCoverage() < requirement->GetNeed() &&
                FTTAssignAt(*this, free, position, *requirement))
                continue;
            ++position;
        }
        for (ScenAllocationRequirement* requirement : RequirementList(GetRequirements()))
            requirement->Review();
    }
    for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
        requirement->FinishBridging(false);
}

// ----- Allocate -----

void ScenForcesToTasksAllocation::SortRequirementsByShortfall()
{
    // The sort values are read once per requirement, so they cannot change in the middle of the
    // sort and are not computed again in each comparison.
    struct Key
    {
        ScenAllocationRequirement* requirement;
        CPodFloat remaining;
        std::int32_t id;
    };
    RequirementList& list = GetMutableRequirements();
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (ScenAllocationRequirement* requirement : list) {
        const auto* task = dynamic_cast<const ScenFTTAllocationRequirement*>(requirement);
        // A requirement of another kind counts as having no remaining power.
        keys.push_back({requirement, task != nullptr ? task->GetRemainingPower() : CPodFloat(),
                        requirement->GetObjectID()});
    }
    // std::sort does not keep the order of equal elements, so the ID settles ties and makes the
    // result repeatable. Remaining powers 40 (ID 7), 10 (ID 3) and 40 (ID 9) come out as IDs 9, 7,
    // 3.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.remaining != b.remaining ? a.remaining > b.remaining : a.id > b.id;
    });
    for (std::size_t i = 0; i < keys.size(); ++i)
        list[i] = keys[i].requirement;
}

// Reorders the caller's list and leaves the allocation's own order alone. TakeForCriterion relies
// on this, since it is called while the requirements are being worked through by need.
void ScenForcesToTasksAllocation::SortRequirementsByDistance(FTTRequirementList& list,
                                                             const FPPoint<std::int32_t>& point)
{
    struct Key
    {
        ScenFTTAllocationRequirement* requirement;
        std::int32_t distance;
        std::int32_t id;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (ScenFTTAllocationRequirement* requirement : list)
        keys.push_back({requirement, requirement->GetLocation().DistanceTo(point), requirement->GetObjectID()});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.id < b.id;
    });
    for (std::size_t i = 0; i < keys.size(); ++i)
        list[i] = keys[i].requirement;
}

void ScenForcesToTasksAllocation::Allocate()
{
    // Reserved forces are part of the free list, so an empty list means there are none of those to
    // place either, and only the headquarters already assigned can still be improved.
    if (GetFreeResources().empty()) {
        RebalanceHeadquarters();
        return;
    }
    SortRequirementsByShortfall();
    const ResourceList& free = GetFreeResources();
    // The loop runs over a copy, in the order of greatest shortfall, so the neediest tasks choose
    // first.
    for (ScenAllocationRequirement* requirement : RequirementList(GetRequirements())) {
        if (free.empty())
            break;
        if (!(requirement->GetCoverage() < requirement->GetNeed()))
            continue;
        // Sorted afresh for each requirement, because the order of the free forces depends on the
        // task they are wanted for.
        SortFreeResourcesForRequirement(*requirement);
        for (std::size_t position = 0; position < free.size() && requirement->GetCoverage() < requirement->GetNeed();) {
            ScenAllocationResource* resource = free[position];
            if (!resource->IsLocked() && !IsReserved(*resource) &&
                FTTFeasible(resource->FindSuitability(requirement)) &&
                FTTAssignAt(*this, free, position, *requirement))
                continue;
            ++position;
        }
    }

    // The reserved forces are about to be placed, so the needs go back to the full group power:
    // with 100 and a need of 0.25, the required power returns from a reduced 20 to 25.
    UpdateNeeds();
    SortReservedResources();
    // Looked up before PlaceReserved, which may place the commander and take it off the free list.
    // It is null when the commander was placed earlier, and then matches no entry below.
    ScenAllocationResource* commanderResource = FindFreeResource(GetCommander());
    PlaceReserved();

    // The commander and the big headquarters still held back go to their
    // first choice.
    const ResourceList& reserved = GetReservedResources();
    for (std::size_t position = 0; position < reserved.size();) {
        ScenAllocationResource* resource = reserved[position];
        const bool leader = resource == commanderResource || FTTIsHQAtLeast(resource->GetForce(), kEstabSizeDivision);
        const ScenSuitability* first = resource->GetSuitability(0);
        // IsFree guards against placing a force again that already has a task. Other reserved
        // forces that found no place are left for the finishing passes.
        if (leader && IsFree(*resource) && FTTFeasible(first) && first->GetRequirement() != nullptr &&
            FTTAssignAt(*this, reserved, position, *first->GetRequirement()))
            continue;
        ++position;
    }

    // Waits until the reserved headquarters are placed, so that a task with two equal leaders or
    // none can be seen.
    RebalanceHeadquarters();
    if (GetTaskFinishFlag()) {
        for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
            requirement->FinishBridging(false);
    }
    for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
        requirement->FinishLineRole(false);
}

// Chooses by kind of force. A base joins its superior's task, a headquarters below division joins
// the task holding most of its own forces, and the others join an on-map superior of battalion
// size or larger, or else draw among the tasks by weight. Whatever finds no task this way tries
// its first choice.
void ScenForcesToTasksAllocation::PlaceReserved()
{
    ScenRealForce* commander = GetCommander();
    const std::int32_t commanderSize = ScenAllocationResource::GetSizeClass(commander);
    const ResourceList& reserved = GetReservedResources();
    for (std::size_t position = 0; position < reserved.size();) {
        ScenAllocationResource* resource = reserved[position];
        ScenRealForce* force = resource->GetForce();
        if (force == nullptr) {
            ++position;
            continue;
        }
        const AllocationForceProfile profile = AllocationForceProfile::Of(*force);
        const bool big = force->IsHQOfSizeOrLarger(kEstabSizeDivision);
        ScenRealForce* superior = force->GetSuperior();
        std::int32_t size = kEstabSizeCompany;
        bool onMap = false;
        // Without a superior the commander stands in for it, but onMap stays false, so the force
        // takes the weighted draw below even if the commander is large. The commander itself keeps
        // a null superior.
        if (superior != nullptr) {
            size = ScenAllocationResource::GetSizeClass(superior);
            onMap = superior->IsOnMap();
        } else if (force != commander) {
            superior = commander;
            size = commanderSize;
        }

        ScenAllocationRequirement* chosen = nullptr;
        FTTRequirementList candidates;
        std::int32_t best = 0;
        for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements()) {
            if (profile.IsBase()) {
                // A base follows its superior, whether or not it suits the task.
                if (superior != nullptr && requirement->HasAssignedForce(superior)) {
                    chosen = requirement;
                    break;
                }
                continue;
            }
            if (!FTTFeasible(resource->FindSuitability(requirement)))
                continue;
            if (profile.IsHQ()) {
                // The task with the most forces under this headquarters wins, and equals are kept
                // for a draw: counts of 2, 3 and 3 leave the second and third tasks. The commander
                // and headquarters of division size or larger collect no candidates and so go to
                // their first choice.
                const std::int32_t n = requirement->CountForcesUnder(force, false, 1);
                if (n != 0 && force != commander && !big) {
                    if (n > best) {
                        best = n;
                        candidates.assign(1, requirement);
                    } else if (n == best) {
                        candidates.push_back(requirement);
                    }
                }
                continue;
            }
            if (superior == nullptr)
                continue;
            const bool superiorHere = requirement->HasAssignedForce(superior);
            if (size < kEstabSizeBattalion || !onMap) {
                // Up to division size the count goes two levels below the superior, above it one.
                // Up to brigade size only subordinate headquarters are counted; above it, forces
                // in general.
                const std::int32_t levels = size <= kEstabSizeDivision ? 2 : 1;
                const std::int32_t weight = size > kEstabSizeBrigade
                                                ? requirement->CountForcesUnder(superior, false, levels)
                                                : requirement->CountSubordinateHeadquarters(superior, levels);
                const std::int32_t times = superiorHere ? weight + 2 : weight;
                // A task is entered once per point of weight, so the draw below favours it in
                // proportion. With weight 1 plus 2 for the superior's presence, one task gets 3
                // entries; another with weight 2 gets 2, and the first is drawn 3 times in 5. The
                // lower bound of 0 keeps a negative count from turning into a huge unsigned one.
                candidates.insert(candidates.end(), static_cast<std::size_t>(std::max(0, times)), requirement);
            }
            if (size >= kEstabSizeBattalion && onMap && superiorHere) {
                chosen = requirement;
                break;
            }
        }
        if (chosen == nullptr) {
            if (candidates.size() == 1) {
                chosen = candidates.front();
            } else if (candidates.size() > 1) {
                chosen = candidates[static_cast<std::size_t>(RandomInt(static_cast<int>(candidates.size()) - 1))];
            } else {
                // Reached when no task has a tie to the force. Unlike a base's place with its
                // superior, this choice must be feasible.
                const ScenSuitability* first = resource->GetSuitability(0);
                if (FTTFeasible(first))
                    chosen = first->GetRequirement();
            }
        }
        if (chosen != nullptr && FTTAssignAt(*this, reserved, position, *chosen))
            continue;
        ++position;
    }
}

// ----- Finishing -----

void ScenForcesToTasksAllocation::FinishAllocation()
{
    SortRequirementsByNeed();
    for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
        TakeForCriteria(*requirement, false, false);
    if (GetTaskFinishFlag()) {
        for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
            requirement->FinishBridging(true);
        AssignToReachableTasks();
    }
    for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
        requirement->FinishLineRole(true);
    AssignSupportUnits();
}

// Tells TakeForCriterion in which order to offer the donor's forces: true sorts them by the
// donor's own scores, false by their scores for the needy task.
bool ScenForcesToTasksAllocation::KeepsDonorOrder(const ScenFTTAllocationRequirement& donor,
                                                  const ScenFTTAllocationRequirement& needy)
{
    const bool donorNear = donor.IsEnemyNear();
    const bool needyNear = needy.IsEnemyNear();
    // Needs a donor with at least two forces: 2 against 3 is fewer, but 0 against 1 does not
    // count.
    const bool fewerThanDonor = needy.GetAssignedCount() < donor.GetAssignedCount() && donor.GetAssignedCount() > 1;
    // A needier task gets the say when the donor has no enemy near, or when both have one and the
    // needy task holds fewer forces.
    if (needy.GetNeed() > donor.GetNeed()) {
        if (!donorNear)
            return false;
        return !(needyNear && fewerThanDonor);
    }
    // With equal or lower need, the donor keeps its order unless the needy task has an enemy near
    // and the donor either has none or holds more forces.
    if (needyNear)
        return donorNear && !fewerThanDonor;
    return true;
}

// Moves at most one force and returns true as soon as it has, so the caller can test the criterion
// again. Donors are tried from the nearest outward, and false means that none could spare a
// suitable force.
bool ScenForcesToTasksAllocation::TakeForCriterion(ScenFTTAllocationRequirement& needy,
                                                   const AllocationCriterion& criterion, bool withoutEngineers)
{
    FTTRequirementList donors = GetTaskRequirements();
    SortRequirementsByDistance(donors, needy.GetLocation());
    // May be null, in which case the distance limit below does not apply.
    const ScenRealForce* lead = needy.GetSeniorForce();
    for (ScenFTTAllocationRequirement* donor : donors) {
        if (donor == &needy)
            continue;
        const std::int32_t meeting = donor->CountForcesMeeting(criterion);
        // A donor must hold more matching forces than its own target: with a target of 2, a donor
        // with 2 is passed over and one with 3 may give one up.
        if (meeting == 0 || donor->GetCriterionTarget(criterion.code) >= meeting)
            continue;
        if (KeepsDonorOrder(*donor, needy))
            donor->SortResourcesBySizeThenScore();
        else
            donor->SortResourcesBySizeThenScoreFor(needy);
        const bool bothBridging = donor->IsBridgingTask() && needy.IsBridgingTask();
        for (ScenAllocationResource* resource : ResourceList(donor->GetAssigned())) {
            ScenRealForce* force = resource->GetForce();
            if (force == nullptr)
                continue;
            const AllocationForceProfile profile = AllocationForceProfile::Of(*force);
            if (withoutEngineers && profile.engineering != 0)
                continue;
            if (resource->IsLocked() || donor->IsTiedToParent(*force) || profile.IsBase())
                continue;
            if (force->IsHQOfSize(kEstabSizeBattalion)) {
                const std::int32_t h = donor->CountForcesUnder(force, true, 1);
                // A battalion headquarters stays where more than one of its counted forces is.
                // With exactly one it may leave only if the needy task already holds another of
                // them; with none it is free to go.
                if (h > 1 || (h == 1 && needy.CountForcesUnder(force, true, 1) == 0))
                    continue;
            }
            // A brigade or larger headquarters stays while it has more than one subordinate
            // headquarters at the donor.
            if (force->IsHQOfSizeOrLarger(kEstabSizeBrigade) && donor->CountSubordinateHeadquarters(force, 1) > 1)
                continue;
            if (lead != nullptr && force->GetLocation().IsFartherThan(lead->GetLocation(), kFTTTakeDistance))
                continue;
            if (!FTTFeasible(resource->FindSuitability(&needy)) || !needy.ForceMeetsCriterion(profile, criterion))
                continue;
            bool taken = donor->IsSurplus(*force);
            if (!taken && bothBridging && profile.engineering != 0 && profile.bridges != 0) {
                // Engineers that are not surplus may still go between bridging tasks if the needy
                // one has neither engineering nor bridges and the donor keeps some of both. A
                // donor with engineering 3 and bridges 2 can give a force with 1 and 1, leaving 2
                // and 1, but not one with 2 bridges, which would leave none.
                taken = needy.GetEngineeringSum() == 0 && donor->GetEngineeringSum() - profile.engineering > 0 &&
                        needy.GetBridgesSum() == 0 && donor->GetBridgesSum() - profile.bridges > 0;
            }
            if (taken) {
                Reassign(*resource, *donor, needy, false);
                return true;
            }
        }
    }
    return false;
}

void ScenForcesToTasksAllocation::RebalanceHeadquarters()
{
    for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements()) {
        if (requirement->GetAssigned().empty())
            continue;
        requirement->MarkSubordinateHeadquarters();
        // Puts the task's leader at the front and the candidates for moving behind it; the scan
        // below depends on this order.
        requirement->SortResourcesForLead();
        const ScenRealForce* lead = requirement->GetAssigned().front()->GetForce();
        if (lead == nullptr || !lead->IsHQ())
            continue;
        const std::int32_t leadSize = ScenAllocationResource::GetSizeClass(lead);
        const ResourceList& assigned = requirement->GetAssigned();
        for (std::size_t position = 1; position < assigned.size();) {
            ScenAllocationResource* resource = assigned[position];
            ScenRealForce* force = resource->GetForce();
            if (resource->IsLocked()) {
                ++position;
                continue;
            }
            // Ends the scan instead of skipping, because headquarters of the lead's size are
            // expected directly behind the lead.
            if (force == nullptr || !force->IsHQOfSize(leadSize))
                break;
            const std::int32_t lines = requirement->CountForcesUnder(force, true, 1);
            if (lines > 1)
                break;
            resource->SortSuitabilities();
            bool moved = false;
            for (const ScenSuitability* s : ScenAllocationResource::SuitabilityList(resource->GetSuitabilities())) {
                ScenFTTAllocationRequirement* other = FTTRequirementOf(s);
                if (other == nullptr || other == requirement || other->GetAssigned().empty() || !s->IsFeasible())
                    continue;
                // A headquarters with one counted force here moves only to a task that also has
                // one of its forces, so it does not end up with none.
                if (lines == 1 && other->CountForcesUnder(force, true, 1) == 0)
                    continue;
                // The other task's list must be sorted before its front entry can be read as its
                // leader. It is a different requirement, so the list being scanned here is
                // unaffected.
                other->MarkSubordinateHeadquarters();
                other->SortResourcesForLead();
                const ScenRealForce* otherLead = other->GetAssigned().front()->GetForce();
                const bool otherLedByHQ = otherLead != nullptr && otherLead->IsHQ();
                // The headquarters may go to a task led by no headquarters or by one of a larger
                // size: a battalion headquarters can join a brigade's, but not another
                // battalion's, which would only shift the duplicate.
                if (otherLedByHQ && !(ScenAllocationResource::GetSizeClass(force) <
                                      ScenAllocationResource::GetSizeClass(otherLead)))
                    continue;
                requirement->RemoveResource(resource);
                Reassign(*resource, *requirement, *other, true);
                moved = true;
                break;
            }
            // After a move the next force has slid into this position, so the index advances only
            // when nothing moved.
            if (!moved)
                ++position;
        }
    }
}

void ScenForcesToTasksAllocation::AssignSupportUnits()
{
    const ResourceList& free = GetFreeResources();
    for (std::size_t position = 0; position < free.size();) {
        ScenAllocationResource* resource = free[position];
        ScenRealForce* force = resource->GetForce();
        // There is no IsReserved test, so headquarters and artillery that Allocate could not place
        // get another chance here. Line units are left free.
        if (force == nullptr || resource->IsLocked() || AllocationForceProfile::Of(*force).IsLine()) {
            ++position;
            continue;
        }
        resource->SortSuitabilities();
        ScenFTTAllocationRequirement* target = nullptr;
        for (const ScenSuitability* s : resource->GetSuitabilities()) {
            const auto* suitability = dynamic_cast<const ScenFTTSuitability*>(s);
            ScenFTTAllocationRequirement* requirement = FTTRequirementOf(s);
            if (suitability == nullptr || requirement == nullptr || !suitability->IsFeasible())
                continue;
            // A task that wants Line units and still lacks them gets no support from this pass.
            if (requirement->HasCriterion(AllocationCriterion::kCodeLine, AllocationCriterion::kWanted) &&
                !requirement->IsLineCriterionMet())
                continue;
            // The second network counts only if the bridging at the task is provided for or the
            // force can build bridges itself; otherwise it could not get there.
            const bool reaches =
                suitability->IsConnected() ||
                (suitability->IsConnectedByVariant2() &&
                 ((requirement->IsBridgingTask() && requirement->AreBridgingCriteriaMet()) ||
                  force->CanConstructBridges()));
            if (reaches) {
                target = requirement;
                break;
            }
        }
        if (target != nullptr && FTTAssignAt(*this, free, position, *target))
            continue;
        ++position;
    }
}

// Places any unlocked force left over, Line units included, at the best-scored task it can reach,
// whether or not that task's need is already covered.
void ScenForcesToTasksAllocation::AssignToReachableTasks()
{
    const ResourceList& free = GetFreeResources();
    for (std::size_t position = 0; position < free.size();) {
        ScenAllocationResource* resource = free[position];
        if (resource->IsLocked()) {
            ++position;
            continue;
        }
        resource->SortSuitabilities();
        ScenFTTAllocationRequirement* target = nullptr;
        for (const ScenSuitability* s : resource->GetSuitabilities()) {
            const auto* suitability = dynamic_cast<const ScenFTTSuitability*>(s);
            ScenFTTAllocationRequirement* requirement = FTTRequirementOf(s);
            if (suitability == nullptr || requirement == nullptr || !suitability->IsFeasible())
                continue;
            const bool bridging = requirement->IsBridgingTask();
            const bool bridged = bridging && requirement->AreBridgingCriteriaMet();
            // An ordinary task must be connected directly. A bridging task needs its criteria met
            // first, and then either network will do; a link over the second network alone never
            // opens an ordinary task.
            if ((suitability->IsConnected() && (!bridging || bridged)) ||
                (suitability->IsConnectedByVariant2() && bridged)) {
                target = requirement;
                break;
            }
        }
        if (target != nullptr && FTTAssignAt(*this, free, position, *target))
            continue;
        ++position;
    }
}
