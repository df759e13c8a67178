/*
 * Keeps a formation's measurements, sub-groups, march order and task, and stores them in a layout
 * that depends on the archive version. Sub-groups enter through AddSubGroup, which ties them back
 * to the formation, and are taken off the list before they are deleted. Deleting one shrinks the
 * list, so the loops that do it walk a copy and hold on to the sub-group at hand. Plans and tasks
 * may also point at a sub-group, and the removal paths differ in which of those links they cut
 * themselves.
 */
#include "forcegroups/ScenForceFormation.h"

#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
const CPodClassImp<ScenForceFormation, CPodFactoryImp<ScenForceFormation>>
    s_scenForceFormationClass(CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// Indexed by role number, so the order must follow the roles. A role added without a name would
// leave a null pointer at the end of the table.
constexpr std::array<const char*, ScenFormationSubGroup::kRoleCount> kRoleNames{
    "Advance Guard", "Main Guard",  "Rear Guard",  "Left Guard",     "Centre Guard",
    "Right Guard",   "In Situ Guard", "Line Filler", "Support Filler", "In Situ Filler"};

// A reference in its stored form: class ID and object ID, the null reference
// as (-255, -1).
template <class T>
void StoreReference(CPodArchive& archive, const CPodIDPtr<T>& reference)
{
    // The null pair is the starting value and is replaced only when the handle names an entry.
    std::int32_t classID = CPodArchive::kNullReferenceClassID;
    std::int32_t objectID = CPodArchive::kNoObjectID;
    if (reference.GetHandle().NamesEntry()) {
        classID = reference.GetClassID();
        objectID = reference.GetObjectID();
    }
    archive.SerializeInt32(classID);
    archive.SerializeInt32(objectID);
}

// Drops the entries of a loaded list that name an object of another class.
template <class T>
void KeepClass(CPodVector<CPodIDPtr<T>>& list, std::int32_t classID)
{
    std::erase_if(list, [classID](const CPodIDPtr<T>& entry) { return entry.GetClassID() != classID; });
}

// Unbinds a task from the sub-group and clears its route.
void UnbindTask(ScenTask& task)
{
    task.SetFormationSubGroup(nullptr);
    task.ResetRoute();
}

// The plans of the force stop pointing at the sub-group: their objective
// and mission tasks lose it (and, when asked, the formation).
void UnbindPlanTasks(const ScenRealForce& force, const ScenFormationSubGroup& subGroup,
                     const ScenForceFormation* formation)
{
    const ScenOpPlan* opPlan = force.GetOpPlan();
    if (opPlan == nullptr)
        return;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        const ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr)
            continue;
        for (ScenTask* task : {plan->GetObjectiveTask(), plan->GetMissionTask()}) {
            if (task == nullptr)
                continue;
            // The two links are tested apart: a task that names the formation but another
            // sub-group loses just the formation. Routes are left alone here, unlike in
            // UnbindTask.
            if (formation != nullptr && task->GetFormationReference() == formation)
                task->SetForceFormation(nullptr);
            if (task->GetFormationSubGroupReference() == &subGroup)
                task->SetFormationSubGroup(nullptr);
        }
    }
}

// The walk of RemoveForceGroup: each force of the walked group comes out of
// every sub-group that holds it. The forces are gathered first and taken out
// after the walk, as the walked group may be one of those sub-groups.
class RemoveFGFromFormationFunction final : public ForceGroupProcessFunction
{
public:
    RemoveFGFromFormationFunction(ScenForceFormation& formation, bool ignoreMinorSubGroups)
        : m_formation(formation), m_ignoreMinorSubGroups(ignoreMinorSubGroups)
    {
    }

    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t) override
    {
        // Collects only; nothing is taken out until RemoveGathered is called, which must follow
        // the walk.
        m_forces.push_back(&force);
        return false;
    }

    // Takes the gathered forces out; whether a sub-group lost one.
    bool RemoveGathered()
    {
        bool removed = false;
        // The walk lists a parent before its children. A child that already left a sub-group with
        // its parent's subtree fails the ContainsForce test when its own turn comes.
        for (ScenRealForce* force : m_forces) {
            // The list shrinks as emptied sub-groups go: walk a copy.
            const ScenForceFormation::SubGroupList subGroups = m_formation.GetSubGroupIterator();
            for (const CPodIDPtr<ScenFormationSubGroup>& entry : subGroups) {
                ScenFormationSubGroup* subGroup = entry.Get();
                // The membership test has to come first: RemoveForceFromSubGroup answers true
                // whenever the sub-group still has a head, so without the test a sub-group that
                // never held the force would count as having lost it.
                if (subGroup != nullptr && subGroup->ContainsForce(force) &&
                    m_formation.RemoveForceFromSubGroup(*subGroup, force, m_ignoreMinorSubGroups))
                    removed = true;
            }
        }
        return removed;
    }

