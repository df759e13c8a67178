/*
 * Keeps a formation sub-group's place and shape on top of its force tree: role, polar offset,
 * dimensions, facing, type and a link to its formation. The setters store a value and mark the
 * object modified, while Serialize, Reset, CopyTo and IsSameAs name fields one by one, so a new
 * field has to be considered in each. Questions about the sub-group's own task go through its
 * head, and that task counts only if it refers back to this sub-group. Delete first releases tasks
 * that refer to the sub-group, then hands over to DeleteUnbound.
 */
#include "forcegroups/ScenFormationSubGroup.h"

#include "forcegroups/ScenForceFormation.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDowncast.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"

namespace
{
// Constructed during static initialization, which enters the class in the registry with
// ScenForceGroup's ID as its base.
const CPodClassImp<ScenFormationSubGroup, CPodFactoryImp<ScenFormationSubGroup>>
    s_scenFormationSubGroupClass(ScenForceGroup::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenFormationSubGroup::~ScenFormationSubGroup() = default;

const CPodClass& ScenFormationSubGroup::GetClass() const
{
    return s_scenFormationSubGroupClass;
}

void ScenFormationSubGroup::Serialize(CPodArchive& archive)
{
    // The order of these calls is the stored layout for both saving and loading, with the base
    // part first. Reordering them would make existing data unreadable, and a new field needs a
    // version test like the one for the forward extent.
    ScenForceGroup::Serialize(archive);
    if (archive.IsStoring()) {
        // The null reference in the object-reference form of every stored link.
        std::int32_t classID = CPodArchive::kNullReferenceClassID;
        std::int32_t objectID = CPodArchive::kNoObjectID;
        // The handle is tested and its IDs are written without fetching the formation itself.
        if (m_formation.GetHandle().NamesEntry()) {
            classID = m_formation.GetClassID();
            objectID = m_formation.GetObjectID();
        }
        archive.SerializeInt32(classID);
        archive.SerializeInt32(objectID);
    } else {
        // Stored tasks may refer to a loaded sub-group, so Delete has to search for them.
        m_mayBeBoundToTasks = true;
        // Read without following it; a link to anything but a formation is dropped.
        m_formation.Serialize(archive);
        if (m_formation.GetClassID() != ScenClassId::kScenForceFormation)
            m_formation.SetNull();
    }
    archive.SerializeIntAsByte(m_role);
    m_offset.Serialize(archive);
    archive.SerializeInt32(m_frontage);
    archive.SerializeInt32(m_depth);
    // Older data has no forward extent, and reading one would consume the bytes of the facing that
    // follows. Half the depth stands in on loading: a depth of 501 gives 250. Storing in an older
    // version writes nothing here.
    if (archive.GetVersion() >= ScenVersions::kScenVersionSubGroupForwardExtent)
        archive.SerializeInt32(m_forwardExtent);
    else if (archive.IsLoading())
        m_forwardExtent = m_depth / 2;
    archive.SerializeFloat(m_facing);
    archive.SerializeByte(m_fullFrontage);
    archive.SerializeIntAsByte(m_formationType);
}

void ScenFormationSubGroup::Reset()
{
    Clear();
    m_formation.SetNull();
    m_role = 0;
    m_frontage = 0;
    m_depth = 0;
    m_forwardExtent = 0;
    m_facing = CPodFloat(0);
    m_fullFrontage = true;
    // With the type unspecified, GetFormationType falls back on the formation's type.
    m_formationType = kFormationTypeUnspecified;
    MarkModified();
}

void ScenFormationSubGroup::CopyTo(ScenFormationSubGroup& dest) const
{
    // Copying onto itself would reset the fields before they were read.
    if (&dest == this)
        return;
    // Must come before the base copy, as Reset calls Clear on the group that the base copy fills.
    dest.Reset();
    ScenForceGroup::CopyTo(dest);
    dest.m_formation = m_formation;
    dest.m_role = m_role;
    dest.m_offset = m_offset;
    dest.m_frontage = m_frontage;
    dest.m_depth = m_depth;
    dest.m_forwardExtent = m_forwardExtent;
    dest.m_facing = m_facing;
    dest.m_fullFrontage = m_fullFrontage;
    dest.m_formationType = m_formationType;
    dest.MarkModified();
}

bool ScenFormationSubGroup::IsSameAs(const ScenFormationSubGroup& other) const
{
    return IsSameTree(other) && m_role == other.m_role && m_frontage == other.m_frontage &&
           m_depth == other.m_depth && m_forwardExtent == other.m_forwardExtent && m_facing == other.m_facing &&
           m_fullFrontage == other.m_fullFrontage && m_formationType == other.m_formationType;
}

void ScenFormationSubGroup::SetFormation(CPodPersistent* formation)
{
    // An object of another class clears the link instead of leaving the old one in place, the same
    // rule that loading applies.
    if (formation != nullptr && formation->GetClassID() != ScenClassId::kScenForceFormation)
        formation = nullptr;
    m_formation = formation;
    MarkModified();
}

void ScenFormationSubGroup::SetRole(std::int32_t role)
{
    m_role = role;
    MarkModified();
}

void ScenFormationSubGroup::SetOffset(const FPPolarCoord<std::int32_t>& offset)
{
    m_offset = offset;
    MarkModified();
}

void ScenFormationSubGroup::SetDistance(std::int32_t metres)
{
    m_offset.distance = metres;
    MarkModified();
}

void ScenFormationSubGroup::SetBearing(CPodFloat degrees)
{
    // The bearing is kept in radians, so 90 degrees is stored as about 1.5708. Multiplying before
    // dividing avoids rounding the small factor pi/180 in fixed point.
    m_offset.bearing = (degrees * FPPi) / CPodFloat(180.0);
    MarkModified();
}

void ScenFormationSubGroup::SetFrontage(std::int32_t frontage)
{
    m_frontage = frontage;
    MarkModified();
}

void ScenFormationSubGroup::SetDepth(std::int32_t depth)
{
    m_depth = depth;
    MarkModified();
}

void ScenFormationSubGroup::SetForwardExtent(std::int32_t extent)
{
    m_forwardExtent = extent;
    MarkModified();
}

void ScenFormationSubGroup::SetFacing(CPodFloat facing)
{
    m_facing = facing;
    MarkModified();
}

void ScenFormationSubGroup::SetFullFrontage(bool fullFrontage)
{
    m_fullFrontage = fullFrontage;
    MarkModified();
}

void ScenFormationSubGroup::SetFormationType(std::int32_t type)
{
    m_formationType = type;
    MarkModified();
}

std::int32_t ScenFormationSubGroup::GetFormationType() const
{
    // A type set on the sub-group itself takes precedence over the formation's.
    if (m_formationType != kFormationTypeUnspecified)
        return m_formationType;
    const ScenForceFormation* formation = GetFormation();
    return formation != nullptr ? formation->GetType() : kFormationTypeUnspecified;
}

void ScenFormationSubGroup::Delete()
{
    // Clearing the tasks' references or deleting from the database may release the last other
    // reference, so this one holds the object until the method returns.
    const CPtr<ScenFormationSubGroup> keepAlive(this);
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return;
    // The search runs through the tasks of the whole database, which is why the flag skips it for
    // a sub-group that no task can refer to.
    if (m_mayBeBoundToTasks)
        for (CPodObjectIterator<ScenTask> it(database); !it.AtEnd(); it.Next())
            if (ScenTask* task = it.Current(); task != nullptr && task->GetFormationSubGroupReference() == this)
                task->SetFormationSubGroup(nullptr);
    DeleteUnbound();
}

// Call this directly only when no task refers to the sub-group, since it does not clear such
// references as Delete does.
void ScenFormationSubGroup::DeleteUnbound()
{
    const CPtr<ScenFormationSubGroup> keepAlive(this);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

ScenForceFormation* ScenFormationSubGroup::GetFormation() const
{
    return CPodDowncast<ScenForceFormation>(m_formation.Get());
}

namespace
{
// The current task of the sub-group's head when that task stands for the
// sub-group; else null.
ScenTask* FindOwnTask(const ScenFormationSubGroup& subGroup)
{
    const ScenRealForce* head = subGroup.GetHead();
    ScenTask* task = head != nullptr ? head->GetTask() : nullptr;
    // The head may be working on a task that belongs to another sub-group, and that task's
    // formation would say nothing about this one.
    if (task == nullptr || !(task->GetFormationSubGroupReference() == &subGroup))
        return nullptr;
    return task;
}
} // namespace

ScenForceFormation* ScenFormationSubGroup::GetSubFormation() const
{
    const ScenTask* task = FindOwnTask(*this);
    if (task == nullptr || IsEmpty())
        return nullptr;
    return task->GetForceFormation();
}

bool ScenFormationSubGroup::IsInSingleFile() const
{
    const ScenTask* task = FindOwnTask(*this);
    if (task == nullptr)
        return false;
    // FindOwnTask has already found a head, so an empty sub-group still has one here. It counts as
    // single file without needing a formation.
    if (IsEmpty())
        return true;
    const ScenForceFormation* formation = task->GetForceFormation();
    return formation != nullptr && formation->IsSingleFile();
}

ScenRealForce* ScenFormationSubGroup::GetTailForce() const
{
    // A sub-group bound to no formation (or to one without a task) has no
    // column to be the tail of.
    const ScenForceFormation* formation = GetFormation();
    const ScenTask* formationTask = formation != nullptr ? formation->GetTask() : nullptr;
    if (formationTask == nullptr)
        return nullptr;
    ScenRealForce* head = GetHead();
    const ScenTask* task = head != nullptr ? head->GetTask() : nullptr;
    // The head must be on the same type of task as the whole formation; otherwise it is not
    // treated as part of its column.
    if (task == nullptr || task->GetType() != formationTask->GetType())
        return nullptr;
    const ScenMissionPlan* plan = task->GetMissionPlan();
    if (plan == nullptr || plan->GetBossTask() == nullptr)
        return nullptr;
    if (!(task->GetFormationSubGroupReference() == this))
        return nullptr;
    const ScenForceGroup* taskGroup = task->GetForceGroup();
    // With nothing arranged behind the head, the head is its own tail.
    if (IsEmpty() || taskGroup == nullptr || taskGroup->IsEmpty())
        return head;
    // Otherwise the head's task has a formation of its own, and the last force of that formation
    // is the tail; null when there is none.
    const ScenForceFormation* own = task->GetForceFormation();
    return own != nullptr ? own->GetTailForce() : nullptr;
}

bool ScenFormationSubGroup::IsMainRole(bool excludeInSitu) const noexcept
{
    // Relies on the role numbers from advance guard to right guard being contiguous: a role
    // inserted between them would count as a main one. The in-situ guard must stay outside that
    // range, or excludeInSitu would have no effect.
    if (m_role >= kRoleAdvanceGuard && m_role <= kRoleRightGuard)
        return true;
    return m_role == kRoleInSituGuard && !excludeInSitu;
}
