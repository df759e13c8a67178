// The order in which a formation's forces march, who follows whom, and the
// questions the movement, route and task code ask about the column.

#include "forcegroups/ScenForceFormation.h"

#include "forcegroups/SeedVectorOfUnitsFunction.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenSideIntel.h"
#include "foundation/GridLoc.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <vector>

namespace
{
// These types keep no march order: BuildMarchOrder still sorts their sub-groups, but empties the
// list of forces and takes back the follow links it wrote earlier.
bool HasNoMarchOrder(std::int32_t type)
{
    return type == kScenFormationMob || type == kScenFormationInSitu || type == kScenFormationUnspecified ||
           type == kScenFormationNone;
}

// Where a role stands among the first four rules of the order: Advance,
// Main, Rear and Left Guard in that order, everything else after them.
std::int32_t LeadingRank(std::int32_t role)
{
    switch (role) {
    case ScenFormationSubGroup::kRoleAdvanceGuard: return 0;
    case ScenFormationSubGroup::kRoleMainGuard: return 1;
    case ScenFormationSubGroup::kRoleRearGuard: return 2;
    case ScenFormationSubGroup::kRoleLeftGuard: return 3;
    default: return 4;
    }
}
} // namespace

// A leading sub-group marches ahead of the force of the formation's own task, and all others are
// trailing. The Rear Guard trails even though its role may count as a main one.
bool ScenForceFormation::IsLeadingSubGroup(const ScenFormationSubGroup& subGroup) noexcept
{
    return subGroup.IsMainRole(false) && subGroup.GetRole() != ScenFormationSubGroup::kRoleRearGuard;
}

// Compares by one rule after another, and the first that tells the two apart decides: leading
// rank, main roles before others, then the role pairs that depend on the formation type, or the
// distance for other roles, and last the object ID. BuildMarchOrder sorts with it, and the
// neighbour questions further down rely on the order it leaves in m_subGroups.
bool ScenForceFormation::MarchesBefore(const ScenFormationSubGroup& a, const ScenFormationSubGroup& b,
                                       std::int32_t type)
{
    const std::int32_t roleA = a.GetRole();
    const std::int32_t roleB = b.GetRole();
    const std::int32_t rankA = LeadingRank(roleA);
    const std::int32_t rankB = LeadingRank(roleB);
    if (rankA != rankB)
        return rankA < rankB;
    const bool mainA = a.IsMainRole(false);
    const bool mainB = b.IsMainRole(false);
    if (mainA != mainB)
        return mainA;
    if (mainA) {
        const bool inSituA = roleA == ScenFormationSubGroup::kRoleInSituGuard;
        const bool inSituB = roleB == ScenFormationSubGroup::kRoleInSituGuard;
        // Among main roles of equal rank the In Situ Guard comes last: when only b is one, a goes
        // first.
        if (inSituA != inSituB)
            return inSituB;
        // Gives 1 when a holds the first role and b the second, -1 for the reverse, and 0 for any
        // other pair, which leaves the decision to the object ID.
        const auto centreRight = [&](std::int32_t first, std::int32_t second) -> std::int32_t {
            if (roleA == first && roleB == second)
                return 1;
            if (roleA == second && roleB == first)
                return -1;
            return 0;
        };
        std::int32_t verdict = 0;
        // A Vee or Square puts the Right Guard before the Centre Guard and a Line does the
        // opposite. Other types have no rule for the pair.
        if (type == kScenFormationVee || type == kScenFormationSquare)
            verdict = centreRight(ScenFormationSubGroup::kRoleRightGuard, ScenFormationSubGroup::kRoleCentreGuard);
        else if (type == kScenFormationLine)
            verdict = centreRight(ScenFormationSubGroup::kRoleCentreGuard, ScenFormationSubGroup::kRoleRightGuard);
        if (verdict != 0)
            return verdict > 0;
    } else if (a.GetDistance() != b.GetDistance()) {
        // Sub-groups without a main role march nearest first, so one at distance 200 goes before
        // one at 500.
        return a.GetDistance() < b.GetDistance();
    }
    // The ID settles ties. std::sort does not keep the order of equal elements, so without it two
    // alike sub-groups could change places between rebuilds. Comparing a sub-group with itself
    // gives false, as the sort requires.
    return a.GetObjectID() < b.GetObjectID();
}

