#include "forcegroups/ScenForceGroup.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenVersions.h"

namespace
{
const CPodClassImp<ScenForceGroup, CPodFactoryImp<ScenForceGroup>> s_scenForceGroupClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// A node without a force is stored with these IDs.
constexpr std::int32_t kScenForceGroupNullClassID = -255;
constexpr std::int32_t kScenForceGroupNullObjectID = -1;
// The smallest node record: a reference and a child count.
constexpr std::int64_t kScenForceGroupMinNodeBytes = 8;
// Far deeper than any chain of command; a deeper stored tree is damaged.
constexpr std::int32_t kScenForceGroupMaxDepth = 64;

// The references of a layout older than the tree, read and dropped.
void ScenForceGroupSkipOldReferences(CPodArchive& archive)
{
    CPodVector<CPodIDPtr<ScenRealForce>> dropped;
    dropped.Serialize(archive);
}
} // namespace

ScenForceGroup::~ScenForceGroup() = default;

const CPodClass& ScenForceGroup::GetClass() const
{
    return s_scenForceGroupClass;
}

void ScenForceGroup::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    if (archive.GetVersion() < ScenVersions::kScenVersionForceGroupTree) {
        // Such a group loads with its status and no members.
        CPodIDPtr<ScenRealForce> droppedHead;
        droppedHead.Serialize(archive);
        ScenForceGroupSkipOldReferences(archive);
        ScenForceGroupSkipOldReferences(archive);
        archive.SerializeIntAsByte(m_status);
        ScenForceGroupSkipOldReferences(archive);
        if (archive.IsLoading())
            m_root = Node();
        return;
    }
    archive.SerializeIntAsByte(m_status);
    if (archive.IsStoring()) {
        StoreNode(archive, m_root);
        return;
    }
    Node root;
    if (!LoadNode(archive, root, 0) || archive.HasFailed()) {
        m_root = Node();
        archive.SetFailed();
        return;
    }
    m_root = std::move(root);
}

void ScenForceGroup::StoreNode(CPodArchive& archive, const Node& node) const
{
    if (node.force.GetHandle().NamesEntry()) {
        CPodIDPtr<ScenRealForce> force = node.force;
        force.Serialize(archive);
    } else {
        archive.WriteInt32(kScenForceGroupNullClassID);
        archive.WriteInt32(kScenForceGroupNullObjectID);
    }
    archive.WriteInt32(static_cast<std::int32_t>(node.children.size()));
    for (const Node& child : node.children)
        StoreNode(archive, child);
}

bool ScenForceGroup::LoadNode(CPodArchive& archive, Node& node, std::int32_t depth)
{
    if (depth > kScenForceGroupMaxDepth)
        return false;
    node.force.Serialize(archive);
    std::int32_t count = 0;
    archive.SerializeInt32(count);
    if (archive.HasFailed() || count < 0 || !archive.CanRead(std::int64_t{count} * kScenForceGroupMinNodeBytes))
        return false;
    node.children.resize(static_cast<std::size_t>(count));
    for (Node& child : node.children)
        if (!LoadNode(archive, child, depth + 1))
            return false;
    return true;
}

ScenRealForce* ScenForceGroup::GetRootForce() const
{
    return m_root.force.Get();
}

void ScenForceGroup::SetRootForce(ScenRealForce* force)
{
    m_root = Node();
    m_root.force = force;
    MarkModified();
}

void ScenForceGroup::Clear()
{
    m_root = Node();
    MarkModified();
}

bool ScenForceGroup::IsEmpty() const noexcept
{
    return m_root.force.IsNull() && m_root.children.empty();
}

std::int32_t ScenForceGroup::CountSubordinates() const noexcept
{
    return CountBelow(m_root);
}

std::int32_t ScenForceGroup::CountBelow(const Node& node) noexcept
{
    std::int32_t count = 0;
    for (const Node& child : node.children)
        count += 1 + CountBelow(child);
    return count;
}

void ScenForceGroup::SetStatus(std::int32_t status)
{
    m_status = status;
    MarkModified();
}
