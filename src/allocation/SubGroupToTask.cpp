/*
 * Shares a mission's sub-groups among the records of its plan tasks, and tests and makes single
 * takings for formation slots. With several records, support units are placed first, a delay then
 * sets its rearguard and blocks, and three passes hand out the rest: one sub-group per record,
 * more for records short of their score, then the leftovers. The steps are linked by the allocated
 * state and lead count kept on the sub-groups: a taking updates them and the suitability tests
 * read them before the next one, so the order of the steps decides the result.
 */
#include "allocation/SubGroupToTask.h"

#include "allocation/PlanningSortOrders.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/ForceRequirement.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// A sub-group's working state while the plan's tasks share it out.
constexpr std::int32_t kSubGroupFree = 0;
constexpr std::int32_t kSubGroupLeading = 1;
constexpr std::int32_t kSubGroupMerged = 2;
// The plan role of a task that only breaks contact.
constexpr std::int32_t kPlanTaskSoakOff = 10;
// A head more broken than retreating does not take a task.
constexpr std::int32_t kSubGroupMaxRoutStatus = 1;

// A missing force or missing estab reads as Line, so a caller for whom an empty sub-group matters
// has to test the head itself.
std::int32_t RoleOf(const ScenRealForce* force)
{
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetRole() : kEstabRoleLine;
}

// Falls back to infantry in the same way, which keeps a force without an estab out of the
// artillery and logistics cases.
std::int32_t ArmOf(const ScenRealForce* force)
{
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetArm() : kEstabArmInfantry;
}

// A group without a head yields null rather than empty values, so callers treat null as "has none
// of these units".
const ScenForceGroupValues* ValuesOf(ScenForceGroup* group)
{
    return group != nullptr && group->HasHead() ? group->GetValues(false) : nullptr;
}

// After a group took a sub-group: the sub-group whose head now heads the
// group leads it (one lead more when the head changed); every other the
// group holds is merged, and the one that led before loses that lead.
void NoteLeadersAndMerged(const ScenForceGroup& group, const ScenRealForce* before,
                          const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups)
{
    // The group must already hold the newcomer here, while before is the head the caller read
    // ahead of adding it; the comparison of the two shows whether the lead changed hands.
    const ScenRealForce* after = group.GetHead();
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
        ScenSubForceGroup* other = entry.Get();
        if (other == nullptr)
            continue;
        const ScenRealForce* head = other->GetHead();
        // Example: A leads the group and a sub-group headed by B joins and becomes head. B's
        // sub-group turns leading with its count going from 0 to 1, and A's turns merged with its
        // count going from 1 to 0. Had A stayed head, A's count would not move and B's sub-group
        // would just be merged.
        if (head != nullptr && head == after) {
            other->SetAllocated(kSubGroupLeading);
            if (after != before)
                other->SetLeadCount(other->GetLeadCount() + 1);
        } else if (head != nullptr && group.ContainsForce(head)) {
            other->SetAllocated(kSubGroupMerged);
            if (before != nullptr && before == head)
                other->SetLeadCount(other->GetLeadCount() - 1);
        }
    }
}

// The plan role of a mission's reserve.
constexpr std::int32_t kPlanTaskReserve = 5;
// A sub-group no record wants scores this or less.
constexpr CPodFloat kSubGroupExcludedScore = CPodFloat(-99);

bool IsAttackMission(std::int32_t type)
{
    return type == TaskType::kProbe || type == TaskType::kAttack;
}

bool IsHoldingTaskType(std::int32_t type)
{
    return type == TaskType::kDefend || type == TaskType::kSecure || type == TaskType::kSecureCrossing ||
           type == TaskType::kDenyCrossing;
}

// Bases, logistic support and engineers that carry bridges.
bool IsSupportSubGroup(const ScenSubForceGroup& subGroup)
{
    const ScenRealForce* head = subGroup.GetHead();
    if (head == nullptr)
        return false;
    // A bridging engineer counts only with both a scaled bridging count and a bridge count above
    // zero; one without the other leaves it an ordinary sub-group.
    const std::int32_t role = RoleOf(head);
    return role == kEstabRoleBase || (role == kEstabRoleSupport && ArmOf(head) == kEstabArmLogistics) ||
           (head->GetScaledBridgingCount() > 0 && head->GetBridgeCount() > 0);
}

