/*
 * Holds a force group as a tree of units whose root node is the group object itself, with an index
 * from object ID to node beside it. Building, merging and removing must keep both in step, because
 * lookups and comparisons of membership read the index alone. Merging hangs a unit under its
 * nearest superior already held, and removing one passes its children to its parent. Combat and
 * movement values are worked out from the tree on request and cached by game time, with a separate
 * record for the interface thread. The tree is stored node by node, and a load that fails leaves
 * an empty group.
 */
#include "forcegroups/ScenForceGroup.h"

#include "app/GameDocument.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "forcegroups/SeedVectorOfUnitsFunction.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceQueries.h"
#include "forces/ScenRealForce.h"
#include "foundation/Thread.h"
#include "intel/MapReachableSearch.h"
#include "map/MapMovementTable.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <vector>
#include <utility>

namespace
{
const CPodClassImp<ScenForceGroup, CPodFactoryImp<ScenForceGroup>>
    s_scenForceGroupClass(CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// A stored node is at least its reference (two int32) and its child count.
constexpr std::int64_t kForceGroupMinNodeBytes = 12;
// A stored reference of the older layout: class ID and object ID.
constexpr std::int64_t kForceGroupReferenceBytes = 8;

// True on a thread other than the game's own (the interface's) while a game
// runs on its simulation thread: values asked there are worked out apart,
// so that the cache the simulation reads is written by the simulation alone.
bool ForceGroupOnInterfaceThreadOfRunningGame()
{
    if (GetCurrentThreadObject() != nullptr || !CurrentDocumentIsGame())
        return false;
    const GameDocument* game = GameDocument::GetCurrentGame();
    return game != nullptr && game->HasEventThread();
}

FPDateTime ForceGroupCurrentTime()
{
    // Without a scenario the time is zero, the same as the stamp MarkValuesStale writes, so
    // existing values are then not refreshed by time.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Reads and drops one list of references of the older layout.
void ForceGroupSkipReferenceList(CPodArchive& archive)
{
    std::int32_t count = 0;
    archive.SerializeInt32(count);
    // The count comes from the archive, so it is checked against the bytes left before the loop
    // trusts it. The product is taken in 64 bits: a count of 2000000000 needs 16000000000 bytes,
    // which would overflow 32.
    if (count < 0 || !archive.CanRead(std::int64_t{count} * kForceGroupReferenceBytes)) {
        archive.SetFailed();
        return;
    }
    for (std::int32_t i = 0; i < count && !archive.HasFailed(); ++i) {
        std::int32_t classID = 0;
        std::int32_t objectID = 0;
        archive.SerializeInt32(classID);
        archive.SerializeInt32(objectID);
    }
}

void ForceGroupWriteEmptyReference(CPodArchive& archive)
{
    CPodPersistent* none = nullptr;
    archive.SerializeReference(none);
}
} // namespace

ScenForceGroup::ScenForceGroup() = default;

ScenForceGroup::~ScenForceGroup() = default;

const CPodClass& ScenForceGroup::GetClass() const
{
    return s_scenForceGroupClass;
}

// ----- Stored form -----

void ScenForceGroup::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    if (archive.GetVersion() < ScenVersions::kScenVersionForceGroupTree) {
        // The older layout kept lists that the tree replaced; only the status survives.
        if (archive.IsStoring()) {
            // Written in the order the older layout is read below: head reference, two lists,
            // status, third list. The lists are stored with a count of zero.
            ForceGroupWriteEmptyReference(archive);
            std::int32_t none = 0;
            archive.SerializeInt32(none);
            archive.SerializeInt32(none);
            archive.SerializeIntAsByte(m_status);
            archive.SerializeInt32(none);
            return;
        }
        // The index holds plain pointers into the tree, so it is cleared along with the children.
        // Here the group stays without forces after the load.
        DeleteChildren();
        SetForce(nullptr);
        m_index.clear();
        std::int32_t classID = 0;
        std::int32_t objectID = 0;
        archive.SerializeInt32(classID);
        archive.SerializeInt32(objectID);
        ForceGroupSkipReferenceList(archive);
        ForceGroupSkipReferenceList(archive);
        archive.SerializeIntAsByte(m_status);
        ForceGroupSkipReferenceList(archive);
        return;
    }

    archive.SerializeIntAsByte(m_status);
    if (archive.IsStoring()) {
        StoreNode(archive, *this);
        return;
    }
    DeleteChildren();
    SetForce(nullptr);
    m_index.clear();
    // A null parent makes LoadNode fill the group itself as the root.
    if (!LoadNode(archive, nullptr, 0) || archive.HasFailed()) {
        // A damaged tree loads as none at all rather than as a part of one.
        DeleteChildren();
        SetForce(nullptr);
        m_index.clear();
        archive.SetFailed();
    }
}

// Writes a node before its children: force, child count, then each child in the same form. A head
// H with two childless units A and B becomes H 2, A 0, B 0. LoadNode reads the same sequence.
void ScenForceGroup::StoreNode(CPodArchive& archive, const ScenForceNode& node) const
{
    CPodPersistent* force = node.GetForce();
    archive.SerializeReference(force);
    std::int32_t count = node.GetChildCount();
    archive.SerializeInt32(count);
    node.ForEachChild([&](ScenForceNode& child) { StoreNode(archive, child); });
}

// Reads one node and, by recursion, all below it, indexing each as it is placed. False means the
// stored tree cannot be used, and Serialize then discards whatever was built so far.
bool ScenForceGroup::LoadNode(CPodArchive& archive, ScenForceNode* parent, std::int32_t depth)
{
    // The depth comes from stored data, so it is limited to keep the recursion from exhausting the
    // stack.
    if (depth > kMaxStoredDepth)
        return false;
    CPodPersistent* object = nullptr;
    archive.SerializeReference(object);
    std::int32_t count = 0;
    archive.SerializeInt32(count);
    // Each child takes at least the minimum node size, so a count that could not fit in the rest
    // of the archive is refused before any child is read. A count of 100 needs 1200 bytes.
    if (archive.HasFailed() || count < 0 || !archive.CanRead(std::int64_t{count} * kForceGroupMinNodeBytes))
        return false;
    // Only a unit can stand in a tree; another class's object reads as none.
    auto* force = dynamic_cast<ScenRealForce*>(object);

    ScenForceNode* node = nullptr;
    if (parent == nullptr) {
        // A root without a force is valid only as an empty group.
        if (force == nullptr && count != 0)
            return false;
        node = this;
        if (force != nullptr) {
            SetForce(force);
            if (!HasForce())
                return false;
        }
    } else if (force == nullptr) {
        // A unit that is gone: its children hang on under its parent.
        node = parent;
    } else {
        // A force may stand in the tree only once. The index already knows those read so far, and
        // a second one makes the whole load fail.
        if (m_index.contains(force->GetObjectID()))
            return false;
        node = parent->AddChild(force);
        if (node == nullptr || !node->HasForce())
            return false;
    }
    // When a missing unit was passed over, node is the parent itself, which has been indexed
    // already.
    if (node->HasForce() && node != parent)
        IndexNode(*node);
    // The count is that of the stored node, even where its unit was missing: its two children,
    // say, are still read here and hung under the parent.
    for (std::int32_t i = 0; i < count; ++i) {
        if (!LoadNode(archive, node, depth + 1))
            return false;
    }
    return true;
}

// ----- Index -----

void ScenForceGroup::IndexNode(ScenForceNode& node)
{
    // try_emplace keeps an entry that exists, so a force's first node stays in the index. Pointing
    // a force to another node means removing the old entry first.
    if (node.HasForce())
        m_index.try_emplace(node.GetForceID(), &node);
}

void ScenForceGroup::IndexSubtree(ScenForceNode& node)
{
    IndexNode(node);
    node.ForEachChild([this](ScenForceNode& child) { IndexSubtree(child); });
}

void ScenForceGroup::UnindexNode(const ScenForceNode& node)
{
    auto place = m_index.find(node.GetForceID());
    // Erases only the node's own entry. If the force's ID has been given to another node, that
    // entry remains.
    if (place != m_index.end() && place->second == &node)
        m_index.erase(place);
}

// Needed wherever nodes were made or moved without being indexed one by one. A group whose root
// has no force ends with an empty index.
void ScenForceGroup::Reindex()
{
    m_index.clear();
    if (HasForce())
        IndexSubtree(*this);
}

// Makes nodes below the target without indexing them, so the caller has to reindex. Where AddChild
// gives no node, that unit's whole subtree is left out.
void ScenForceGroup::CopySubtree(const ScenForceNode& source, ScenForceNode& target)
{
    source.ForEachChild([&target](ScenForceNode& child) {
        if (ScenForceNode* copy = target.AddChild(child.GetForce()))
            CopySubtree(child, *copy);
    });
}

// ----- Building -----

void ScenForceGroup::SetStatus(std::int32_t status)
{
    m_status = status;
    MarkModified();
}

// Resets only the stamp, which makes the next GetValues work the values out again. The record
// itself stays, so pointers handed out earlier still lead to it.
void ScenForceGroup::MarkValuesStale()
{
    if (m_values)
        m_values->stamp = FPZeroDateTime;
}

// The status is kept: SetRootForceAndSubordinates reads it after this call to choose which units
// to take.
void ScenForceGroup::Clear()
{
    DeleteChildren();
    SetForce(nullptr);
    m_index.clear();
    MarkValuesStale();
    MarkModified();
}

// A null head gives an empty group, as nothing is indexed for it.
void ScenForceGroup::SetRootForce(ScenRealForce* head)
{
    Clear();
    SetForce(head);
    IndexNode(*this);
}

// Adds the subordinates of the parent's force that pass the filter, and then theirs. A unit the
// filter refuses also keeps out everything below it, since the recursion never reaches it. The
// depth limit bounds the descent.
template <class Filter>
void ScenForceGroup::AddSubordinates(ScenForceNode& parent, Filter&& filter, std::int32_t depth)
{
    const ScenRealForce* force = parent.GetForce();
    if (force == nullptr || depth >= ScenForceQueries::kMaxChainDepth)
        return;
    for (const CPodIDPtr<ScenRealForce>& entry : force->GetSubordinates()) {
        ScenRealForce* subordinate = entry.Get();
        // Looping subordinate lists in damaged data meet a unit already here.
        if (subordinate == nullptr || ContainsForce(subordinate) || !filter(*subordinate))
            continue;
        ScenForceNode* node = parent.AddChild(subordinate);
        if (node == nullptr)
            continue;
        // Indexed before going deeper, because ContainsForce in the levels below has to see this
        // unit to stop a loop.
        IndexNode(*node);
        AddSubordinates(*node, filter, depth + 1);
    }
}

// Takes only subordinates that already have the group's status and changes none of them, unlike
// SetRootForceWithStatus.
void ScenForceGroup::SetRootForceAndSubordinates(ScenRealForce* head)
{
    SetRootForce(head);
    AddSubordinates(
        *this, [this](const ScenRealForce& subordinate) { return subordinate.GetStatus() == m_status; }, 0);
}

// Gives the status to the group, the head and each subordinate it takes in. The head gets it
// whatever its status was.
void ScenForceGroup::SetRootForceWithStatus(std::int32_t status, ScenRealForce* head)
{
    Clear();
    m_status = status;
    SetForce(head);
    IndexNode(*this);
    if (head == nullptr)
        return;
    head->SetStatus(status);
    AddSubordinates(
        *this,
        [status](ScenRealForce& subordinate) {
            // The filter also does the change: units on the map, destroyed or due as
            // reinforcements are refused and keep their status, and the others are altered as they
            // are accepted.
            const std::int32_t current = subordinate.GetStatus();
            if (current == kScenForceOnMap || current == kScenForceDestroyed || current == kScenForceReinforcement)
                return false;
            subordinate.SetStatus(status);
            return true;
        },
        0);
}

void ScenForceGroup::CopyTo(ScenForceGroup& dest) const
{
    if (&dest == this)
        return;
    // What SetRootForce does, in its order, but for the children: the ones
    // the destination already has of the same forces stay and the rest are
    // brought to the source's, which leaves the same tree as a fresh copy.
    // A side's every task group takes the side's whole tree again whenever
    // forces arrive; dropping and making every node each time cost the
    // square of the side.
    dest.SetForce(nullptr);
    dest.m_index.clear();
    dest.MarkValuesStale();
    dest.MarkModified();
    dest.SetForce(GetHead());
    dest.IndexNode(dest);
    dest.m_status = m_status;
    // The index was emptied above and the sync may make or drop nodes, so it is rebuilt only once
    // the children are final.
    dest.SyncChildrenFrom(*this);
    dest.Reindex();
}

// Copies the part of the tree headed by the force into dest. A force not in this group leaves dest
// empty.
void ScenForceGroup::ExtractSubGroup(ScenRealForce* force, ScenForceGroup& dest) const
{
    if (&dest == this) {
        // Clearing dest would destroy the nodes still to be copied, so the work is done from a
        // copy of the group.
        ScenForceGroup copy;
        CopyTo(copy);
        copy.ExtractSubGroup(force, dest);
        return;
    }
    // For the head the whole group is copied, status included. In the cases below dest keeps its
    // own status.
    if (force != nullptr && HasHead() && force->GetObjectID() == GetForceID()) {
        CopyTo(dest);
        return;
    }
    dest.Clear();
    const ScenForceNode* node = FindNode(force);
    if (node == nullptr)
        return;
    dest.SetForce(force);
    CopySubtree(*node, dest);
    dest.Reindex();
}

// ----- Merging -----

ScenRealForce* ScenForceGroup::SeniorOf(ScenRealForce* a, ScenRealForce* b)
{
    // A missing force gives way to the other one, and two missing ones give null.
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    // A force with no superior wins over one that has one. If neither has one, a wins because it
    // is tested first.
    if (ScenForceQueries::GetChainSuperior(*a) == nullptr)
        return a;
    if (ScenForceQueries::GetChainSuperior(*b) == nullptr)
        return b;
    // If one is in the other's chain of command, the higher one wins. IsSeniorTo is asked only
    // about forces with no such tie.
    if (ScenForceQueries::ForEachChainSuperior(*a, [b](ScenRealForce* s) { return s == b; }))
        return b;
    if (ScenForceQueries::ForEachChainSuperior(*b, [a](ScenRealForce* s) { return s == a; }))
        return a;
    return ScenForceQueries::IsSeniorTo(*a, *b) ? a : b;
}

// Walks up the chain of command and stops at the first superior this group holds, passing over
// those it lacks. For a battalion whose regiment is missing but whose division is here, the
// division's node is found.
ScenForceNode* ScenForceGroup::FindNearestSuperiorNode(const ScenRealForce* force) const
{
    if (force == nullptr)
        return nullptr;
    ScenForceNode* found = nullptr;
    ScenForceQueries::ForEachChainSuperior(*force, [&](ScenRealForce* superior) {
        found = FindNode(superior);
        return found != nullptr;
    });
    return found;
}

// For each node asked about: its children by each force of their chain of
// command between them and the node. A force merged under the node takes the
// children listed under it, without a walk over all of the node's children.
class ScenForceGroup::MergeIndex
{
public:
    // The children of parent that lie below the force in the chain, in child
    // order; the node's list is built on first use.
    std::vector<ScenForceNode*> ChildrenBelow(ScenForceNode& parent, const ScenRealForce& force)
    {
        const Entry& entry = EntryFor(parent);
        // Given out as a separate list, so the caller can move children away from the parent while
        // going through it.
        std::vector<ScenForceNode*> children;
        const auto found = entry.childrenByChainForce.find(force.GetObjectID());
        if (found == entry.childrenByChainForce.end())
            return children;
        for (const std::int32_t childID : found->second)
            if (ScenForceNode* child = parent.FindChild(childID))
                children.push_back(child);
        return children;
    }
    // A parent with no entry yet needs nothing: its first use registers the children it has by
    // then, this one included.
    void ChildAdded(const ScenForceNode& parent, const ScenForceNode& child)
    {
        if (const auto it = m_entries.find(&parent); it != m_entries.end())
            Register(parent, it->second, child);
    }
    // Uses the recorded chain to find each set that names the child, so both maps of the entry
    // lose it together.
    void ChildLeft(const ScenForceNode& parent, std::int32_t childID)
    {
        const auto it = m_entries.find(&parent);
        if (it == m_entries.end())
            return;
        Entry& entry = it->second;
        const auto chain = entry.chainOfChild.find(childID);
        if (chain == entry.chainOfChild.end())
            return;
        for (const std::int32_t forceID : chain->second)
            entry.childrenByChainForce[forceID].erase(childID);
        entry.chainOfChild.erase(chain);
    }
    // The node's force changed: its chains are measured to another force now.
    void Forget(const ScenForceNode& parent) { m_entries.erase(&parent); }

private:
    // Two maps that mirror each other. If child C has superiors B and A below the parent's force,
    // chainOfChild[C] is B, A, and C stands in the sets of both B and A.
    struct Entry
    {
        std::map<std::int32_t, std::set<std::int32_t>> childrenByChainForce;
        std::map<std::int32_t, std::vector<std::int32_t>> chainOfChild;
    };