// Null when the formation has no task or the task has no mission plan. The methods below pass a
// question on to the super-formation only when this gives a task.
ScenTask* ScenForceFormation::GetBossTask() const
{
    const ScenTask* task = GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    return plan != nullptr ? plan->GetBossTask() : nullptr;
}

// Goes from the formation's task to the sub-group that task stands in, and from there to the
// formation owning that sub-group. Null at the top of the nesting, which ends the upward recursion
// in GetForceAhead, HasForceAhead and IsColumnHead.
ScenForceFormation* ScenForceFormation::GetSuperFormation() const
{
    const ScenTask* task = GetTask();
    const ScenFormationSubGroup* subGroup = task != nullptr ? task->GetFormationSubGroup() : nullptr;
    ScenForceFormation* super = subGroup != nullptr ? subGroup->GetFormation() : nullptr;
    // A formation never passes a question to itself.
    return super != this ? super : nullptr;
}

// Takes the march order as it was before a rebuild. With A, B, C, the link of B is cleared only
// while it still points to A, so a link written since by another formation survives. An empty
// list, as from a formation that was not single file, changes nothing.
void ScenForceFormation::ClearUnitsAhead(const std::vector<ScenRealForce*>& previous)
{
    for (std::size_t i = 0; i < previous.size(); ++i) {
        ScenRealForce* force = previous[i];
        if (force == nullptr)
            continue;
        // Only the link this formation wrote goes: the force before it, or,
        // for the first, whatever the super-formation gave it.
        if (i == 0 || force->GetUnitAhead() == previous[i - 1])
            force->SetUnitAhead(nullptr);
    }
}