bool AnyFree(const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups)
{
    return std::any_of(subGroups.begin(), subGroups.end(), [](const CPodPtr<ScenSubForceGroup>& entry) {
        return entry.Get() != nullptr && entry->GetAllocated() == kSubGroupFree;
    });
}

void SortForRecord(std::vector<CPodPtr<ScenSubForceGroup>>& subGroups, const PlanAssessmentRecord& record)
{
    // The sort is stable and works on the shared list, so sub-groups that suit this record equally
    // keep the order left by the sort for the record before.
    if (subGroups.size() > 1)
        std::stable_sort(subGroups.begin(), subGroups.end(), CompareSubGroupsBySuitability(record));
}

// Takes the sub-group and refreshes its standing towards the records.
void Give(PlanAssessmentRecord& record, ScenSubForceGroup& subGroup,
          const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups)
{
    AssignSubGroupToTask(record, subGroup, subGroups);
    subGroup.ReassessCandidates();
}

bool HasLeader(const PlanAssessmentRecord* record)
{
    return record != nullptr && record->group.Get() != nullptr && record->group->HasHead();
}

// The plan role of a delay's blocking position.
constexpr std::int32_t kPlanTaskBlocking = 18;

// Line units that are neither routing nor out of fuel: what holds a block.
bool HasSteadyLineUnits(const ScenForceGroupValues* values)
{
    // Two separate counts are tested, so the steady unit and the fuelled unit need not be the same
    // one.
    return values != nullptr && values->lineNotRoutedCount != 0 && values->lineFitCount != 0;
}

bool HasPopulatedValues(ScenForceGroup& group)
{
    const ScenForceGroupValues* values = ValuesOf(&group);
    return values != nullptr && values->IsPopulated();
}

// The rearguard source of a delay: the one headquarters sub-group with
// values, when the mission's group has no Line unit of its own but has
// subordinate headquarters; none when two such sub-groups compete.
ScenSubForceGroup* FindRearguardSource(ScenForceGroup& main, std::int32_t lineChildren,
                                       const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups)
{
    // Main having Line children rules a rearguard source out at once, because the mission's group
    // can then supply its own Line units.
    const ScenForceGroupValues* values = ValuesOf(&main);
    if (lineChildren != 0 || values == nullptr || values->subordinateHQCount == 0)
        return nullptr;
    ScenSubForceGroup* source = nullptr;
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
        ScenSubForceGroup* subGroup = entry.Get();
        if (subGroup == nullptr || RoleOf(subGroup->GetHead()) != kEstabRoleHQ || !HasPopulatedValues(*subGroup))
            continue;
        // A second candidate makes the choice ambiguous, so the search gives up instead of keeping
        // the first.
        if (source != nullptr)
            return nullptr;
        source = subGroup;
    }
    return source;
}

// The first sub-group with steady Line units that the blocking record
// accepts in a first pass takes the block.
void FillBlockingRecord(PlanAssessmentRecord& record, std::vector<CPodPtr<ScenSubForceGroup>>& subGroups)
{
    SortForRecord(subGroups, record);
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
        ScenSubForceGroup* subGroup = entry.Get();
        if (subGroup != nullptr && HasSteadyLineUnits(ValuesOf(subGroup)) &&
            IsSubGroupSuitableForTask(record, *subGroup, true, false)) {
            // The return follows the first taking because a block gets one sub-group here; the
            // walk is in suitability order, so that is the best one accepted.
            Give(record, *subGroup, subGroups);
            return;
        }
    }
}
} // namespace