private:
    ScenForceFormation& m_formation;
    bool m_ignoreMinorSubGroups;
    // Plain pointers that keep nothing alive, so the forces must outlast the call of
    // RemoveGathered.
    std::vector<ScenRealForce*> m_forces;
};
} // namespace

ScenForceFormation::ScenForceFormation() : m_type(kScenFormationUnspecified) {}

ScenForceFormation::~ScenForceFormation() = default;

const CPodClass& ScenForceFormation::GetClass() const
{
    return s_scenForceFormationClass;
}

const char* ScenForceFormation::GetRoleName(std::int32_t role)
{
    return role >= 0 && role < ScenFormationSubGroup::kRoleCount ? kRoleNames[static_cast<std::size_t>(role)] : "";
}

void ScenForceFormation::Serialize(CPodArchive& archive)
{
    const bool loading = archive.IsLoading();
    const std::int32_t version = archive.GetVersion();
    if (loading) {
        std::uint8_t type = 0;
        archive.SerializeByte(type);
        m_type = type;
    } else {
        // One byte is stored, so a type must lie within 0 to 255 to come back unchanged: 256 would
        // be read as 0.
        auto type = static_cast<std::uint8_t>(m_type & 0xFF);
        archive.SerializeByte(type);
    }
    // The order of the calls from here on is the stored layout; both directions go through the
    // same sequence.
    m_subGroups.Serialize(archive);
    archive.SerializeInt32(m_frontage);
    archive.SerializeInt32(m_forwardExtent);
    archive.SerializeInt32(m_depth);
    archive.SerializeFloat(m_groupSpeeds[0]);
    archive.SerializeFloat(m_groupSpeeds[1]);
    // Each field from the version that added it; an archive of the current
    // version holds them all.
    if (version >= ScenVersions::kScenVersionFormationMarchOrder) {
        m_marchOrder.Serialize(archive);
        if (loading)
            m_task.Serialize(archive);
        else
            StoreReference(archive, m_task);
    }
    // An archive older than a field's version leaves that field at the value it had before the
    // load.
    if (version >= ScenVersions::kScenVersionFormationSingleFile)
        archive.SerializeByte(m_singleFile);
    if (version >= ScenVersions::kScenVersionFormationScales)
        archive.SerializeFloat(m_frontageScale);
    // The newer layout is tested first, since its version also passes the older test. From an
    // archive with a single scale of 0.5, both depth scales become 0.5.
    if (version >= ScenVersions::kScenVersionFormationTwoDepthScales) {
        archive.SerializeFloat(m_depthScale);
        archive.SerializeFloat(m_depthScale2);
    } else if (version >= ScenVersions::kScenVersionFormationScales) {
        // One depth scale, which both take.
        archive.SerializeFloat(m_depthScale);
        m_depthScale2 = m_depthScale;
    }
    if (loading) {
        // A damaged file may name objects of another class: such links go.
        KeepClass(m_subGroups, ScenClassId::kScenFormationSubGroup);
        KeepClass(m_marchOrder, ScenClassId::kScenRealForce);
        if (!m_task.IsNull() && m_task.GetClassID() != ScenClassId::kScenTask)
            m_task.SetNull();
    }
}