// Works in a fixed order: remember the old chain, sort the sub-groups, gather their forces with
// the formation's own force between leading and trailing ones, decide whether the result is a
// single file, and only then rewrite the follow links.
void ScenForceFormation::BuildMarchOrder()
{
    // Must be copied before m_marchOrder and m_singleFile change, as it is the only record of
    // which links the last build wrote. Only a single file writes links, so otherwise it stays
    // empty. An entry whose force is gone is kept as null.
    std::vector<ScenRealForce*> previous;
    if (m_singleFile)
        for (const CPodIDPtr<ScenRealForce>& entry : m_marchOrder)
            previous.push_back(entry.Get());

    // References that no longer lead to a sub-group are left out. The sizes then differ, so the
    // comparison below fails and m_subGroups is rebuilt without them.
    std::vector<ScenFormationSubGroup*> sorted;
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : m_subGroups)
        if (ScenFormationSubGroup* subGroup = entry.Get())
            sorted.push_back(subGroup);
    const std::int32_t type = m_type;
    std::sort(sorted.begin(), sorted.end(), [type](const ScenFormationSubGroup* a, const ScenFormationSubGroup* b) {
        return MarchesBefore(*a, *b, type);
    });
    // A list already in order (every rebuild of an unchanged formation) is
    // kept as it stands rather than made again reference by reference.
    const bool inOrder = sorted.size() == m_subGroups.size() &&
                         std::equal(sorted.begin(), sorted.end(), m_subGroups.begin(),
                                    [](const ScenFormationSubGroup* a, const CPodIDPtr<ScenFormationSubGroup>& b) {
                                        return b == a;
                                    });
    if (!inOrder) {
        m_subGroups.clear();
        for (ScenFormationSubGroup* subGroup : sorted)
            m_subGroups.emplace_back(subGroup);
    }
    MarkModified();

    if (HasNoMarchOrder(m_type)) {
        m_marchOrder.clear();
        ClearUnitsAhead(previous);
        return;
    }

    // The force of the formation's own task may be missing, in which case append drops it and the
    // column consists of the sub-groups alone.
    const ScenTask* ownTask = GetTask();
    ScenRealForce* head = ownTask != nullptr ? ownTask->GetForce() : nullptr;
    // The order is gathered first: a rebuild usually finds the same forces
    // in the same order, and then keeps the references it holds.
    std::vector<ScenRealForce*> order;
    const auto append = [&order](ScenRealForce* force) {
        if (force != nullptr)
            order.push_back(force);
    };
    bool headAdded = false;
    // Stays true only while each sub-group gives a definite sequence, either its head alone or the
    // march order of a single-file sub-formation. One sub-group seeded as a plain list of units
    // makes the whole formation not single file.
    bool allEntries = true;
    for (ScenFormationSubGroup* subGroup : sorted) {
        ScenRealForce* subHead = subGroup->GetHead();
        const ScenTask* task = subHead != nullptr ? subHead->GetTask() : nullptr;
        const ScenFormationSubGroup* taskSubGroup = task != nullptr ? task->GetFormationSubGroup() : nullptr;
        // The formation's own force goes in once, just before the first trailing sub-group. If
        // Advance and Main Guard count as main roles, Advance, Main, Rear becomes Advance, Main,
        // own force, Rear.
        if (!headAdded && !IsLeadingSubGroup(*subGroup)) {
            append(head);
            headAdded = true;
        }
        const ScenForceGroup* taskGroup = task != nullptr ? task->GetForceGroup() : nullptr;
        // A head whose task has an empty force group, and whose task stands in a sub-group of this
        // formation, marches for itself, so it is added as a single entry.
        const bool standsAlone = taskGroup != nullptr && taskGroup->IsEmpty() && taskSubGroup != nullptr &&
                                 taskSubGroup->GetFormation() == this;
        if (subGroup->IsEmpty() || standsAlone) {
            append(subHead);
            continue;
        }
        const ScenForceFormation* subFormation = task != nullptr ? task->GetForceFormation() : nullptr;
        const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
        // A nested single file is spliced in as it was last built, so the sub-formation has to be
        // built before this one for its forces to be current. The test against this keeps the
        // formation from adding its own old order to the new one.
        if (subFormation != nullptr && subFormation != this && taskSubGroup == subGroup && plan != nullptr &&
            plan->GetBossTask() != nullptr && subFormation->IsSingleFile()) {
            for (const CPodIDPtr<ScenRealForce>& entry : subFormation->m_marchOrder)
                append(entry.Get());
            continue;
        }
        // The seeding hands over only forces that can be read.
        SeedVectorOfUnits(*subGroup, order);
        allEntries = false;
    }
    // Reached when no sub-group trails. The own force then closes the column, and with no
    // sub-groups at all it is the whole column.
    if (!headAdded)
        append(head);
    const bool sameOrder = order.size() == m_marchOrder.size() &&
                           std::equal(order.begin(), order.end(), m_marchOrder.begin(),
                                      [](const ScenRealForce* a, const CPodIDPtr<ScenRealForce>& b) { return b == a; });
    if (!sameOrder) {
        m_marchOrder.clear();
        m_marchOrder.reserve(order.size());
        for (ScenRealForce* force : order)
            m_marchOrder.emplace_back(force);
    }
    // Set before the links are written, because GetForceAhead and HasForceAhead choose their way
    // of answering by this flag.
    SetSingleFile(allEntries);

    // A formation that has stopped being a single file takes its old links back and writes no new
    // ones.
    if (!m_singleFile) {
        ClearUnitsAhead(previous);
        return;
    }
    // Forces that left the chain follow nothing any more.
    std::vector<ScenRealForce*> dropped;
    // Needs the new m_marchOrder in place. If A, B, C becomes A, C, then B is found missing and
    // loses its link here, while C is linked to A in the loop below.
    for (std::size_t i = 0; i < previous.size(); ++i)
        if (!IsInMarchOrder(previous[i]))
            dropped.push_back(previous[i]);
    for (ScenRealForce* force : dropped)
        if (force != nullptr)
            force->SetUnitAhead(nullptr);

    const ScenForceFormation* super = GetBossTask() != nullptr ? GetSuperFormation() : nullptr;
    ScenRealForce* ahead = nullptr;
    for (const CPodIDPtr<ScenRealForce>& entry : m_marchOrder) {
        ScenRealForce* force = entry.Get();
        if (force == nullptr)
            continue;
        // True only for the first force that can be read, since ahead is set from then on. What
        // that force follows is decided by the super-formation, or it follows nothing at the top.
        // Entries that give no force are skipped, so the next one follows the last force actually
        // seen.
        if (ahead == nullptr && super != nullptr)
            ahead = super->GetForceAhead(force);
        force->SetUnitAhead(ahead);
        ahead = force;
    }
}