// Works on the mission's group, the source sub-group and the shared list together. It can append
// to the list, so a caller must not hold iterators or references into it across this call.
void DistributeDelaySubGroups(std::vector<PlanAssessmentRecord>& records,
                              std::vector<CPodPtr<ScenSubForceGroup>>& subGroups, const PlanAssessmentRecord& mission)
{
    ScenForceGroup* main = mission.group.Get();
    if (main == nullptr || !main->HasHead())
        return;
    std::int32_t lineChildren = 0;
    std::int32_t hqChildren = 0;
    // The two counts steer the rearguard: a Line child prevents one, and more than one
    // headquarters child decides where a single Line unit goes.
    for (const ScenForceNode* child : main->CollectChildren()) {
        const std::int32_t role = RoleOf(child->GetForce());
        lineChildren += role == kEstabRoleLine ? 1 : 0;
        hqChildren += role == kEstabRoleHQ ? 1 : 0;
    }
    ScenSubForceGroup* source = FindRearguardSource(*main, lineChildren, subGroups);

    PlanAssessmentRecord* firstBlocking = nullptr;
    PlanAssessmentRecord* secondBlocking = nullptr;
    bool filled = false;
    bool firstFilled = false;
    bool secondFilled = false;
    for (PlanAssessmentRecord& record : records) {
        const ScenTask* task = record.task.Get();
        if (task == nullptr || task->GetPlanTaskType() != kPlanTaskBlocking)
            continue;
        // Once one block is held, every later block counts as held too.
        filled = filled || (HasLeader(&record) && HasSteadyLineUnits(ValuesOf(record.group.Get())));
        // Only the first and the last blocking record are remembered. With blocks B1, B2 and B3 of
        // which B2 is already held, firstFilled stays false, B3 replaces B2 as the second and
        // inherits the held flag, and so only B1 gets filled below.
        if (firstBlocking == nullptr) {
            firstBlocking = &record;
            firstFilled = filled;
        } else {
            secondBlocking = &record;
            secondFilled = filled;
        }
    }

    if (source != nullptr) {
        CPodPtr<ScenSubForceGroup> taken(new ScenSubForceGroup());
        bool newSubGroup = false;
        const ScenForceGroupValues* sourceValues = ValuesOf(source);
        // The source's own make-up picks the kind of rearguard: with subordinate headquarters a
        // whole branch splits off, without them a single Line unit does.
        if (sourceValues != nullptr && sourceValues->subordinateHQCount != 0) {
            // A subordinate headquarters with its forces becomes a group of its own.
            for (const ScenForceNode* child : source->CollectChildren()) {
                ScenRealForce* force = child->GetForce();
                if (RoleOf(force) != kEstabRoleHQ)
                    continue;
                // An earlier child may have been extracted and turned down for lack of values, so
                // each try starts from an emptied group.
                taken->Clear();
                source->ExtractSubGroup(force, *taken);
                if (HasPopulatedValues(*taken)) {
                    // The branch leaves the source only after its values proved populated; then
                    // the source's candidate standing is refreshed, because it was worked out with
                    // those forces still in it.
                    source->RemoveGroup(*taken);
                    source->ReassessCandidates();
                    newSubGroup = true;
                    // The source has just changed while the loop walks children collected before
                    // that, so the walk ends here.
                    break;
                }
            }
        } else {
            // The first Line unit leaves the headquarters as a rearguard.
            for (const ScenForceNode* child : source->CollectChildren()) {
                ScenRealForce* force = child->GetForce();
                if (RoleOf(force) == kEstabRoleLine) {
                    // A group rooted at this one force serves as the argument for RemoveGroup and
                    // for the AddGroup that follows.
                    taken->SetRootForce(force);
                    source->RemoveGroup(*taken);
                    source->ReassessCandidates();
                    break;
                }
            }
            // With a second headquarters in the mission's group the Line unit is placed under
            // another headquarters sub-group; with one or none it returns to the mission's group
            // and no new sub-group is listed.
            if (hqChildren > 1) {
                for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
                    ScenSubForceGroup* other = entry.Get();
                    if (other == nullptr || other == source || RoleOf(other->GetHead()) != kEstabRoleHQ)
                        continue;
                    other->AddGroup(*taken);
                    other->ReassessCandidates();
                    newSubGroup = true;
                    break;
                }
            } else {
                main->AddGroup(*taken);
            }
        }
        // A group of nothing is not worth a sub-group: nothing could take it.
        if (newSubGroup && taken->HasHead()) {
            // This sub-group joins the list late, so its amounts and its standing towards the
            // records have to be worked out here before the later passes sort and score it.
            taken->ComputeCategoryAmounts();
            subGroups.push_back(taken);
            taken->ReassessCandidates();
        }
    }

    // The first block is filled before the last one. The sub-group it takes is then leading or
    // merged, which a first pass refuses, so the second block cannot take the same one.
    if (firstBlocking != nullptr && !firstFilled)
        FillBlockingRecord(*firstBlocking, subGroups);
    if (secondBlocking != nullptr && !secondFilled)
        FillBlockingRecord(*secondBlocking, subGroups);
}