void ScenForceFormation::Delete()
{
    // Leaving the database may drop the last other reference; this one lasts until the method
    // returns.
    const CPtr<ScenForceFormation> keepAlive(this);
    // Comes before the formation leaves its database, because the search for bound tasks walks the
    // database found through this object.
    RemoveAllSubGroups();
    m_marchOrder.clear();
    m_task.SetNull();
    MarkModified();
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

// ----- Accessors -----

void ScenForceFormation::SetType(std::int32_t type)
{
    m_type = type;
    MarkModified();
}

void ScenForceFormation::SetFrontage(std::int32_t frontage)
{
    m_frontage = frontage;
    MarkModified();
}

void ScenForceFormation::SetForwardExtent(std::int32_t extent)
{
    m_forwardExtent = extent;
    MarkModified();
}

void ScenForceFormation::SetDepth(std::int32_t depth)
{
    m_depth = depth;
    MarkModified();
}

CPodFloat ScenForceFormation::GetGroupSpeed(std::int32_t kind) const
{
    // Kind 0 is the foot speed and 1 the wheeled one; any other kind gets a default value rather
    // than reading outside the array.
    return kind == 0 || kind == 1 ? m_groupSpeeds[static_cast<std::size_t>(kind)] : CPodFloat();
}

void ScenForceFormation::SetGroupSpeeds(CPodFloat foot, CPodFloat wheeled) noexcept
{
    // Does not mark the record as modified, unlike the setters around it.
    m_groupSpeeds = {foot, wheeled};
}

ScenTask* ScenForceFormation::GetTask() const
{
    return m_task.Get();
}

void ScenForceFormation::SetTask(ScenTask* task)
{
    m_task = task;
    MarkModified();
}

void ScenForceFormation::SetSingleFile(bool singleFile)
{
    m_singleFile = singleFile;
    MarkModified();
}

void ScenForceFormation::SetFrontageScale(CPodFloat scale)
{
    m_frontageScale = scale;
    MarkModified();
}

void ScenForceFormation::SetDepthScale(CPodFloat scale)
{
    m_depthScale = scale;
    MarkModified();
}

void ScenForceFormation::SetDepthScale2(CPodFloat scale)
{
    m_depthScale2 = scale;
    MarkModified();
}

std::int32_t ScenForceFormation::GetRadius() const noexcept
{
    // The mean of half the frontage and half the depth: 400 and 200 give 150. The sum is taken in
    // 64 bits so that two large values cannot overflow it.
    return static_cast<std::int32_t>((std::int64_t{m_frontage} + m_depth) / 4);
}

std::int32_t ScenForceFormation::GetCentreAhead() const noexcept
{
    // How far the middle of the formation lies ahead of the reference point: an extent of 500 with
    // a depth of 800 gives 100, an extent of 300 gives -100, which is behind it.
    return static_cast<std::int32_t>(std::int64_t{m_forwardExtent} - m_depth / 2);
}

// ----- Sub-groups -----

ScenFormationSubGroup* ScenForceFormation::GetSubGroup(std::int32_t i) const
{
    // Null can also come back for an index in range, when the entry does not resolve to an object.
    if (i < 0 || i >= GetSubGroupCount())
        return nullptr;
    return m_subGroups[static_cast<std::size_t>(i)].Get();
}

void ScenForceFormation::AddSubGroup(ScenFormationSubGroup* subGroup)
{
    if (subGroup == nullptr)
        return;
    // The back link and the list entry are set together. There is no check for a sub-group already
    // listed, so adding one twice lists it twice.
    subGroup->SetFormation(this);
    m_subGroups.emplace_back(subGroup);
    MarkModified();
}

bool ScenForceFormation::HoldsSubGroup(const ScenFormationSubGroup* subGroup) const
{
    // An unresolved entry yields null and would match a null argument, hence the test of the
    // argument on a match.
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : m_subGroups)
        if (entry.Get() == subGroup)
            return subGroup != nullptr;
    return false;
}

ScenFormationSubGroup* ScenForceFormation::FindSubGroupContaining(const ScenRealForce* force) const
{
    if (force == nullptr)
        return nullptr;
    // The first match in list order wins if several sub-groups hold the force, and that order can
    // change when BuildDisplayGroup sorts the list.
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : m_subGroups)
        if (ScenFormationSubGroup* subGroup = entry.Get(); subGroup != nullptr && subGroup->ContainsForce(force))
            return subGroup;
    return nullptr;
}