    Entry& EntryFor(const ScenForceNode& parent)
    {
        const auto [it, inserted] = m_entries.try_emplace(&parent);
        Entry& entry = it->second;
        // The children are registered only when the entry is new. Later changes come through
        // ChildAdded and ChildLeft, and missing one would leave the lists out of step with the
        // tree.
        if (inserted)
            parent.ForEachChild([&](ScenForceNode& child) { Register(parent, entry, child); });
        return entry;
    }
    // The chain runs from the child up to the parent's force, or to its end
    // when the parent's force is not in it.
    static void Register(const ScenForceNode& parent, Entry& entry, const ScenForceNode& child)
    {
        const ScenRealForce* childForce = child.GetForce();
        if (childForce == nullptr || entry.chainOfChild.contains(child.GetForceID()))
            return;
        const ScenRealForce* parentForce = parent.GetForce();
        std::vector<std::int32_t>& chain = entry.chainOfChild[child.GetForceID()];
        ScenForceQueries::ForEachChainSuperior(*childForce, [&](ScenRealForce* superior) {
            // Returning true ends the walk, so the parent's own force is not part of the chain.
            if (superior == parentForce)
                return true;
            chain.push_back(superior->GetObjectID());
            return false;
        });
        for (const std::int32_t forceID : chain)
            entry.childrenByChainForce[forceID].insert(child.GetForceID());
    }