// Runs in a fixed order: special record, support pool, delay step, then the three passes. Each
// step sees the states and strengths the earlier ones left behind.
void DistributeSubGroupsToTasks(std::vector<PlanAssessmentRecord>& records,
                                std::vector<CPodPtr<ScenSubForceGroup>>& subGroups,
                                const PlanAssessmentRecord& mission, std::int32_t missionType, bool hqLed)
{
    ScenForceGroup* main = mission.group.Get();
    ScenRealForce* head = main != nullptr ? main->GetHead() : nullptr;
    if (records.empty())
        return;
    // With a single record there is nothing to share, so the group is copied as a whole and the
    // sub-groups' states and lead counts stay as they were.
    if (records.size() == 1) {
        if (main != nullptr && records.front().group.Get() != nullptr)
            main->CopyTo(*records.front().group);
        return;
    }
    // These are pointers into records, so that vector must not be resized while the passes run.
    // Sorting pointers leaves the caller's record order untouched.
    std::vector<PlanAssessmentRecord*> sorted;
    for (PlanAssessmentRecord& record : records)
        sorted.push_back(&record);
    std::stable_sort(sorted.begin(), sorted.end(), ComparePlanRecordsByScore());
    PlanAssessmentRecord* defaultRecord = sorted.front();

    PlanAssessmentRecord* special = nullptr;
    // The loop has no early exit, so a later match replaces an earlier one. For a secure mission
    // whose sorted tasks are defend, move, secure, the secure task ends up special.
    for (PlanAssessmentRecord* record : sorted) {
        const ScenTask* task = record->task.Get();
        if (task == nullptr)
            continue;
        if ((IsAttackMission(missionType) || missionType == TaskType::kDelay) &&
            task->GetPlanTaskType() == kPlanTaskReserve)
            special = record;
        else if (missionType == TaskType::kSecure && IsHoldingTaskType(task->GetType()))
            special = record;
    }
    // Without a special record its share goes to the default one.
    PlanAssessmentRecord* supportRecord = special != nullptr ? special : defaultRecord;

    // The pool is rooted at the mission's head, so the record that receives it gets that force
    // along with the pooled sub-groups, even when no sub-group was pooled.
    CPodPtr<ScenSubForceGroup> support(new ScenSubForceGroup());
    support->SetRootForce(head);
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
        ScenSubForceGroup* subGroup = entry.Get();
        if (subGroup == nullptr || !IsSupportSubGroup(*subGroup))
            continue;
        const bool isBase = RoleOf(subGroup->GetHead()) == kEstabRoleBase;
        // A delay, or a probe or attack not led by headquarters, hands support straight to the
        // support record. A secure mission pools just its bases, and its logistic and bridging
        // sub-groups stay free for the passes below.
        if (missionType == TaskType::kDelay || (IsAttackMission(missionType) && !hqLed)) {
            AssignSubGroupToTask(*supportRecord, *subGroup, subGroups);
        } else if ((IsAttackMission(missionType) && hqLed) || isBase) {
            support->AddGroup(*subGroup);
            // Adding to the pool does not touch the state, so it is set by hand; left free, the
            // sub-group could be handed out a second time as a leftover.
            subGroup->SetAllocated(kSubGroupMerged);
        }
    }
    // Example: a delay headed by a Line unit and not led by headquarters gives the pool to the
    // default record, while the same delay under a headquarters head gives it to the special one.
    const bool toSpecial = hqLed || missionType == TaskType::kSecure ||
                           (missionType == TaskType::kDelay && RoleOf(head) == kEstabRoleHQ);
    AssignSubGroupToTask(toSpecial ? *supportRecord : *defaultRecord, *support, subGroups);
    // Placed after the pool, so the test for an already held block sees the groups as the support
    // step left them.
    if (missionType == TaskType::kDelay)
        DistributeDelaySubGroups(records, subGroups, mission);

    // First-pass rules bar sub-groups that already lead and heads senior to the record's leader.
    // They are lifted when headquarters lead and for secure missions, so one sub-group may then
    // head several records.
    const bool first = !(hqLed || missionType == TaskType::kSecure);
    // Each record gets at most one sub-group here, best record first, so that a strong record
    // cannot drain the list before the others have had a turn.
    for (PlanAssessmentRecord* record : sorted) {
        SortForRecord(subGroups, *record);
        for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
            if (entry.Get() != nullptr && IsSubGroupSuitableForTask(*record, *entry, first, hqLed)) {
                Give(*record, *entry, subGroups);
                break;
            }
        }
    }

    if (AnyFree(subGroups)) {
        for (PlanAssessmentRecord* record : sorted) {
            // The comparison is strict: a record with score 10 and assigned strength 10 still
            // takes another sub-group and stops once its strength is above 10.
            if (record->assignedStrength > record->score)
                continue;
            SortForRecord(subGroups, *record);
            // The walk uses a snapshot of the sorted order, but its entries point to the same
            // sub-groups, so states changed by one taking are seen when the next entry is tested.
            const std::vector<CPodPtr<ScenSubForceGroup>> order = subGroups;
            for (const CPodPtr<ScenSubForceGroup>& entry : order) {
                // Checked again before each entry, because every taking recomputes the record's
                // strength.
                if (record->assignedStrength > record->score)
                    break;
                // First-pass rules always apply here, so this pass hands out free sub-groups and
                // does not give a leading one a second task.
                if (entry.Get() != nullptr && IsSubGroupSuitableForTask(*record, *entry, true, hqLed))
                    Give(*record, *entry, subGroups);
            }
        }
    }

    if (!AnyFree(subGroups))
        return;
    const std::vector<CPodPtr<ScenSubForceGroup>> order = subGroups;
    for (const CPodPtr<ScenSubForceGroup>& entry : order) {
        ScenSubForceGroup* subGroup = entry.Get();
        // The state is read at each step instead of being filtered beforehand, since an earlier
        // taking in this loop can change it.
        if (subGroup == nullptr || subGroup->GetAllocated() != kSubGroupFree)
            continue;
        PlanAssessmentRecord* chosen = nullptr;
        // The last record that accepts wins, which is the lowest ranked one. If records A, B and C
        // are sorted in that order and A and C accept, C is chosen. A candidate score of exactly
        // -99 is excluded.
        for (PlanAssessmentRecord* record : sorted)
            if (record->task.Get() != nullptr && subGroup->GetCandidateScore(record) > kSubGroupExcludedScore &&
                IsSubGroupSuitableForTask(*record, *subGroup, false, hqLed))
                chosen = record;
        // The default record takes the sub-group without a suitability test, so that a sub-group
        // refused everywhere still gets a place.
        PlanAssessmentRecord* target = chosen != nullptr ? chosen : defaultRecord;
        // Keeps a second headquarters from joining a record that already has a leader; it goes to
        // the support record, which is the default one when there is no special record.
        if (hqLed && RoleOf(subGroup->GetHead()) == kEstabRoleHQ && HasLeader(target))
            target = supportRecord;
        Give(*target, *subGroup, subGroups);
    }
}

