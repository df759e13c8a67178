// GameAnimForceData: the force groups and the links of the displayed tree.

#include "anim/GameAnimForceData.h"

#include "anim/GameAnimForceObject.h"

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenSide.h"

namespace {

// Caps the walks along the sibling and parent links, so links that form a loop end the walk
// instead of hanging it.
constexpr int32_t kForceDataMaxTreeDepth = 64;

// A node carries only a force ID, so the display object is found by pairing that ID with the class
// ID of ScenRealForce and resolving the link. Null and forceless nodes are accepted and give null.
GameAnimForceObject* ForceDataObjectOfNode(const ScenForceNode* node)
{
    if (node == nullptr || !node->HasForce())
        return nullptr;
    return GameAnimForceData::Link{ScenRealForce::GetStaticClassID(), node->GetForceID()}.Resolve();
}

GameAnimForceData::Link ForceDataLinkOfNode(const ScenForceNode* node)
{
    if (node == nullptr || !node->HasForce())
        return {};
    return GameAnimForceData::Link{ScenRealForce::GetStaticClassID(), node->GetForceID()};
}

// A group without a head counts the same as a missing one, which is what lets GetDisplayedGroup
// move on to its next choice.
bool ForceDataIsRooted(const ScenForceGroup* group)
{
    return group != nullptr && group->HasHead();
}

// The parent node of the force in the group, or null (no node, or the root).
const ScenForceNode* ForceDataParentNodeIn(const ScenForceGroup* group, int32_t forceID)
{
    // Null is passed along at each step, so callers may hand in a null group or an ID the group
    // does not hold.
    const ScenForceNode* node = group != nullptr ? group->FindNodeByID(forceID) : nullptr;
    const ScenForceNode* parent = node != nullptr ? node->GetParent() : nullptr;
    return parent != nullptr && parent->HasForce() ? parent : nullptr;
}

}  // namespace

// Covers only the kinds whose groups this object holds itself. Kinds 0 and 1 give null here
// because they depend on the Context, which the other overload handles. The object keeps ownership
// of what is returned.
ScenForceGroup* GameAnimForceData::GetForceGroupByKind(int32_t kind) const
{
    switch (kind) {
    case 2:
        return m_planGroup.get();
    case 3:
        return m_opPlanCurrentGroup.get();
    case 4:
        return m_missionGroup.get();
    case 5:
        return m_taskGroup.get();
    case 6:
        return m_formationGroup.get();
    default:
        return nullptr;
    }
}

ScenForceGroup* GameAnimForceData::GetForceGroupByKind(int32_t kind, bool onMap, const Context& context) const
{
    // The null test matters: without it, a unit with no side would match a Context with no player
    // side and count as the player's own.
    const bool ownSide = context.playerSide != nullptr && m_side == context.playerSide;
    if (kind == 0) {
        if (context.plan == nullptr)
            return nullptr;
        if (ownSide)
            return onMap ? &context.plan->GetOwnOnMapForces() : &context.plan->GetOwnForces();
        return onMap ? &context.plan->GetEnemyOnMapForces() : &context.plan->GetEnemyForces();
    }
    // The player's side reads the plan's tasked forces, while any other side uses the group held
    // here, which needs no plan. The onMap flag makes a difference for kind 0 only.
    if (kind == 1) {
        if (ownSide)
            return context.plan != nullptr ? &context.plan->GetTaskedForces() : nullptr;
        return m_opPlanGroup.get();
    }
    return GetForceGroupByKind(kind);
}

// Falls back until a group with a head turns up. With kind 6 and no headed formation group it
// tries kind 5, then kind 0; kind 3 goes straight to kind 0. The result is null or a group with a
// head.
ScenForceGroup* GameAnimForceData::GetDisplayedGroup(int32_t kind, bool onMap, const Context& context) const
{
    ScenForceGroup* group = GetForceGroupByKind(kind, onMap, context);
    if (!ForceDataIsRooted(group) && kind == 6)
        group = GetForceGroupByKind(5, onMap, context);
    if (!ForceDataIsRooted(group))
        group = GetForceGroupByKind(0, onMap, context);
    return ForceDataIsRooted(group) ? group : nullptr;
}

int32_t GameAnimForceData::GetOwnID() const
{
    return m_self.objectID;
}

