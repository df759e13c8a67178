#pragma once

#include "forcegroups/ScenForceNode.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenForceGroupValues;
class ScenRealForce;

// A tree of forces gathered for one purpose (a task, a mission plan, a
// side, a reinforcement, a formation sub-group, a selection inside a
// planning step). The group is itself the root node; the root's force is the
// group's head, every other node hangs below the node of a force above it in
// the chain of command. Each force occurs at most once in a tree. The group
// owns a cached record of its combat values, built on demand.
//
// Force groups report no errors: asked about a force that is not in the
// group they answer null, false or 0. A group holds no lock: it must not be
// changed on one thread while another reads it.
class ScenForceGroup : public CPodPersistent, public ScenForceNode
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenForceGroup; }
    static constexpr const char* GetStaticClassName() { return "ScenForceGroup"; }

    // A stored tree deeper than this is damaged data and is refused.
    static constexpr std::int32_t kMaxStoredDepth = 100;

    ScenForceGroup();
    ~ScenForceGroup() override;

    // The tree in pre-order from the root, each node as its force reference
    // and child count; older files keep only the status. A damaged tree (a
    // child count larger than the data, a tree deeper than kMaxStoredDepth,
    // a force met twice) fails the archive and leaves the group empty.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    std::int32_t GetStatus() const noexcept { return m_status; }
    void SetStatus(std::int32_t status);
    ScenRealForce* GetHead() const { return GetForce(); }
    // The root has a force.
    bool HasHead() const noexcept { return HasForce(); }
    // The root has no children (a group of its head alone counts as empty).
    bool IsEmpty() const noexcept { return !HasChildren(); }

    // ----- Building -----
    // Drops the head and every node; the values, if any, become stale.
    void Clear();
    void SetRootForce(ScenRealForce* head);
    // The head and, recursively, every subordinate whose status is the
    // group's status (a subordinate of another status is left out with
    // everything below it).
    void SetRootForceAndSubordinates(ScenRealForce* head);
    // The head and, recursively, every subordinate that is not On Map,
    // Destroyed or Reinforcement; each of them takes the given status.
    void SetRootForceWithStatus(std::int32_t status, ScenRealForce* head);
    void CopyTo(ScenForceGroup& dest) const;
    // The subtree of the force into dest (cleared when the force is not here).
    void ExtractSubGroup(ScenRealForce* force, ScenForceGroup& dest) const;

    // ----- Merging and removing -----
    // Merges other into this group (a copy when this group has no head); 1.
    std::int32_t AddGroup(const ScenForceGroup& other);
    // Merges the force alone, where AddGroup of a group of it alone puts it
    // (the head when the group has none), without making that group; the
    // group's status stays. Nothing for a null force or one already here.
    void AddForce(ScenRealForce* force);
    // The same for a group that is no longer needed: when this group has no
    // head and other has one, other's tree moves here as it stands instead
    // of being copied, and other is left empty. 1.
    std::int32_t TakeGroup(ScenForceGroup& other);
    // Merges every indexed node of other, in ascending object ID; 1.
    std::int32_t AddEachIndexedForce(const ScenForceGroup& other);
    // Inserts other's tree below parent, a force of this group; 0 when every
    // force of other is already here, else 1.
    std::int32_t InsertGroupUnder(ScenRealForce* parent, const ScenForceGroup& other);
    // Removes every force of other: 2 when no head is left, else 1 when some
    // force was removed, 0 when none was.
    std::int32_t RemoveGroup(const ScenForceGroup& other);
    // Removes one force; its children move to its parent. Removing the head
    // promotes the most senior child as RemoveGroup does.
    void RemoveForce(ScenRealForce* force);

    // ----- Queries -----
    ScenForceNode* FindNode(const ScenRealForce* force) const;
    ScenForceNode* FindNodeByID(std::int32_t forceID) const;
    bool ContainsForce(const ScenRealForce* force) const { return FindNode(force) != nullptr; }
    // The node of the nearest superior of the force in this group.
    ScenForceNode* FindNearestSuperiorNode(const ScenRealForce* force) const;
    bool IsSubsetOf(const ScenForceGroup& other) const;
    bool SharesForceWith(const ScenForceGroup& other) const;
    bool SharesForceBeyondRoot(const ScenForceGroup& other) const;
    // Same head object, same forces; the shape is not compared.
    bool IsEqual(const ScenForceGroup& other) const;
    // Same forces in the same shape and child order.
    bool IsSameTree(const ScenForceGroup& other) const;
    // The base that supplies the group, or null.
    ScenRealForce* FindGroupBase() const;
    // The object IDs of every indexed force, ascending.
    std::vector<std::int32_t> GetIndexedForceIDs() const;
    std::int32_t GetIndexedCount() const noexcept { return static_cast<std::int32_t>(m_index.size()); }

    // ----- Values -----
    // The group's values, computed on first use and again when forced or
    // when the game minute has moved on since the last computation. Asked on
    // the interface thread while a game runs on its simulation thread, they
    // are worked out afresh into a record of the interface's own, so that
    // what the simulation reads never depends on what the interface asked.
    ScenForceGroupValues* GetValues(bool recompute);
    void ResetValues();
    // The values as they stand, not brought up to date; null before the first.
    const ScenForceGroupValues* PeekValues() const noexcept { return m_values.get(); }
    // Takes a copy of values worked out for a group of the same forces at the
    // same depths in the same walk order, as GetValues(true) would compute
    // them; refused (null) unless they were worked out at the current time,
    // and on the interface thread while a game runs.
    ScenForceGroupValues* AdoptValues(const ScenForceGroupValues& values);
    bool HasValues() const noexcept { return m_values != nullptr; }
    bool AreValuesStale() const;
    // 0 when the group can reach the target with its movement type, 1 when
    // only its foot forces can, 2 when it cannot (also without a head).
    std::int32_t GetReachability(const FPPoint<std::int32_t>& target);
    // The same answer with the strength that goes with it: the group's
    // anti-personnel strength times its quality when it can reach the target;
    // its foot element's when only that can and it is stronger than demand
    // (1); else 0, and the answer is 2.
    std::int32_t GetReachabilityAndStrength(const FPPoint<std::int32_t>& target, const CPodFloat& demand,
                                            CPodFloat& strength);

    // The senior of two forces: a force at the top of its chain, then the
    // one the other's chain of command reaches, then the seniority order.
    static ScenRealForce* SeniorOf(ScenRealForce* a, ScenRealForce* b);