void AssignSubGroupToTask(PlanAssessmentRecord& record, ScenSubForceGroup& subGroup,
                          const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups)
{
    ScenForceGroup* group = record.group.Get();
    if (group == nullptr)
        return;
    // Must be read before AddGroup, which can put a new head on the group; afterwards the change
    // of lead could no longer be detected.
    const ScenRealForce* before = group->GetHead();
    group->AddGroup(subGroup);
    // Strength is measured on the whole group after the taking rather than summed up, so it also
    // covers forces that were in the group beforehand.
    record.assignedStrength = ScenSubForceGroup::GetAvailableStrength(*group);
    const ScenForceGroupValues* values = ValuesOf(group);
    // This flag is what later lets a record that needs Line units accept sub-groups without them.
    record.hasLineUnits = values != nullptr && values->HasLineForces();
    NoteLeadersAndMerged(*group, before, subGroups);
}

// A run of refusals: state first, then the head's condition, then what the record and its task ask
// for. It changes neither state nor counts, so it can be asked repeatedly before a taking.
bool IsSubGroupSuitableForTask(const PlanAssessmentRecord& record, ScenSubForceGroup& subGroup, bool firstPass,
                               bool hqLed)
{
    const ScenRealForce* head = subGroup.GetHead();
    const ScenForceGroup* group = record.group.Get();
    const ScenRealForce* leader = group != nullptr ? group->GetHead() : nullptr;
    const ScenTask* task = record.task.Get();
    const std::int32_t taskType = task != nullptr ? task->GetType() : -1;
    const std::int32_t state = subGroup.GetAllocated();
    // A merged sub-group's forces already serve under another head, so no pass may hand them out
    // again.
    if (state == kSubGroupMerged)
        return false;
    const std::int32_t role = RoleOf(head);
    if (state == kSubGroupLeading) {
        if (firstPass || head == nullptr)
            return false;
        const ScenForceGroupValues* values = ValuesOf(&subGroup);
        // The number of manoeuvre forces caps how many records a sub-group can lead. With 6
        // forces, 2 of them support and 1 a base, 3 remain: lead counts 1 and 2 may still take
        // another record, 3 may not. Missing values give 0 and so refuse.
        const std::int32_t manoeuvre = values != nullptr ? values->forceCount - values->supportCount -
                                                               values->baseCount - values->staticCount
                                                         : 0;
        if (subGroup.GetLeadCount() >= manoeuvre)
            return false;
        if (leader != nullptr && RoleOf(leader) == kEstabRoleHQ && role == kEstabRoleHQ)
            return false;
        // Under a headquarters lead, a sub-group that already leads may double up only on a task
        // that breaks contact.
        if (hqLed && (task == nullptr || task->GetPlanTaskType() != kPlanTaskSoakOff))
            return false;
        // A leading sub-group is brought in to take over the lead, so it must outrank the leader
        // the record has.
        if (leader != nullptr && !head->IsSeniorTo(leader))
            return false;
    }
    if (head == nullptr)
        return false;
    // In the first pass a newcomer joins under the existing leader; a senior head would displace
    // it and change the lead counts.
    if (firstPass && leader != nullptr && head->IsSeniorTo(leader))
        return false;
    if (!head->IsOnMap() || head->GetRoutStatus() > kSubGroupMaxRoutStatus || role == kEstabRoleStatic ||
        role == kEstabRoleBase)
        return false;
    const ScenForceGroupValues* values = ValuesOf(&subGroup);
    if (record.artilleryOnly && (values == nullptr || !values->allArtillery))
        return false;
    // One sub-group with Line units is enough: once the record has them, later ones are not held
    // to this.
    if (record.needsLineUnits && !record.hasLineUnits && (values == nullptr || !values->HasLineForces()))
        return false;
    // Without a leader the newcomer would head the group, which is why guns in the support role
    // are refused here yet accepted once somebody else leads.
    if (leader == nullptr && ArmOf(head) == kEstabArmArtillery && role == kEstabRoleSupport &&
        taskType != TaskType::kBombard && taskType != TaskType::kOnCallSupport)
        return false;
    // The first sub-group in must be a headquarters and the later ones must not be, which leaves
    // such a record with a single headquarters sub-group at its head.
    if (hqLed && (taskType == TaskType::kAttack || taskType == TaskType::kProbe) &&
        ((leader == nullptr && role != kEstabRoleHQ) || (leader != nullptr && role == kEstabRoleHQ)))
        return false;
    if (taskType == TaskType::kAssault && head->GetBridgeCount() > 0)
        return false;
    // A head exactly at the limit is still accepted, and a record without a task has no location
    // to measure from, so the limit is skipped.
    if (record.maxDistance != ForceRequirement::kNoDistanceLimit && task != nullptr &&
        head->GetLocation().DistanceTo(task->GetLocation()) > record.maxDistance)
        return false;
    return true;
}