GameAnimForceObject* GameAnimForceData::FindPlanSuperior(const Context& context) const
{
    if (!m_isRealUnit)
        return nullptr;
    const int32_t id = GetOwnID();
    const ScenForceGroup* group = nullptr;
    // In a game the superior comes from the plan's on-map groups; otherwise it comes from the
    // side's own on-map group, and no plan is needed.
    if (context.game) {
        if (context.plan != nullptr)
            group = m_isPlayerSide ? &context.plan->GetOwnOnMapForces() : &context.plan->GetEnemyOnMapForces();
    } else if (m_side != nullptr) {
        group = m_side->GetOnMapForceGroup().Get();
    }
    return ForceDataObjectOfNode(ForceDataParentNodeIn(group, id));
}

GameAnimForceObject* GameAnimForceData::FindPlanSuperiorInPlayerGroup(const Context& context) const
{
    if (!m_isRealUnit)
        return nullptr;
    if (!context.game)
        return FindPlanSuperior(context);
    // Units outside the player's side are not looked up in the tasked forces, so their animated
    // superior stands in.
    if (!m_isPlayerSide)
        return GetSuperiorAnim();
    const ScenForceGroup* group = context.plan != nullptr ? &context.plan->GetTaskedForces() : nullptr;
    return ForceDataObjectOfNode(ForceDataParentNodeIn(group, GetOwnID()));
}

// Kinds 0 to 2 are answered from the plan. Higher kinds search the displayed group and fall back
// to the animated superior when the unit is missing from it or is its root.
GameAnimForceObject* GameAnimForceData::GetDisplaySuperior(int32_t kind, const Context& context) const
{
    if (m_status != kOnMap)
        return nullptr;
    if (kind == 0)
        return FindPlanSuperior(context);
    if (kind == 1 || kind == 2)
        return FindPlanSuperiorInPlayerGroup(context);
    const ScenForceGroup* group = GetDisplayedGroup(kind, false, context);
    const ScenForceNode* node = group != nullptr ? group->FindNodeByID(GetOwnID()) : nullptr;
    const ScenForceNode* parent = node != nullptr ? node->GetParent() : nullptr;
    if (parent == nullptr || !parent->HasForce())
        return GetSuperiorAnim();
    return ForceDataObjectOfNode(parent);
}

// Returns direct children only. It asks for exactly this kind, without the fallbacks of
// GetDisplayedGroup, so a missing group gives an empty list. Children whose link resolves to no
// object are left out.
std::vector<GameAnimForceObject*> GameAnimForceData::GetSubordinatesOfKind(int32_t kind, const Context& context) const
{
    std::vector<GameAnimForceObject*> out;
    const ScenForceGroup* group = GetForceGroupByKind(kind, true, context);
    const ScenForceNode* node = group != nullptr ? group->FindNodeByID(GetOwnID()) : nullptr;
    if (node == nullptr)
        return out;
    node->ForEachChild([&out](const ScenForceNode& child) {
        if (GameAnimForceObject* object = ForceDataObjectOfNode(&child))
            out.push_back(object);
    });
    return out;
}

bool GameAnimForceData::HasGroupOfKind(int32_t kind, const Context& context) const
{
    const ScenForceGroup* group = GetForceGroupByKind(kind, true, context);
    return group != nullptr && group->FindNodeByID(GetOwnID()) != nullptr;
}

// Follows the previous links back from the owner, which is itself the result when nothing precedes
// it. The step cap means at most 64 siblings are passed.
GameAnimForceObject* GameAnimForceData::GetFirstSibling() const
{
    GameAnimForceObject* reached = GetOwnerObject();
    int32_t steps = 0;
    for (GameAnimForceObject* before = GetPrevSiblingLink(); before != nullptr && steps < kForceDataMaxTreeDepth;
         before = before->GetData().GetPrevSiblingLink(), ++steps)
        reached = before;
    return reached;
}

GameAnimForceObject* GameAnimForceData::GetLastSibling() const
{
    GameAnimForceObject* reached = GetOwnerObject();
    int32_t steps = 0;
    for (GameAnimForceObject* after = GetNextSiblingLink(); after != nullptr && steps < kForceDataMaxTreeDepth;
         after = after->GetData().GetNextSiblingLink(), ++steps)
        reached = after;
    return reached;
}

