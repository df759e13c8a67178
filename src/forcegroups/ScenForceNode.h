#pragma once

#include "pod/CPodIDPtr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ScenRealForce;

// One node of a force tree: a force and the nodes of the forces that hang
// below it. A node owns its children; destroying a node destroys its subtree.
// Siblings are keyed by their force's object ID and visited in ascending ID
// order, so every walk and every stored tree comes out the same on every
// machine, whatever the order of insertion or the place of the nodes in
// memory.
class ScenForceNode
{
public:
    ScenForceNode() = default;
    ScenForceNode(ScenForceNode* parent, ScenRealForce* force);
    virtual ~ScenForceNode();
    ScenForceNode(const ScenForceNode&) = delete;
    ScenForceNode& operator=(const ScenForceNode&) = delete;

    // The force reference only; the owning group's index is not touched.
    virtual void SetForce(ScenRealForce* force);
    // A new child for the force, or the existing child of the same force (a
    // force is never a child twice); null for a null force. Not indexed.
    virtual ScenForceNode* AddChild(ScenRealForce* force);
    // Deletes the child of the force with its subtree; nothing without one.
    virtual void RemoveChild(ScenRealForce* force);
    // The same by the force's object ID, without reading the force.
    void RemoveChildByID(std::int32_t forceID);
    // Moves this node with its subtree under the new parent. Refused (the
    // node stays where it is) when the new parent already has a child of the
    // same force, or when the new parent lies inside this node's subtree.
    virtual void MoveTo(ScenForceNode* newParent);

    // 0 without a force (its subtree is hidden then); else 1 plus the
    // children's counts.
    std::int32_t CountForces() const;
    std::int32_t GetChildCount() const noexcept { return static_cast<std::int32_t>(m_children.size()); }
    bool HasChildren() const noexcept { return !m_children.empty(); }

    ScenForceNode* GetParent() const noexcept { return m_parent; }
    ScenRealForce* GetForce() const;
    // The force's object ID without reading the force; -1 without one.
    std::int32_t GetForceID() const noexcept { return m_force.GetObjectID(); }
    bool HasForce() const noexcept { return !m_force.IsNull(); }

    ScenForceNode* FindChild(std::int32_t forceID) const;
    // The first child in child order; null without children.
    ScenForceNode* GetFirstChild() const;
    // Calls the visitor (any callable taking a ScenForceNode&) for each
    // child in child order. The visitor must not add or remove children of
    // this node. Called directly, without a copy of the child list, as the
    // walks of every build and every values record go through here.
    template <class Visitor>
    void ForEachChild(Visitor&& visitor) const
    {
        for (const auto& entry : m_children)
            visitor(*entry.second);
    }
    // The same until the visitor answers true for a child; whether one did.
    template <class Visitor>
    bool AnyChild(Visitor&& visitor) const
    {
        for (const auto& entry : m_children) {
            if (visitor(*entry.second))
                return true;
        }
        return false;
    }
    // The children in child order, for walks that change the tree.
    std::vector<ScenForceNode*> CollectChildren() const;

protected:
    // Drops every child with its subtree.
    void DeleteChildren() noexcept;
    // This node's children are dropped and other's children, with their
    // subtrees, become its own; other is left without children.
    void TakeChildren(ScenForceNode& other) noexcept;
    // This node's subtree becomes the source's, exactly as dropping every
    // child and adding the source's children again would make it (a child
    // whose force is gone is left out with its subtree), but the nodes it
    // already has of the same forces stay: copying a large tree over one
    // that is nearly the same allocates only what differs.
    void SyncChildrenFrom(const ScenForceNode& source);

private:
    // The child of the force, kept when it refers to exactly the force a new
    // child would, else made anew; then its subtree made the source's.
    void SyncChild(ScenRealForce& force, const ScenForceNode& sourceChild);
    // Adds the source's children below this node, as a fresh copy does.
    void AddCopiesOf(const ScenForceNode& source);

    ScenForceNode* m_parent = nullptr;
    CPodIDPtr<ScenRealForce> m_force;
    std::map<std::int32_t, std::unique_ptr<ScenForceNode>> m_children;
};