    // Looked up by node, never walked, so the nodes' addresses decide nothing.
    std::map<const ScenForceNode*, Entry> m_entries;
};

// Places the node's force, unless the group has it already, and then merges its children in either
// case. The place is under the nearest superior held, or above the head if the force outranks it,
// or else directly under the root.
void ScenForceGroup::MergeNode(const ScenForceNode& node, MergeIndex& index)
{
    ScenRealForce* force = node.GetForce();
    if (force != nullptr && !ContainsForce(force)) {
        ScenForceNode* parent = nullptr;
        ScenForceNode* added = nullptr;
        if (ScenForceNode* superior = FindNearestSuperiorNode(force)) {
            added = superior->AddChild(force);
            IndexNode(*added);
            parent = superior;
        } else if (ScenRealForce* head = GetHead(); SeniorOf(force, head) == force) {
            // The merged force outranks the head: the old head steps down below it.
            added = AddChild(head);
            // The order matters. UnindexNode looks up the root by its present force, so it must
            // run before SetForce, and the old head's new node can be indexed only once the old
            // entry is gone, as IndexNode keeps existing entries.
            UnindexNode(*this);
            SetForce(force);
            index.Forget(*this);
            IndexNode(*this);
            if (added != nullptr)
                IndexNode(*added);
            parent = this;
        } else {
            added = AddChild(force);
            IndexNode(*added);
            parent = this;
        }
        // Forces already here that belong under the new one follow it.
        const ScenRealForce* addedForce = added != nullptr ? added->GetForce() : nullptr;
        if (added != nullptr && addedForce != nullptr) {
            // Suppose the root has C below it, and B, which stands between them in the chain of
            // command, is merged. B is hung under the root first, then C is found here and moved
            // under B.
            for (ScenForceNode* child : index.ChildrenBelow(*parent, *addedForce)) {
                if (child == added)
                    continue;
                const std::int32_t childID = child->GetForceID();
                child->MoveTo(added);
                // The merge index is changed only if the move really took place.
                if (child->GetParent() == added)
                    index.ChildLeft(*parent, childID);
            }
            index.ChildAdded(*parent, *added);
        }
    }
    // The children come after their own force, so they can find it as a superior already in place.
    for (ScenForceNode* child : node.CollectChildren())
        MergeNode(*child, index);
}

// A group with a head keeps its own head or status rules and merges the other unit by unit. An
// empty one becomes a plain copy, status included.
std::int32_t ScenForceGroup::AddGroup(const ScenForceGroup& other)
{
    if (&other == this)
        return 1;
    if (HasHead()) {
        MergeIndex index;
        MergeNode(other, index);
        MarkModified();
    } else {
        other.CopyTo(*this);
    }
    return 1;
}

void ScenForceGroup::AddForce(ScenRealForce* force)
{
    if (force == nullptr || ContainsForce(force))
        return;
    if (!HasHead()) {
        SetRootForce(force);
        return;
    }
    // Wraps the force in a tree of one node, so that it is placed by the same rules as a merged
    // group.
    const ScenForceNode single(nullptr, force);
    MergeIndex index;
    MergeNode(single, index);
    MarkModified();
}

// The other group is emptied only on the short path, when this one has no head and the other has
// one. In all other cases it is merged and stays as it was.
std::int32_t ScenForceGroup::TakeGroup(ScenForceGroup& other)
{
    if (&other == this || HasHead() || !other.HasHead())
        return AddGroup(other);
    // What a copy gives, without making the nodes again.
    SetRootForce(other.GetHead());
    m_status = other.m_status;
    TakeChildren(other);
    // The head is indexed already: only the subtrees taken over are added,
    // as a full reindex would add them.
    if (HasForce())
        ForEachChild([this](ScenForceNode& child) { IndexSubtree(child); });
    // The nodes now belong to this group while the other's index still points to them, so the
    // other has to be cleared after the children are taken.
    other.Clear();
    return 1;
}

// Merges from each force in turn, in ascending object ID, instead of once from the root. Units met
// again below a force already merged are passed over by MergeNode, and the fixed order makes the
// result repeatable.
std::int32_t ScenForceGroup::AddEachIndexedForce(const ScenForceGroup& other)
{
    if (&other == this)
        return 1;
    if (!HasHead())
        return AddGroup(other);
    MergeIndex index;
    for (std::int32_t id : other.GetIndexedForceIDs()) {
        if (const ScenForceNode* node = other.FindNodeByID(id))
            MergeNode(*node, index);
    }
    MarkModified();
    return 1;
}

// Gives 1 when the insertion was carried out, and 0 when the parent is not here, the group is its
// own source, or nothing is left to insert.
std::int32_t ScenForceGroup::InsertGroupUnder(ScenRealForce* parent, const ScenForceGroup& other)
{
    ScenForceNode* parentNode = FindNode(parent);
    if (&other == this || parentNode == nullptr)
        return 0;
    ScenForceGroup working;
    const ScenForceGroup* source = &other;
    // An overlap in this group's head alone needs no working copy, because the insertion below
    // passes over forces already held.
    if (SharesForceBeyondRoot(other)) {
        if (other.IsSubsetOf(*this))
            return 0;
        // Drop from a copy every part that is here already: whole subtrees
        // when all of them are here, else the shared force alone.
        other.CopyTo(working);
        std::vector<ScenRealForce*> collected;
        SeedVectorOfUnits(working, collected);
        // Forces already dealt with, so that the members of a subtree removed as a whole are not
        // examined again.
        std::set<std::int32_t> handled;
        for (ScenRealForce* shared : collected) {
            if (handled.contains(shared->GetObjectID()) || !ContainsForce(shared))
                continue;
            ScenForceGroup subtree;
            working.ExtractSubGroup(shared, subtree);
            // If shared force S has T below it and both are here, the whole subtree goes. If T is
            // not here, only S is removed, and T moves up to the parent of S in the copy and can
            // still be inserted.
            if (subtree.IsSubsetOf(*this)) {
                working.RemoveGroup(subtree);
                for (std::int32_t id : subtree.GetIndexedForceIDs())
                    handled.insert(id);
            } else {
                ScenForceGroup single;
                single.SetRootForce(shared);
                working.RemoveGroup(single);
                handled.insert(shared->GetObjectID());
            }
        }
        source = &working;
    }
    MarkModified();
    if (!source->HasHead()) {
        Reindex();
        return 0;
    }
    // Copies below target, passing over (and hanging the children of) any
    // force that is here already, so that no force is held twice.
    auto insert = [this](auto& self, const ScenForceNode& from, ScenForceNode& target) -> void {
        // The lambda receives itself as self, since a lambda stored in an auto variable cannot
        // call itself by name.
        from.ForEachChild([&](ScenForceNode& child) {
            if (ContainsForce(child.GetForce())) {
                self(self, child, target);
                return;
            }
            ScenForceNode* copy = target.AddChild(child.GetForce());
            if (copy == nullptr)
                return;
            IndexNode(*copy);
            self(self, child, *copy);
        });
    };
    // The parent is also the head of what is inserted, so only the forces below the head are
    // added.
    if (source->GetForceID() == parentNode->GetForceID()) {
        insert(insert, *source, *parentNode);
    } else if (ContainsForce(source->GetHead())) {
        insert(insert, *source, *FindNode(source->GetHead()));
    } else {
        ScenForceNode* headNode = AddChild(source->GetHead());
        if (headNode != nullptr) {
            IndexNode(*headNode);
            insert(insert, *source, *headNode);
        }
    }
    // Every node added was indexed as it came, and only forces not held yet
    // were added: the index stands without a walk over the whole group (a
    // player's picture takes every task's group in turn).
    return 1;
}

// ----- Removing -----

void ScenForceGroup::RemoveNodeKeepingChildren(ScenForceNode& node)
{
    // The root has no parent to take its children and is left alone here, so callers send it to
    // RemoveHead instead.
    ScenForceNode* parent = node.GetParent();
    if (parent == nullptr)
        return;
    // Goes through a collected list, because each move changes the node's own child list.
    for (ScenForceNode* child : node.CollectChildren())
        child->MoveTo(parent);
    // Whatever could not move (damaged trees only) leaves the index with the node.
    std::vector<const ScenForceNode*> leaving{&node};
    // The list grows while it is walked, so it is read by position: push_back may move the
    // elements and make iterators invalid. The index must lose these nodes before RemoveChildByID
    // deletes them, or it would keep dangling pointers.
    for (std::size_t i = 0; i < leaving.size(); ++i) {
        UnindexNode(*leaving[i]);
        leaving[i]->ForEachChild([&leaving](ScenForceNode& child) { leaving.push_back(&child); });
    }
    parent->RemoveChildByID(node.GetForceID());
}

// The root node is the group object and cannot be removed, so the most senior child's force moves
// up into it. With head A over B and C, B being senior, B becomes the head, the units below B join
// C, and B's old node goes.
void ScenForceGroup::RemoveHead()
{
    ScenForceNode* chosen = nullptr;
    ForEachChild([&chosen](ScenForceNode& child) {
        if (chosen == nullptr || SeniorOf(child.GetForce(), chosen->GetForce()) == child.GetForce())
            chosen = &child;
    });
    // No child can take over, so the group becomes empty. The entry is removed first because it is
    // looked up by the force about to be dropped.
    if (chosen == nullptr || !chosen->HasForce()) {
        UnindexNode(*this);
        SetForce(nullptr);
        return;
    }
    const std::int32_t chosenID = chosen->GetForceID();
    SetForce(chosen->GetForce());
    while (ScenForceNode* child = chosen->GetFirstChild()) {
        child->MoveTo(this);
        // A child that did not move would be the first one again and again, so the loop stops
        // there.
        if (chosen->GetFirstChild() == child)
            break;
    }
    RemoveChildByID(chosenID);
    Reindex();
}

// Removes each force of the other tree that is found here, children before their parent. Forces
// are matched by ID, so the two trees need not have the same shape.
bool ScenForceGroup::RemoveSubtreeForces(const ScenForceNode& node)
{
    bool removed = false;
    // The call stands before the || so that it is always made. The other way round, the first
    // removal would stop the rest from being tried.
    for (const ScenForceNode* child : node.CollectChildren())
        removed = RemoveSubtreeForces(*child) || removed;
    ScenForceNode* here = node.HasForce() ? FindNodeByID(node.GetForceID()) : nullptr;
    if (here == nullptr)
        return removed;
    if (here == this)
        RemoveHead();
    else
        RemoveNodeKeepingChildren(*here);
    return true;
}

// Gives 2 when this group is empty afterwards, even if it was empty before, 1 when something was
// removed, and 0 when nothing was.
std::int32_t ScenForceGroup::RemoveGroup(const ScenForceGroup& other)
{
    if (&other == this) {
        // The tree cannot be walked while its own nodes are removed, so a copy says what to take
        // out.
        ScenForceGroup copy;
        CopyTo(copy);
        return RemoveGroup(copy);
    }
    MarkModified();
    bool removed = false;
    if (HasHead())
        removed = RemoveSubtreeForces(other);
    if (!HasHead())
        return 2;
    return removed ? 1 : 0;
}

void ScenForceGroup::RemoveForce(ScenRealForce* force)
{
    ScenForceNode* node = FindNode(force);
    if (node == nullptr)
        return;
    if (node == this)
        RemoveHead();
    else
        RemoveNodeKeepingChildren(*node);
    MarkModified();
}

// ----- Queries -----

ScenForceNode* ScenForceGroup::FindNode(const ScenRealForce* force) const
{
    return force != nullptr ? FindNodeByID(force->GetObjectID()) : nullptr;
}

ScenForceNode* ScenForceGroup::FindNodeByID(std::int32_t forceID) const
{
    auto place = m_index.find(forceID);
    return place == m_index.end() ? nullptr : place->second;
}

// Compares which forces are held, not how they are arranged. An empty group is a subset of any
// other.
bool ScenForceGroup::IsSubsetOf(const ScenForceGroup& other) const
{
    return std::all_of(m_index.begin(), m_index.end(),
                       [&other](const auto& entry) { return other.FindNodeByID(entry.first) != nullptr; });
}

bool ScenForceGroup::SharesForceWith(const ScenForceGroup& other) const
{
    return std::any_of(other.m_index.begin(), other.m_index.end(),
                       [this](const auto& entry) { return FindNodeByID(entry.first) != nullptr; });
}

bool ScenForceGroup::SharesForceBeyondRoot(const ScenForceGroup& other) const
{
    // An empty group has no head to leave out, and kNoObjectID stands in for its ID.
    const std::int32_t headID = HasHead() ? GetForceID() : CPodPersistent::kNoObjectID;
    return std::any_of(other.m_index.begin(), other.m_index.end(), [this, headID](const auto& entry) {
        return entry.first != headID && FindNodeByID(entry.first) != nullptr;
    });
}

// Same head and same forces, whatever the arrangement: equal counts plus a subset in one direction
// mean the same set. IsSameTree also compares the structure.
bool ScenForceGroup::IsEqual(const ScenForceGroup& other) const
{
    return HasHead() == other.HasHead() && GetForceID() == other.GetForceID() &&
           m_index.size() == other.m_index.size() && IsSubsetOf(other);
}

bool ScenForceGroup::IsSameTree(const ScenForceGroup& other) const
{
    // Compares the trees level by level, in pairs of nodes. The order of children matters, so the
    // same units in another order count as different.
    std::deque<std::pair<const ScenForceNode*, const ScenForceNode*>> queue{{this, &other}};
    while (!queue.empty()) {
        const auto [mine, theirs] = queue.front();
        queue.pop_front();
        // Equal child counts are checked before the children are paired, which keeps the index
        // into theirChildren within range.
        if (mine->GetForceID() != theirs->GetForceID() || mine->GetChildCount() != theirs->GetChildCount())
            return false;
        const std::vector<ScenForceNode*> myChildren = mine->CollectChildren();
        const std::vector<ScenForceNode*> theirChildren = theirs->CollectChildren();
        for (std::size_t i = 0; i < myChildren.size(); ++i)
            queue.emplace_back(myChildren[i], theirChildren[i]);
    }
    return true;
}

// Looks for base units among the head's direct children only. A single one is taken. Among several
// the head's own base subordinate is preferred, and failing that the first in child order.
ScenRealForce* ScenForceGroup::FindGroupBase() const
{
    std::vector<ScenRealForce*> candidates;
    ForEachChild([&candidates](ScenForceNode& child) {
        ScenRealForce* force = child.GetForce();
        const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
        if (estab != nullptr && estab->GetRole() == kEstabRoleBase)
            candidates.push_back(force);
    });
    const ScenRealForce* head = GetHead();
    ScenRealForce* ownBase = head != nullptr ? ScenForceQueries::FindBaseSubordinate(*head) : nullptr;
    // With no base in the group, the head's own base still counts if its unit flag is set.
    if (candidates.empty())
        return ownBase != nullptr && ScenForceQueries::GetUnitFlag(*ownBase) ? ownBase : nullptr;
    if (candidates.size() == 1)
        return candidates.front();
    if (std::find(candidates.begin(), candidates.end(), ownBase) != candidates.end())
        return ownBase;
    return candidates.front();
}

std::vector<std::int32_t> ScenForceGroup::GetIndexedForceIDs() const
{
    std::vector<std::int32_t> ids;
    ids.reserve(m_index.size());
    for (const auto& entry : m_index)
        ids.push_back(entry.first);
    // Sorted so that callers such as AddEachIndexedForce do not depend on the order the index
    // happens to have.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// ----- Values -----

ScenForceGroupValues* ScenForceGroup::GetValues(bool recompute)
{
    // The group owns the record it returns, and a later call may overwrite it in place. The two
    // kinds of thread get different records, so a change made to one is not seen through the
    // other.
    if (ForceGroupOnInterfaceThreadOfRunningGame()) {
        // Worked out afresh each time into the interface's own record: the
        // simulation's cache is never written from here.
        if (m_interfaceValues == nullptr)
            m_interfaceValues = std::make_unique<ScenForceGroupValues>();
        DetermineForceGroupValues(*this, *m_interfaceValues);
        m_interfaceValues->DeriveValues();
        m_interfaceValues->stamp = ForceGroupCurrentTime();
        return m_interfaceValues.get();
    }
    const bool created = m_values == nullptr;
    if (created)
        m_values = std::make_unique<ScenForceGroupValues>();
    const FPDateTime now = ForceGroupCurrentTime();
    // Values are kept for the game minute they were made in: stamped in minute 100, they are
    // reused throughout it and renewed in minute 101. A change to the group within the minute
    // shows only after MarkValuesStale or with recompute set.
    if (created || recompute || now.GetMinutes() > m_values->stamp.GetMinutes()) {
        DetermineForceGroupValues(*this, *m_values);
        m_values->DeriveValues();
        m_values->stamp = now;
    }
    return m_values.get();
}

// Takes over values worked out elsewhere, but only if their stamp is exactly the current time.
// Null means nothing was adopted and the cache is as before.
ScenForceGroupValues* ScenForceGroup::AdoptValues(const ScenForceGroupValues& values)
{
    if (values.stamp != ForceGroupCurrentTime() || ForceGroupOnInterfaceThreadOfRunningGame())
        return nullptr;
    if (m_values == nullptr)
        m_values = std::make_unique<ScenForceGroupValues>(values);
    else
        *m_values = values;
    return m_values.get();
}

void ScenForceGroup::ResetValues()
{
    // Replaces the record instead of emptying it, so pointers from earlier GetValues calls no
    // longer hold.
    m_values = std::make_unique<ScenForceGroupValues>();
}

// The same test as in GetValues, without working anything out.
bool ScenForceGroup::AreValuesStale() const
{
    return m_values == nullptr || ForceGroupCurrentTime().GetMinutes() > m_values->stamp.GetMinutes();
}

// Gives 0 when the group can reach the target with its own movement type, 1 when only its foot
// units can, and 2 when it cannot or has no head.
std::int32_t ScenForceGroup::GetReachability(const FPPoint<std::int32_t>& target)
{
    const ScenRealForce* head = GetHead();
    if (head == nullptr)
        return 2;
    const ScenForceGroupValues* values = GetValues(false);
    const FPPoint<std::int32_t> start = head->GetLocation();
    const std::int32_t movementType = values->GetMovementType();
    // A movement type without a table counts as not connected.
    auto connected = [&start, &target](std::int32_t type) {
        const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(type, 0);
        return table.Get() != nullptr && table->AreConnected(start, target);
    };
    bool reachable = false;
    // If the head moves like the group as a whole, the movement table answers directly. Otherwise
    // the answer comes from a search that starts at the head's location and uses the group's
    // movement type.
    if (head->GetMoveType() == movementType) {
        reachable = connected(movementType);
    } else if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable()) {
        FPPoint<std::int32_t> point = target;
        ReachableLocationRequest request;
        request.start = start;
        reachable = FindNearestReachableLocation(*terrain, point, movementType, request);
    }
    if (reachable)
        return 0;
    // Only a wheeled group with foot units in it gets the second chance on foot.
    if (movementType == kEstabMoveWheeled && values->footCount != 0)
        return connected(kEstabMoveFoot) ? 1 : 2;
    return 2;
}

// The strength stays zero when the result is 2. For result 0 it is that of the whole group and is
// not held against the demand, which is left to the caller.
std::int32_t ScenForceGroup::GetReachabilityAndStrength(const FPPoint<std::int32_t>& target, const CPodFloat& demand,
                                                        CPodFloat& strength)
{
    strength = CPodFloat();
    const std::int32_t reach = GetReachability(target);
    // The values GetReachability has just brought up to date.
    const ScenForceGroupValues* values = reach == 2 ? nullptr : GetValues(false);
    if (values == nullptr)
        return 2;
    if (reach == 0) {
        strength = values->quality * static_cast<int>(values->GetAntiPersonnelValue(1, 0));
        return 0;
    }
    const CPodFloat foot = values->quality * static_cast<int>(values->GetFootAntiPersonnelValue(1, 0));
    // Foot units alone must exceed the demand. With a demand of 50, a strength of 50 still gives 2
    // and leaves the output at zero.
    if (foot > demand) {
        strength = foot;
        return 1;
    }
    return 2;
}