// In a single file the answer is the entry before the force, and for the first entry it comes from
// the super-formation. Elsewhere only the force of the formation's own task gets an answer. A
// force ahead that is off the map gives null, without looking further forward.
ScenRealForce* ScenForceFormation::GetForceAhead(ScenRealForce* force) const
{
    if (force == nullptr)
        return nullptr;
    const std::int32_t index = m_singleFile ? GetMarchOrderIndex(force) : -1;
    if (index > 0) {
        ScenRealForce* ahead = m_marchOrder[static_cast<std::size_t>(index) - 1].Get();
        return ahead != nullptr && ahead->IsOnMap() ? ahead : nullptr;
    }
    if (index < 0) {
        const ScenTask* task = GetTask();
        if (task == nullptr || task->GetForce() != force)
            return nullptr;
        // Not a single file, or the force is not in its order: the own force follows the tail of
        // the last leading sub-group. Where there is none, the question goes up to the
        // super-formation.
        if (const ScenFormationSubGroup* leading = GetLastLeadingSubGroup()) {
            ScenRealForce* tail = leading->GetTailForce();
            return tail != nullptr && tail->IsOnMap() ? tail : nullptr;
        }
    }
    const ScenForceFormation* super = GetBossTask() != nullptr ? GetSuperFormation() : nullptr;
    return super != nullptr ? super->GetForceAhead(force) : nullptr;
}

// Covers more cases than GetForceAhead: in a formation that is not single file, a member of the
// second sub-group gets true here, although GetForceAhead can name no force for it unless it is
// the formation's own.
bool ScenForceFormation::HasForceAhead(ScenRealForce* force) const
{
    if (force == nullptr)
        return false;
    const auto askSuper = [this, force]() {
        const ScenForceFormation* super = GetBossTask() != nullptr ? GetSuperFormation() : nullptr;
        return super != nullptr && super->HasForceAhead(force);
    };
    // A force outside a single file's march order is answered as in a
    // formation that is not single file.
    const std::int32_t index = m_singleFile ? GetMarchOrderIndex(force) : -1;
    if (index > 0) {
        const ScenRealForce* ahead = m_marchOrder[static_cast<std::size_t>(index) - 1].Get();
        return ahead != nullptr && ahead->IsOnMap();
    }
    if (index == 0)
        return askSuper();
    // A force in no sub-group, such as the formation's own, has something ahead if a leading
    // sub-group exists or the super-formation says so.
    const ScenFormationSubGroup* subGroup = FindSubGroupContaining(force);
    if (subGroup == nullptr)
        return GetLastLeadingSubGroup() != nullptr || askSuper();
    // The second test matters when the first trailing sub-group is also the first in the list: no
    // sub-group precedes it, but the formation's own force does.
    if (GetSubGroupBefore(subGroup) != nullptr || GetFirstTrailingSubGroup() == subGroup)
        return true;
    if (subGroup->IsEmpty() || !subGroup->IsInSingleFile())
        return askSuper();
    const ScenForceFormation* subFormation = subGroup->GetSubFormation();
    // Only position 0 in the sub-formation has nothing before it and passes the question up. A
    // position of 2, or the -1 of a force not found there, already means true.
    const std::int32_t subIndex = subFormation != nullptr ? subFormation->GetMarchOrderIndex(force) : -1;
    return subIndex != 0 || askSuper();
}

// A single file ends with the last entry of its march order. Otherwise the last sub-group is asked
// for its tail, but when it is missing or leading, the force of the formation's own task is the
// tail.
ScenRealForce* ScenForceFormation::GetTailForce() const
{
    if (m_singleFile)
        return m_marchOrder.empty() ? nullptr : m_marchOrder.back().Get();
    const ScenFormationSubGroup* last = m_subGroups.empty() ? nullptr : m_subGroups.back().Get();
    if (last == nullptr || IsLeadingSubGroup(*last)) {
        const ScenTask* task = GetTask();
        return task != nullptr ? task->GetForce() : nullptr;
    }
    return last->GetTailForce();
}

// Starts at the second entry because the first has no predecessor. Null therefore means the first
// place as well as a sub-group that is not in the list.
ScenFormationSubGroup* ScenForceFormation::GetSubGroupBefore(const ScenFormationSubGroup* subGroup) const
{
    for (std::size_t i = 1; i < m_subGroups.size(); ++i)
        if (m_subGroups[i] == subGroup)
            return m_subGroups[i - 1].Get();
    return nullptr;
}

// This is the sub-group before which BuildMarchOrder places the formation's own force.
ScenFormationSubGroup* ScenForceFormation::GetFirstTrailingSubGroup() const
{
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : m_subGroups)
        if (ScenFormationSubGroup* subGroup = entry.Get(); subGroup != nullptr && !IsLeadingSubGroup(*subGroup))
            return subGroup;
    return nullptr;
}