// Counts the parents above this unit: 0 for a root, 2 for a child of a root's child. The count is
// stored, so a second call with unchanged links reports equal depths. Call it after the links are
// refreshed.
void GameAnimForceData::GetLayerChange(int32_t& oldDepth, int32_t& newDepth)
{
    oldDepth = m_treeDepth;
    int32_t depth = 0;
    for (const GameAnimForceObject* up = GetParentLink(); up != nullptr && depth < kForceDataMaxTreeDepth;
         up = up->GetData().GetParentLink())
        ++depth;
    m_treeDepth = depth;
    newDepth = depth;
}

void GameAnimForceData::BuildPlanGroup(const ScenRealForce& unit, const Context& context)
{
    // The comparison at the end dereferences m_planGroup, so the groups must exist before then.
    if (!m_planGroup)
        CreateGroups();
    if (context.plan == nullptr)
        return;
    const int32_t id = unit.GetObjectID();
    // The plan as it stands: its two groups and each order's group, by their
    // modification counts. Unchanged since the last build, the group is too.
    std::vector<int32_t> signature{id, context.plan->GetTaskedForces().GetModificationCount(),
                                   context.plan->GetUntaskedForces().GetModificationCount()};
    // Each order adds its number and its count, so adding or dropping an order shows even if the
    // other counts stay put. Unit 12 with counts 3 and 5 and one order 7 at count 2 gives {12, 3,
    // 5, 7, 2}.
    for (const auto& task : context.plan->GetTasks()) {
        signature.push_back(task->GetNumber());
        signature.push_back(task->GetForceGroup().GetModificationCount());
    }
    if (signature == m_planSignature)
        return;
    m_planSignature = std::move(signature);
    auto* self = const_cast<ScenRealForce*>(&unit);
    // Built apart from m_planGroup so the two can be compared before anything is replaced.
    ScenForceGroup chosen;
    bool found = false;
    // The unit's own order comes first and supplies its whole group. Only without one is the unit
    // sought inside other orders.
    for (const auto& task : context.plan->GetTasks())
        if (task->GetForce() == &unit) {
            task->GetForceGroup().CopyTo(chosen);
            found = true;
            break;
        }
    // A unit that serves under another's order gets just its own branch of that order's group.
    if (!found)
        for (const auto& task : context.plan->GetTasks())
            if (task->GetForceGroup().FindNodeByID(id) != nullptr) {
                task->GetForceGroup().ExtractSubGroup(self, chosen);
                found = true;
                break;
            }
    // An untasked unit takes the whole untasked group if it heads it, its branch if it is further
    // down, and otherwise stands alone as root.
    if (!found) {
        const ScenForceGroup& rump = context.plan->GetUntaskedForces();
        if (rump.HasHead() && rump.GetForceID() == id)
            rump.CopyTo(chosen);
        else if (rump.HasHead() && rump.FindNodeByID(id) != nullptr)
            rump.ExtractSubGroup(self, chosen);
        else
            chosen.SetRootForce(self);
    }
    // Values are reset only when the forces or the tree differ, so an equal rebuild keeps those
    // already in the group.
    if (!m_planGroup->IsEqual(chosen) || !m_planGroup->IsSameTree(chosen)) {
        chosen.CopyTo(*m_planGroup);
        m_planGroup->ResetValues();
    }
}