protected:
    void IndexNode(ScenForceNode& node);
    void IndexSubtree(ScenForceNode& node);
    void UnindexNode(const ScenForceNode& node);
    void Reindex();
    // Copies the children of source, recursively, below target.
    static void CopySubtree(const ScenForceNode& source, ScenForceNode& target);

private:
    // Which children of a node belong under a force merged beside them; kept
    // for the length of one merge so that it needs no scan of the siblings.
    class MergeIndex;
    void MergeNode(const ScenForceNode& node, MergeIndex& index);
    // Removes the forces of the subtree of node (of another group); whether
    // any was removed.
    bool RemoveSubtreeForces(const ScenForceNode& node);
    // Takes the node out of the tree, its children moving to its parent.
    void RemoveNodeKeepingChildren(ScenForceNode& node);
    // Promotes the most senior child of the root to head, or leaves the
    // group headless.
    void RemoveHead();
    // Adds below parent the subordinates of parent's force that pass the
    // filter, recursively; forces already in the tree are skipped.
    template <class Filter>
    void AddSubordinates(ScenForceNode& parent, Filter&& filter, std::int32_t depth);
    // Reads one stored node below parent (the root when parent is null).
    bool LoadNode(CPodArchive& archive, ScenForceNode* parent, std::int32_t depth);
    void StoreNode(CPodArchive& archive, const ScenForceNode& node) const;
    void MarkValuesStale();

    std::int32_t m_status = 0;
    // Every node with a force, by its force's object ID.
    std::unordered_map<std::int32_t, ScenForceNode*> m_index;
    std::unique_ptr<ScenForceGroupValues> m_values;
    // The interface's record while a game runs (see GetValues).
    std::unique_ptr<ScenForceGroupValues> m_interfaceValues;
};
