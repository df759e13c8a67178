#include "forcegroups/ScenForceNode.h"

#include "forces/ScenRealForce.h"

#include <utility>
#include <vector>

ScenForceNode::ScenForceNode(ScenForceNode* parent, ScenRealForce* force) : m_parent(parent), m_force(force) {}

ScenForceNode::~ScenForceNode() = default;

void ScenForceNode::SetForce(ScenRealForce* force)
{
    m_force = force;
}

ScenForceNode* ScenForceNode::AddChild(ScenRealForce* force)
{
    if (force == nullptr)
        return nullptr;
    auto node = std::make_unique<ScenForceNode>(this, force);
    const std::int32_t key = node->GetForceID();
    auto [place, inserted] = m_children.try_emplace(key, nullptr);
    if (inserted)
        place->second = std::move(node);
    return place->second.get();
}

void ScenForceNode::RemoveChild(ScenRealForce* force)
{
    if (force == nullptr)
        return;
    RemoveChildByID(force->GetObjectID());
}

void ScenForceNode::RemoveChildByID(std::int32_t forceID)
{
    m_children.erase(forceID);
}

void ScenForceNode::MoveTo(ScenForceNode* newParent)
{
    if (newParent == nullptr || m_parent == nullptr || newParent == m_parent)
        return;
    for (const ScenForceNode* above = newParent; above != nullptr; above = above->m_parent) {
        if (above == this)
            return;
    }
    const std::int32_t key = GetForceID();
    if (newParent->m_children.contains(key))
        return;
    auto place = m_parent->m_children.find(key);
    if (place == m_parent->m_children.end() || place->second.get() != this)
        return;
    std::unique_ptr<ScenForceNode> self = std::move(place->second);
    m_parent->m_children.erase(place);
    m_parent = newParent;
    newParent->m_children.emplace(key, std::move(self));
}

std::int32_t ScenForceNode::CountForces() const
{
    if (!HasForce())
        return 0;
    std::int32_t count = 1;
    for (const auto& [key, child] : m_children)
        count += child->CountForces();
    return count;
}

ScenRealForce* ScenForceNode::GetForce() const
{
    return m_force.Get();
}

ScenForceNode* ScenForceNode::FindChild(std::int32_t forceID) const
{
    auto place = m_children.find(forceID);
    return place == m_children.end() ? nullptr : place->second.get();
}

ScenForceNode* ScenForceNode::GetFirstChild() const
{
    return m_children.empty() ? nullptr : m_children.begin()->second.get();
}

std::vector<ScenForceNode*> ScenForceNode::CollectChildren() const
{
    std::vector<ScenForceNode*> children;
    children.reserve(m_children.size());
    for (const auto& [key, child] : m_children)
        children.push_back(child.get());
    return children;
}

void ScenForceNode::TakeChildren(ScenForceNode& other) noexcept
{
    if (&other == this)
        return;
    m_children = std::move(other.m_children);
    other.m_children.clear();
    for (auto& [key, child] : m_children)
        child->m_parent = this;
}

void ScenForceNode::DeleteChildren() noexcept
{
    m_children.clear();
}

void ScenForceNode::AddCopiesOf(const ScenForceNode& source)
{
    for (const auto& [key, child] : source.m_children)
        if (ScenForceNode* copy = AddChild(child->GetForce()))
            copy->AddCopiesOf(*child);
}

void ScenForceNode::SyncChild(ScenRealForce& force, const ScenForceNode& sourceChild)
{
    const std::int32_t key = force.GetObjectID();
    auto place = m_children.find(key);
    if (place == m_children.end()) {
        if (ScenForceNode* copy = AddChild(&force))
            copy->AddCopiesOf(sourceChild);
        return;
    }
    ScenForceNode& child = *place->second;
    // A reference made afresh from the force names its entry by its class,
    // database and ID: one that names the same is the same reference.
    const CPodIDPtr<ScenRealForce>& held = child.m_force;
    if (!(held == &force) || held.GetClassID() != force.GetClassID() || held.GetObjectID() != key ||
        held.GetSourceKind() != CPodDatabaseSource::Kind::Database || held.GetDatabase() != force.GetDatabase())
        child.m_force = &force;
    child.SyncChildrenFrom(sourceChild);
}

void ScenForceNode::SyncChildrenFrom(const ScenForceNode& source)
{
    if (&source == this)
        return;
    // A fresh copy keys each child by its force's ID as it reads now; when
    // every such ID is the key the source lists it under, the children come
    // in the source's order, once each, and the kept ones can be matched in
    // one pass. Otherwise (a force whose ID moved) the copy is made afresh.
    bool keyed = true;
    for (const auto& [key, child] : source.m_children) {
        const ScenRealForce* force = child->GetForce();
        if (force != nullptr && force->GetObjectID() != key) {
            keyed = false;
            break;
        }
    }
    if (!keyed) {
        DeleteChildren();
        AddCopiesOf(source);
        return;
    }
    // Children of forces the source does not list (or lists without a
    // force) go first, then each listed force's child is kept or made.
    for (auto place = m_children.begin(); place != m_children.end();) {
        const auto wanted = source.m_children.find(place->first);
        if (wanted == source.m_children.end() || wanted->second->GetForce() == nullptr)
            place = m_children.erase(place);
        else
            ++place;
    }
    for (const auto& [key, child] : source.m_children)
        if (ScenRealForce* force = child->GetForce())
            SyncChild(*force, *child);
}