void GameAnimForceData::RefreshSuperiors(ScenRealForce& unit, const Context& context, bool rebuildPlanGroup)
{
    // Cleared first, so that the early returns below leave no stale tree links.
    m_parentLink = Link();
    m_prevSiblingLink = Link();
    m_nextSiblingLink = Link();
    m_firstChildLink = Link();
    if (!m_isRealUnit)
        return;
    const bool ownSide = context.playerSide != nullptr && m_side == context.playerSide;
    const ScenForceGroup* sideGroup = nullptr;
    if (context.plan != nullptr)
        sideGroup = ownSide ? &context.plan->GetOwnOnMapForces() : &context.plan->GetEnemyOnMapForces();
    if (ownSide && !ForceDataIsRooted(sideGroup))
        return;
    // Must run before the displayed group is chosen, since kind 2 reads m_planGroup.
    if (rebuildPlanGroup && context.game && ownSide)
        BuildPlanGroup(unit, context);
    const int32_t id = unit.GetObjectID();
    const int32_t kind = context.groupingKind;
    bool onMap = unit.IsOnMap();
    const ScenForceGroup* displayed = GetDisplayedGroup(kind, onMap, context);
    const ScenForceNode* node = displayed != nullptr ? displayed->FindNodeByID(id) : nullptr;
    const ScenForceNode* parent = node != nullptr ? node->GetParent() : nullptr;
    if (parent != nullptr && parent->HasForce())
        m_parentLink = ForceDataLinkOfNode(parent);
    // The unit has no parent in the displayed group. Kinds 1 and 2 look in the plan; kinds 3 to 6
    // use the animated superior, or its bare link when no object is found. Kind 0 stays without a
    // parent.
    if (m_parentLink.IsNull() && kind >= 1 && kind <= 6) {
        const GameAnimForceObject* fallback =
            kind <= 2 ? FindPlanSuperiorInPlayerGroup(context) : GetSuperiorAnim();
        if (fallback != nullptr)
            m_parentLink = fallback->GetUnitLink();
        else if (kind > 2)
            m_parentLink = m_superiorAnim;
    }
    // Set before the return for parentless units, so a root still links to its children.
    if (node != nullptr)
        m_firstChildLink = ForceDataLinkOfNode(node->GetFirstChild());
    // 18. The superior in the player's plan, shown as an extra link when it
    // is not the displayed parent.
    m_planSuperior = Link();
    // The head of the side's group has no superior there, so the search is skipped for it.
    if (context.game && ownSide && sideGroup != nullptr && sideGroup->GetForceID() != id) {
        if (const GameAnimForceObject* planSuperior = FindPlanSuperior(context)) {
            m_planSuperior = planSuperior->GetUnitLink();
            if (m_planSuperior == m_parentLink && !m_isInPlayerPlan)
                m_planSuperior = Link();
        }
    }
    if (m_parentLink.IsNull())
        return;
    // The siblings: the children of the parent's node, in the displayed
    // group or, for the plan's groups, in the parent's side group.
    const GameAnimForceObject* parentObject = m_parentLink.Resolve();
    // A parent that is not on the map is sought in the full groups rather than the on-map ones.
    if (parentObject != nullptr && parentObject->GetData().GetStatus() != kOnMap)
        onMap = false;
    const ScenForceNode* parentNode = nullptr;
    if (kind <= 2) {
        const ScenForceGroup* group = GetDisplayedGroup(kind, onMap, context);
        parentNode = group != nullptr ? group->FindNodeByID(m_parentLink.objectID) : nullptr;
        // The parent may have come from the fallback above and be absent from the displayed group;
        // its own side's group is then searched.
        if (parentNode == nullptr && parentObject != nullptr) {
            const ScenForceGroup* sides = parentObject->GetData().GetForceGroupByKind(0, onMap, context);
            parentNode = sides != nullptr ? sides->FindNodeByID(m_parentLink.objectID) : nullptr;
        }
    } else if (parentObject != nullptr) {
        // Groups of kinds 3 to 6 are held per unit, so the parent's data is asked, not this
        // unit's.
        const ScenForceGroup* group = parentObject->GetData().GetDisplayedGroup(kind, onMap, context);
        parentNode = group != nullptr ? group->FindNodeByID(m_parentLink.objectID) : nullptr;
    }
    if (parentNode == nullptr)
        return;
    const ScenForceNode* previous = nullptr;
    bool passed = false;
    // The callback cannot stop the iteration, so the flag marks that this unit was passed. For
    // children 4, 7, 9 and unit 7, previous becomes 4 and next 9. If the unit is not among the
    // children, both links stay empty.
    parentNode->ForEachChild([&](const ScenForceNode& child) {
        if (passed) {
            // Keeps the first usable link: a following child without a force leaves it null, and
            // the one after is tried.
            if (m_nextSiblingLink.IsNull())
                m_nextSiblingLink = ForceDataLinkOfNode(&child);
            return;
        }
        if (child.GetForceID() == id) {
            passed = true;
            m_prevSiblingLink = ForceDataLinkOfNode(previous);
            return;
        }
        previous = &child;
    });
}