bool ScenForceFormation::HasMainRoleSubGroup() const
{
    return std::any_of(m_subGroups.begin(), m_subGroups.end(), [](const CPodIDPtr<ScenFormationSubGroup>& entry) {
        const ScenFormationSubGroup* subGroup = entry.Get();
        return subGroup != nullptr && subGroup->IsMainRole(false);
    });
}

void ScenForceFormation::RemoveSubGroup(const ScenFormationSubGroup* subGroup)
{
    // Drops every entry that names the sub-group, duplicates included. The sub-group itself is
    // neither deleted nor told that it left.
    std::erase_if(m_subGroups,
                  [subGroup](const CPodIDPtr<ScenFormationSubGroup>& entry) { return entry == subGroup; });
    MarkModified();
}

void ScenForceFormation::DeleteSubGroup(ScenFormationSubGroup& subGroup)
{
    const CPtr<ScenFormationSubGroup> keepAlive(&subGroup);
    // Unlisted before it is deleted, so that the formation does not name a sub-group that is
    // already gone.
    RemoveSubGroup(&subGroup);
    subGroup.Delete();
}

void ScenForceFormation::RemoveAllSubGroups()
{
    // Each sub-group once, kept alive until it is deleted.
    std::vector<CPtr<ScenFormationSubGroup>> subGroups;
    subGroups.reserve(m_subGroups.size());
    // Entries that do not resolve are skipped here and dropped by the final clear.
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : m_subGroups) {
        ScenFormationSubGroup* subGroup = entry.Get();
        if (subGroup != nullptr &&
            std::none_of(subGroups.begin(), subGroups.end(),
                         [subGroup](const CPtr<ScenFormationSubGroup>& kept) { return kept.Get() == subGroup; }))
            subGroups.emplace_back(subGroup);
    }
    // The plans of each head let go of its sub-group first, keeping their
    // routes. A task holds one sub-group, so the tasks still bound can then
    // all be found in one walk of the database's tasks rather than two per
    // sub-group, and none when no task may name any of them: one bound to a
    // sub-group with a head also loses its route, one bound to a sub-group
    // without a head only the sub-group, as its deletion would have done.
    bool mayBeBound = false;
    // Passing this formation as well makes the tasks of these plans lose their link to it,
    // whichever sub-group they name.
    for (const CPtr<ScenFormationSubGroup>& subGroup : subGroups) {
        if (const ScenRealForce* head = subGroup->GetHead())
            UnbindPlanTasks(*head, *subGroup, this);
        mayBeBound = mayBeBound || subGroup->MayBeBoundToTasks();
    }
    if (mayBeBound) {
        for (CPodObjectIterator<ScenTask> it(GetDatabase()); !it.AtEnd(); it.Next()) {
            ScenTask* task = it.Current();
            if (task == nullptr || task->GetFormationSubGroupReference().IsNull())
                continue;
            // The head decides how much a task loses, so this has to run while the sub-groups
            // still hold their forces.
            for (const CPtr<ScenFormationSubGroup>& subGroup : subGroups) {
                if (!(task->GetFormationSubGroupReference() == subGroup.Get()))
                    continue;
                if (subGroup->GetHead() != nullptr)
                    UnbindTask(*task);
                else
                    task->SetFormationSubGroup(nullptr);
                break;
            }
        }
    }
    // DeleteUnbound comes last because the loops above have already released the tasks; the
    // deletion relies on that work having been done.
    for (const CPtr<ScenFormationSubGroup>& subGroup : subGroups) {
        RemoveSubGroup(subGroup.Get());
        subGroup->DeleteUnbound();
    }
    // Removes what is left, namely the entries that did not resolve to a sub-group.
    m_subGroups.clear();
    MarkModified();
}

// ----- March order -----

ScenRealForce* ScenForceFormation::GetMarchOrderForce(std::uint32_t i) const
{
    if (i >= m_marchOrder.size())
        return nullptr;
    return m_marchOrder[i].Get();
}

std::int32_t ScenForceFormation::GetMarchOrderIndex(const ScenRealForce* force) const
{
    if (force == nullptr)
        return -1;
    // Gives the first position if the force is listed more than once, and -1 if it is not listed.
    for (std::size_t i = 0; i < m_marchOrder.size(); ++i)
        if (m_marchOrder[i] == force)
            return static_cast<std::int32_t>(i);
    return -1;
}