// Looks for the first trailing sub-group and steps back one entry, so it gives null when a
// trailing one stands at the front.
ScenFormationSubGroup* ScenForceFormation::GetLastLeadingSubGroup() const
{
    for (std::size_t i = 0; i < m_subGroups.size(); ++i) {
        const ScenFormationSubGroup* subGroup = m_subGroups[i].Get();
        if (subGroup != nullptr && !IsLeadingSubGroup(*subGroup))
            return i > 0 ? m_subGroups[i - 1].Get() : nullptr;
    }
    return nullptr;
}

// Only Road Column and Successive Lines have a column head. The sub-group must lead its own
// formation, and each enclosing formation up to the top must in turn see the sub-group below it as
// its head.
bool ScenForceFormation::IsColumnHead(const ScenFormationSubGroup* subGroup, bool) const
{
    if (subGroup == nullptr || (m_type != kScenFormationRoadColumn && m_type != kScenFormationSuccessiveLines))
        return false;
    const std::int32_t role = subGroup->GetRole();
    if (role != ScenFormationSubGroup::kRoleAdvanceGuard && role != ScenFormationSubGroup::kRoleMainGuard)
        return false;
    // The Main Guard heads the column only when no sub-group, such as an Advance Guard, stands
    // before it.
    if (role == ScenFormationSubGroup::kRoleMainGuard && GetSubGroupBefore(subGroup) != nullptr)
        return false;
    const ScenTask* task = GetTask();
    const ScenFormationSubGroup* outer = task != nullptr ? task->GetFormationSubGroup() : nullptr;
    const ScenForceFormation* super = GetSuperFormation();
    // With no enclosing formation to ask, heading this one is enough.
    if (GetBossTask() == nullptr || outer == nullptr || super == nullptr)
        return true;
    return super->IsColumnHead(outer);
}

// Counts the sub-groups with a main role and how many have arrived: the head must stand exactly at
// the location of its own mission task, which must belong to the given task and be of the same
// type, with no known enemy in its cell unless ignoreEnemy is set.
bool ScenForceFormation::HaveSubGroupsArrived(ScenTask* task, bool skipRearGuard, bool majorityIsEnough,
                                              bool ignoreEnemy, bool countFormationHead) const
{
    // The formation's head, when asked for, is added to both sums, so it counts as arrived without
    // any check.
    std::int32_t counted = countFormationHead ? 1 : 0;
    std::int32_t arrived = counted;
    const ScenRealForce* taskForce = task != nullptr ? task->GetForce() : nullptr;
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : m_subGroups) {
        const ScenFormationSubGroup* subGroup = entry.Get();
        if (subGroup == nullptr || !subGroup->IsMainRole(false))
            continue;
        if (skipRearGuard && subGroup->GetRole() == ScenFormationSubGroup::kRoleRearGuard)
            continue;
        ++counted;
        const ScenRealForce* head = subGroup->GetHead();
        const ScenTask* headTask = head != nullptr ? head->GetTask() : nullptr;
        const ScenMissionPlan* plan = headTask != nullptr ? headTask->GetMissionPlan() : nullptr;
        const ScenTask* missionTask = plan != nullptr ? plan->GetMissionTask() : nullptr;
        // When this is true, head and missionTask are both set, and the location test below relies
        // on that.
        const bool hasTarget = task != nullptr && plan != nullptr && plan->GetBossTask() == task &&
                               missionTask != nullptr && missionTask->GetType() == task->GetType();
        if (!hasTarget || head->GetLocation() != missionTask->GetLocation()) {
            // Without the majority rule a single sub-group that is not there settles the answer.
            if (!majorityIsEnough)
                return false;
            continue;
        }
        bool clear = ignoreEnemy;
        if (!clear) {
            // Known enemies in the head's cell keep the sub-group from counting.
            ScenSide* side = taskForce != nullptr ? taskForce->GetSide() : nullptr;
            clear = side == nullptr ||
                    side->GetSideIntel().GetLayerMaxNear(GridLoc(head->GetLocation()),
                                                         ScenSideIntel::kKnownEnemyLayer, 0) == 0;
        }
        if (clear)
            ++arrived;
        else if (!majorityIsEnough)
            return false;
    }
    // Nothing to count is not an arrival, and this also keeps the ratio below from dividing by
    // zero.
    if (counted == 0)
        return false;
    if (arrived == counted)
        return true;
    // Exactly half is enough: 2 of 4 passes and 1 of 3 does not. With the formation's head
    // counted, one arrival among three sub-groups makes 2 of 4.
    return majorityIsEnough && CPodFloat::FromRatio(arrived, counted) >= CPodFloat(0.5);
}