// Counterpart of the record's taking for a slot, sharing the same update of leads and merged
// states.
void AssignSubGroupToFormationSlot(ScenFormationSlot& slot, ScenSubForceGroup& subGroup,
                                   const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups)
{
    ScenForceGroup* group = slot.group.Get();
    if (group == nullptr)
        return;
    const ScenRealForce* before = group->GetHead();
    group->AddGroup(subGroup);
    // The amounts are running sums, unlike a record's recomputed strength, so assigning the same
    // sub-group twice would count it twice.
    for (auto& [category, amount] : slot.amounts)
        amount += subGroup.GetCategoryAmount(category);
    NoteLeadersAndMerged(*group, before, subGroups);
}

// Unlike the test for a task, this accepts only a free sub-group: one that already leads elsewhere
// cannot fill a slot as well.
bool IsSubGroupSuitableForSlot(const ScenFormationSlot& slot, ScenSubForceGroup& subGroup,
                               std::int32_t routTolerance)
{
    constexpr std::int32_t kRetreating = 2;
    constexpr std::int32_t kRouting = 3;
    constexpr std::int32_t kRoutRecovery = 5;
    constexpr std::int32_t kFirstFillerRole = 7;
    const ScenRealForce* head = subGroup.GetHead();
    if (head == nullptr)
        return false;
    const std::int32_t rout = head->GetRoutStatus();
    bool acceptable = false;
    // Example: a head with rout status 2 fails tolerance 0 but passes 1 and 2, and one with status
    // 5 passes only 2. Any other tolerance leaves acceptable false and refuses the sub-group.
    switch (routTolerance) {
    case 0:
        acceptable = rout != kRetreating && rout != kRouting && rout != kRoutRecovery;
        break;
    case 1:
        acceptable = rout != kRouting && rout != kRoutRecovery;
        break;
    case 2:
        acceptable = true;
        break;
    default:
        break;
    }
    const std::int32_t role = RoleOf(head);
    if (!head->IsOnMap() || subGroup.GetAllocated() != kSubGroupFree || !acceptable || role == kEstabRoleStatic ||
        role == kEstabRoleBase)
        return false;
    if (slot.allocationFlagA && (ArmOf(head) != kEstabArmArtillery || !head->CanBombard()))
        return false;
    const EstabForce* estab = head->GetEstab();
    // A head without an estab has no target class to object to and passes.
    if (!slot.allocationFlagB && estab != nullptr && estab->GetTargetClass() == kEstabTargetHard)
        return false;
    const ScenForceGroupValues* values = ValuesOf(&subGroup);
    // A sub-group with Line units, or a slot that does not ask for them, skips this block; the
    // rest need somebody to serve under or the Line Support exception.
    if ((values == nullptr || !values->HasLineForces()) && slot.isSubGroup) {
        const ScenForceGroupValues* slotValues = ValuesOf(slot.group.Get());
        const bool slotHasLeaders = slotValues != nullptr && slotValues->HasLineOrHQForces();
        const ScenForceGroup* parentGroup = slot.parent != nullptr ? slot.parent->group.Get() : nullptr;
        const ScenRealForce* parentHead = parentGroup != nullptr ? parentGroup->GetHead() : nullptr;
        // A slot without a parent, or whose parent group has no head yet, does not get the
        // exception, so the order in which slots are filled can matter.
        const bool lineSupportMayLead = role == kEstabRoleLineSupport && parentHead != nullptr &&
                                        RoleOf(parentHead) != kEstabRoleLine && routTolerance != 0;
        if (!slotHasLeaders && !lineSupportMayLead)
            return false;
    }
    // Example: a Support head is refused for slot index 6 and accepted for index 7.
    if (role == kEstabRoleSupport && slot.index < kFirstFillerRole)
        return false;
    return true;
}