void ScenForceFormation::RemoveFromMarchOrder(const ScenRealForce* force)
{
    std::erase_if(m_marchOrder, [force](const CPodIDPtr<ScenRealForce>& entry) { return entry == force; });
    MarkModified();
}

// ----- Whole record -----

void ScenForceFormation::Reset()
{
    m_type = kScenFormationUnspecified;
    // A copy, because DeleteSubGroup erases entries from the list while the loop runs.
    const SubGroupList subGroups = m_subGroups;
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : subGroups)
        if (ScenFormationSubGroup* subGroup = entry.Get())
            DeleteSubGroup(*subGroup);
    // Only entries that did not resolve can still be here. The march order is not touched by a
    // reset; CopyTo assigns it itself.
    m_subGroups.clear();
    m_frontage = 0;
    m_forwardExtent = 0;
    m_depth = 0;
    m_groupSpeeds = {};
    m_task.SetNull();
    m_singleFile = false;
    // A scale of 1 is the neutral setting, for the frontage and both depths.
    m_frontageScale = CPodFloat(1);
    m_depthScale = CPodFloat(1);
    m_depthScale2 = CPodFloat(1);
    MarkModified();
}

void ScenForceFormation::CopyTo(ScenForceFormation& dest, ScenTask* destTask) const
{
    // Needed before the reset below, which would otherwise empty the source when a formation is
    // copied onto itself.
    if (&dest == this)
        return;
    dest.Reset();
    dest.m_type = m_type;
    CPodDatabase* database = GetDatabase();
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : m_subGroups) {
        const ScenFormationSubGroup* source = entry.Get();
        if (source == nullptr)
            continue;
        // Each sub-group is copied as a new object, so the two formations do not share any. The
        // copy joins the database of the source formation, if it has one, before it is filled and
        // listed.
        CPodPtr<ScenFormationSubGroup> copy;
        NewSubGroup(copy);
        if (copy == nullptr)
            continue;
        if (database != nullptr)
            database->AddObject(copy.Get());
        source->CopyTo(*copy);
        dest.AddSubGroup(copy.Get());
    }
    dest.m_frontage = m_frontage;
    dest.m_forwardExtent = m_forwardExtent;
    dest.m_depth = m_depth;
    dest.m_groupSpeeds = m_groupSpeeds;
    // The copy serves the task given by the caller, not the source's task, while the march order
    // keeps naming the same forces.
    dest.m_task = destTask;
    dest.m_marchOrder = m_marchOrder;
    dest.m_singleFile = m_singleFile;
    dest.m_frontageScale = m_frontageScale;
    dest.m_depthScale = m_depthScale;
    dest.m_depthScale2 = m_depthScale2;
    dest.MarkModified();
}

bool ScenForceFormation::IsEquivalentTo(const ScenForceFormation& other) const
{
    if (m_type != other.m_type || m_frontage != other.m_frontage || m_forwardExtent != other.m_forwardExtent ||
        m_depth != other.m_depth || m_groupSpeeds != other.m_groupSpeeds)
        return false;
    // Sub-groups are paired by their head: each one here needs a counterpart that contains it, so
    // the order of the lists does not matter. Task, march order, single file and scales take no
    // part in the comparison.
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : m_subGroups) {
        const ScenFormationSubGroup* subGroup = entry.Get();
        if (subGroup == nullptr)
            continue;
        const ScenRealForce* head = subGroup->GetHead();
        bool found = false;
        for (const CPodIDPtr<ScenFormationSubGroup>& otherEntry : other.m_subGroups) {
            const ScenFormationSubGroup* candidate = otherEntry.Get();
            if (candidate == nullptr || !candidate->ContainsForce(head))
                continue;
            // One differing counterpart settles the answer, even if another sub-group holding the
            // same head would match.
            if (!subGroup->IsSameAs(*candidate))
                return false;
            found = true;
        }
        if (!found)
            return false;
    }
    return true;
}

void ScenForceFormation::BuildDisplayGroup(ScenTask* task, ScenForceGroup& out)
{
    // Cleared before the checks, so a missing task or force leaves an empty group rather than old
    // contents.
    out.Clear();
    ScenRealForce* head = task != nullptr ? task->GetForce() : nullptr;
    if (head == nullptr)
        return;
    // The head goes in alone, without its own subordinates; the sub-groups are then hung beneath
    // it.
    ScenForceGroup headOnly;
    headOnly.SetRootForce(head);
    out.AddGroup(headOnly);
    // Sorts the formation's own list, not a copy, which is why the record is marked as modified
    // afterwards. Roles come first and object IDs break ties: roles 2, 0, 2 with IDs 5, 9, 3 end
    // up in the order 9, 3, 5. An entry that does not resolve sorts as role 0.
    std::stable_sort(m_subGroups.begin(), m_subGroups.end(),
                     [](const CPodIDPtr<ScenFormationSubGroup>& a, const CPodIDPtr<ScenFormationSubGroup>& b) {
                         const ScenFormationSubGroup* left = a.Get();
                         const ScenFormationSubGroup* right = b.Get();
                         const std::int32_t leftRole = left != nullptr ? left->GetRole() : 0;
                         const std::int32_t rightRole = right != nullptr ? right->GetRole() : 0;
                         if (leftRole != rightRole)
                             return leftRole < rightRole;
                         return a.GetObjectID() < b.GetObjectID();
                     });
    MarkModified();
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : m_subGroups)
        if (const ScenFormationSubGroup* subGroup = entry.Get())
            out.InsertGroupUnder(head, *subGroup);
}

// ----- Removing forces -----

bool ScenForceFormation::RemoveForceFromSubGroup(ScenFormationSubGroup& subGroup, ScenRealForce* force,
                                                 bool ignoreMinorSubGroups)
{
    // The sub-group may be deleted below when it runs empty, so it is held until the method
    // returns.
    const CPtr<ScenFormationSubGroup> keepAlive(&subGroup);
    // The whole subtree of the force goes, so a removed head leaves the
    // sub-group headless (and deleted) rather than headed by a promoted child.
    ScenForceGroup subtree;
    subGroup.ExtractSubGroup(force, subtree);
    subGroup.RemoveGroup(subtree);
    // Only the plans of the named force are visited, not those of its subordinates. With no
    // formation passed, the tasks keep their link to it and lose just the sub-group.
    if (force != nullptr)
        UnbindPlanTasks(*force, subGroup, nullptr);
    if (subGroup.HasHead())
        return true;
    // The role is read before the deletion. With ignoreMinorSubGroups set, emptying a sub-group
    // outside the main roles answers false although it is gone; one that still has a head has
    // already answered true.
    const bool counts = !ignoreMinorSubGroups || subGroup.IsMainRole(false);
    DeleteSubGroup(subGroup);
    return counts;
}

bool ScenForceFormation::RemoveForceGroup(const ScenForceGroup& group, bool ignoreMinorSubGroups)
{
    RemoveFGFromFormationFunction function(*this, ignoreMinorSubGroups);
    // Gathering and removing are two steps, as the group passed in may itself be a sub-group of
    // this formation and must not change during its walk.
    ProcessForceGroup(group, function);
    return function.RemoveGathered();
}

// Unlike RemoveForceFromSubGroup, this leaves the force's plans alone itself and answers true for
// any sub-group that held the force, whatever its role.
bool ScenForceFormation::RemoveForce(ScenRealForce* force)
{
    if (force == nullptr)
        return false;
    bool found = false;
    // Walks a copy, since a sub-group that loses its head is erased from the list inside the loop.
    const SubGroupList subGroups = m_subGroups;
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : subGroups) {
        ScenFormationSubGroup* subGroup = entry.Get();
        if (subGroup == nullptr || !subGroup->ContainsForce(force))
            continue;
        found = true;
        const CPtr<ScenFormationSubGroup> keepAlive(subGroup);
        // The subtree is extracted first and then removed, so the subordinates leave with the
        // force and none of them takes its place as head.
        ScenForceGroup subtree;
        subGroup->ExtractSubGroup(force, subtree);
        subGroup->RemoveGroup(subtree);
        if (!subGroup->HasHead())
            DeleteSubGroup(*subGroup);
    }
    return found;
}
