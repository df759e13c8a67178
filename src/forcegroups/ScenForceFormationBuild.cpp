// Building a task's formation: splitting its force group, laying out and
// filling the sub-groups, placing the guards, then measuring the whole and
// fitting it to the frontage and depth the task asks for.

#include "forcegroups/ScenForceFormation.h"

#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "allocation/PlanningRecords.h"
#include "allocation/SubGroupToTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceGroupValuesCache.h"
#include "forcegroups/ScenForceQueries.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPSize.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodDowncast.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
using Role = ScenFormationSubGroup::Role;

// The result is null when no scenario is current, so callers check it: SizeSubForces and
// SizeSubGroups then fall back to zero sizes, keeping only the fixed frontage of a Road Column.
const EstabFormationEffects* BuildFindEffects(std::int32_t type)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetFormationEffects(type) : nullptr;
}

// The group takes its role from its head alone, however mixed the units below it are. A group
// without a head, or a head without an estab entry, yields -1.
std::int32_t BuildHeadRole(const ScenForceGroup& group)
{
    const ScenRealForce* head = group.GetHead();
    const EstabForce* estab = head != nullptr ? head->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetRole() : -1;
}

// Plan task types whose tasks never keep their mission task's size.
constexpr std::int32_t kIndependentMove = 33;
constexpr std::int32_t kIndependentDefend = 17;
constexpr std::int32_t kIndependentAttack = 9;

// Whether an In-Situ build keeps each unit's own facing: a unit left to face
// where it will once the battle is under way keeps facing as it stands, as
// the unit heading the task does.
bool GetKeepUnitFacings(const ScenTask& task)
{
    // The comparison is strict: at the very start time, and also when there is no current
    // scenario, the answer is false and the units take the task's facing instead.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return task.GetFacingAuto() && scenario != nullptr && scenario->GetCurrentTime() > scenario->GetStartTime();
}

// A box in the formation's frame that always holds the reference point.
struct Box
{
    // All four edges start at zero rather than at extreme values, which is what keeps the
    // reference point inside. A formation lying wholly behind it, from y = 50 to y = 150,
    // therefore measures 150 deep with nothing ahead, not 100.
    std::int32_t minX = 0;
    std::int32_t maxX = 0;
    std::int32_t minY = 0;
    std::int32_t maxY = 0;

    // Edges only ever move outward, so the order in which rectangles are included does not matter.
    // Ahead is negative y, so top is the smaller value.
    void Include(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
    {
        minX = std::min(minX, left);
        maxX = std::max(maxX, right);
        minY = std::min(minY, top);
        maxY = std::max(maxY, bottom);
    }

    void Include(const ScenFormationSubGroup& g)
    {
        const std::int32_t w = g.GetFrontage();
        const std::int32_t d = g.GetDepth();
        // A forward extent of zero means it was not set, and the reference point is then taken as
        // the middle of the depth. A sub-group 100 deep at (0, -200) without an extent covers y
        // from -250 to -150; with an extent of 80 it covers -280 to -180.
        const std::int32_t a = g.GetForwardExtent() != 0 ? g.GetForwardExtent() : d / 2;
        const FPPoint<std::int32_t> p = ScenForceFormation::ToPoint(g.GetOffset());
        Include(p.x - w / 2, p.x + w / 2, p.y - a, p.y - a + d);
    }
};

// Closes a measurement by adding the room taken by the task's own force, centred on the reference
// point, and then reads the three sizes off the box. Frontage and depth come out at 1 or more,
// which ScaleToTask relies on when it divides by them; the forward extent may be 0.
void FinishMeasure(Box& box, std::int32_t type, ScenTask* task, std::int32_t& frontage, std::int32_t& depth,
                   std::int32_t& forwardExtent)
{
    ScenRealForce* head = task != nullptr ? task->GetForce() : nullptr;
    const std::int32_t hw = ScenForceFormation::GetTypeFrontage(type, task, head);
    const std::int32_t hd = ScenForceFormation::GetTypeDepth(type, task, head);
    box.Include(-(hw / 2), hw / 2, -hd / 2, hd / 2);
    frontage = std::max(1, -box.minX + box.maxX);
    depth = std::max(1, -box.minY + box.maxY);
    forwardExtent = -box.minY;
}
} // namespace

// Rebuilds everything from the task's present state, discarding the earlier sub-groups. The steps
// depend on each other: sub-forces are marked and sized before they are distributed, sub-groups
// are sized before guards are placed, and facings, measuring and scaling come last because they
// read the final offsets. A null task leaves the formation untouched.
void ScenForceFormation::Build(ScenTask* task)
{
    if (task == nullptr)
        return;
    ScenRealForce* head = task->GetForce();
    ScenForceGroup* group = task->GetForceGroup();
    const FPPoint<std::int32_t> taskLocation = task->GetLocation();
    const std::int32_t taskType = task->GetType();
    // SetType marks the formation modified, so it is called only when the type really differs.
    if (m_type != task->GetFormationType())
        SetType(task->GetFormationType());
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;

    // Done before the check for a missing group or head, so that a task that has lost its forces
    // does not keep sub-groups from an earlier build.
    RemoveAllSubGroups();
    if (group == nullptr || head == nullptr) {
        // Nothing to lay out: an empty formation of no size.
        SetFrontage(0);
        SetDepth(0);
        SetForwardExtent(0);
        // Still needed with no sub-groups: the march order lists forces separately, and it has to
        // be rebuilt to match the now empty formation.
        BuildMarchOrder();
        return;
    }

    if (m_type == kScenFormationInSitu) {
        BuildInSitu(task);
        SetFrontage(0);
        SetDepth(0);
        SetForwardExtent(0);
    } else {
        // A head already standing at the task's location has nowhere to march, so a leftover route
        // is dropped whatever the task type. Otherwise only moves and assaults get their route
        // checked here; for other types it stays as it is.
        if (head->GetLocation() == taskLocation) {
            if (task->HasRoute())
                task->ResetRoute();
        } else if (taskType == TaskType::kMove || taskType == TaskType::kAssault) {
            const auto& route = task->GetRoutePoints();
            // A route is kept only if it still ends exactly at the task's location. The empty test
            // has to come before back(), which is undefined on an empty container.
            const bool stale = !task->HasRoute() || route.empty() || route.back() != taskLocation;
            if (stale) {
                if (task->HasRoute())
                    task->ResetRoute();
                task->PlanRoute();
            }
        }

        ScenFormationSlot wholeGroup;
        // The slot is filled from the undivided group before the split, and serves the layout and
        // the distribution as the description of the whole.
        FillFormationSlotFromGroup(wholeGroup, group);
        std::vector<CPodPtr<ScenSubForceGroup>> subForces;
        SplitIntoSubForces(*group, subForces);
        // A sub-group that takes one sub-force whole has its values: nothing
        // in the build changes a force.
        // Each sub-force, and at most one merged sub-group per sub-force.
        ScenForceGroupValuesCache valuesCache(2 * subForces.size());
        for (const CPodPtr<ScenSubForceGroup>& subForce : subForces)
            valuesCache.Remember(*subForce);
        MarkSubForces(subForces, task);
        SizeSubForces(subForces, task);
        SlotList slots;
        // The guards of the largest layout and a filler per sub-force: the
        // slots are never moved while they are laid out.
        slots.reserve(8 + subForces.size());
        LayOutSubGroups(slots, subForces, wholeGroup, task);
        // The whole group's slot stands at the task's point: sub-forces near
        // it may keep their places.
        wholeGroup.location = taskLocation;
        DistributeSubGroupsToFormation(slots, subForces, wholeGroup, *this, task);
        // Sizing has to follow the distribution, since a sub-group's frontage and depth come from
        // the personnel it has been given by then.
        SizeSubGroups(slots, task, &valuesCache);
        PlaceGuards(slots, task);
        SetSubGroupFacings(task);
        std::int32_t frontage = 0;
        std::int32_t depth = 0;
        std::int32_t extent = 0;
        MeasureSlots(slots, task, frontage, depth, extent);
        // The sizes passed in are those measured before scaling and are overwritten with the
        // scaled ones, so the setters below store the final values.
        ScaleToTask(task, frontage, depth, extent);
        SetFrontage(frontage);
        SetDepth(depth);
        SetForwardExtent(extent);
        // ScaleToTask has zeroed the task's frontage and depth unless the task follows its mission
        // task, so a zero here means the task has no size of its own and takes the one just built.
        // A positive size is left alone.
        if (task->GetFrontage() <= 0)
            task->SetFrontage(frontage);
        if (task->GetDepth() <= 0)
            task->SetDepth(depth);
    }

    // Applies to In Situ builds too, since both branches above meet here. Without values the
    // speeds of the previous build remain.
    if (values != nullptr)
        SetGroupSpeeds(values->minSpeed[0], values->minSpeed[1]);
    BuildMarchOrder();
    // The formations this one marches inside order their units again; a
    // chain deeper than any order of battle is taken for a loop.
    const ScenFormationSubGroup* outer = task->GetFormationSubGroup();
    // Climbs from the sub-group this task belongs to, through its formation and that formation's
    // task, to the next sub-group out. It stops at the outermost formation, on coming back to this
    // one, or after 32 levels.
    for (std::int32_t level = 0; outer != nullptr && level < 32; ++level) {
        ScenForceFormation* formation = outer->GetFormation();
        if (formation == nullptr || formation == this)
            break;
        formation->BuildMarchOrder();
        const ScenTask* outerTask = formation->GetTask();
        outer = outerTask != nullptr ? outerTask->GetFormationSubGroup() : nullptr;
    }
}

// Makes one sub-group for each sub-force with a head and records its present position as an offset
// from the task's location. It appends to the list, so the caller must have cleared the old
// sub-groups first, as Build does.
void ScenForceFormation::BuildInSitu(ScenTask* task)
{
    ScenForceGroup* group = task->GetForceGroup();
    if (group == nullptr)
        return;
    const FPPoint<std::int32_t> taskLocation = task->GetLocation();
    // Each unit stays where it stands: only the trees are wanted, not the
    // sub-forces' values.
    std::vector<CPodPtr<ScenSubForceGroup>> subForces;
    SplitIntoSubForces(*group, subForces, false);
    for (const CPodPtr<ScenSubForceGroup>& subForce : subForces) {
        const ScenRealForce* head = subForce->GetHead();
        if (head == nullptr)
            continue;
        CPodPtr<ScenFormationSubGroup> subGroup;
        NewSubGroup(subGroup);
        if (subGroup == nullptr)
            continue;
        // NewSubGroup leaves the object in no database, so it joins the formation's own before it
        // is appended to the list, which refers to its entries through ID pointers. A formation
        // outside any database skips this step.
        if (CPodDatabase* database = GetDatabase())
            database->AddObject(subGroup.Get());
        subGroup->SetFullFrontage(task->GetFormationFlag());
        AddSubGroup(subGroup.Get());
        subGroup->AddGroup(*subForce);
        const std::int32_t role = BuildHeadRole(*subForce);
        // Line and HQ heads become Line Fillers and every other head a Support Filler; no guard
        // role is given in an In Situ build.
        subGroup->SetRole(role == kEstabRoleLine || role == kEstabRoleHQ ? Role::kRoleLineFiller
                                                                         : Role::kRoleSupportFiller);
        // The offset is a plain map difference turned into polar form. A head at (1300, 900) with
        // the task at (1000, 1000) gives the vector (300, -100).
        const FPSize<std::int32_t> v = head->GetLocation() - taskLocation;
        subGroup->SetOffset(ToPolar(v.cx, v.cy));
        subGroup->SetFrontage(0);
        subGroup->SetDepth(0);
        // The choice is made per build, not per unit: either all sub-groups keep the facing of
        // their heads or all take the task's.
        subGroup->SetFacing(GetKeepUnitFacings(*task) ? head->GetFacing() : task->GetFacing());
    }
}

// Flags the sub-forces that may stay where they are dug in. All three conditions must hold: the
// task force's unit flag is clear, the sub-force's mean deployment is at least dug in, and the
// task is not a move, assault or reorganisation. The flag is written either way, so an older mark
// is cleared.
void ScenForceFormation::MarkSubForces(std::vector<CPodPtr<ScenSubForceGroup>>& subForces, ScenTask* task) const
{
    const ScenRealForce* force = task->GetForce();
    const bool unitFlag = force != nullptr && ScenForceQueries::GetUnitFlag(*force);
    const std::int32_t type = task->GetType();
    const bool moving = type == TaskType::kMove || type == TaskType::kAssault || type == TaskType::kReorg;
    for (const CPodPtr<ScenSubForceGroup>& subForce : subForces) {
        const ScenForceGroupValues* values = subForce->GetValues(false);
        const bool dugIn = values != nullptr && values->meanDeployment >= kScenDeploymentDugIn;
        subForce->SetHoldsPosition(!unitFlag && dugIn && !moving ? 1 : 0);
    }
}

// Estimates a footprint radius for each sub-force from its personnel, using the effects of the
// whole formation's type. The sub-groups' real sizes are set later by SizeSubGroups.
void ScenForceFormation::SizeSubForces(std::vector<CPodPtr<ScenSubForceGroup>>& subForces, ScenTask* task) const
{
    const EstabFormationEffects* effects = BuildFindEffects(m_type);
    const bool full = task->GetFormationFlag();
    const bool column = m_type == kScenFormationRoadColumn;
    for (const CPodPtr<ScenSubForceGroup>& subForce : subForces) {
        const ScenForceGroupValues* values = subForce->GetValues(false);
        const std::int32_t p = values != nullptr ? values->personnel : 0;
        std::int32_t w = column ? kRoadColumnFrontage : 0;
        std::int32_t d = 0;
        if (effects != nullptr) {
            if (!column)
                w = effects->GetFrontage(p, full).ToInt();
            d = effects->GetDepth(p, full).ToInt();
        }
        // For an ordinary type this is the same quarter of the sum as GetRadius: 300 wide and 100
        // deep gives 100. A Road Column uses a third of its depth, so 300 deep also gives 100, its
        // fixed width playing no part.
        subForce->SetRadius(column ? d / 3 : (w + d) / 4);
    }
}

void ScenForceFormation::LayOutSubGroups(SlotList& slots, std::vector<CPodPtr<ScenSubForceGroup>>& subForces,
                                         ScenFormationSlot& wholeGroup, ScenTask* task)
{
    // The strongest in personnel first; equal ones by the higher object ID,
    // then the higher head ID (sub-forces cut out for a build have none).
    std::stable_sort(subForces.begin(), subForces.end(),
                     [](const CPodPtr<ScenSubForceGroup>& a, const CPodPtr<ScenSubForceGroup>& b) {
                         // The sort reorders the caller's vector, so the distribution that follows
                         // in Build also receives the sub-forces strongest first. The ID
                         // tie-breaks make the order of equal sub-forces repeatable from build to
                         // build.
                         const std::int32_t pa = a->GetCategoryAmount(0);
                         const std::int32_t pb = b->GetCategoryAmount(0);
                         if (pa != pb)
                             return pa > pb;
                         if (a->GetObjectID() != b->GetObjectID())
                             return a->GetObjectID() > b->GetObjectID();
                         const ScenRealForce* ha = a->GetHead();
                         const ScenRealForce* hb = b->GetHead();
                         return (ha != nullptr ? ha->GetObjectID() : 0) > (hb != nullptr ? hb->GetObjectID() : 0);
                     });
    std::int32_t leaders = 0;
    std::int32_t supports = 0;
    for (const CPodPtr<ScenSubForceGroup>& subForce : subForces) {
        const std::int32_t role = BuildHeadRole(*subForce);
        leaders += role == kEstabRoleLine || role == kEstabRoleHQ;
        supports += role == kEstabRoleLineSupport;
    }
    // Guards are laid out only when at least one sub-force is headed by a Line, HQ or Line Support
    // unit. Otherwise this method adds no slot, and the sub-forces go to the distribution with no
    // guard laid out.
    if (leaders == 0 && supports == 0)
        return;
    switch (m_type) {
    case kScenFormationRoadColumn: LayOutRoadColumn(slots, wholeGroup, task); break;
    case kScenFormationLine: LayOutLine(slots, wholeGroup, task); break;
    case kScenFormationSuccessiveLines: LayOutSuccessiveLines(slots, wholeGroup, task); break;
    case kScenFormationSquare: LayOutSquare(slots, wholeGroup, task); break;
    case kScenFormationArrowhead: LayOutArrowhead(slots, wholeGroup, task); break;
    case kScenFormationLeftEchelon: LayOutLeftEchelon(slots, wholeGroup, task); break;
    case kScenFormationRightEchelon: LayOutRightEchelon(slots, wholeGroup, task); break;
    case kScenFormationVee: LayOutVee(slots, wholeGroup, task); break;
    case kScenFormationAllRoundDefense: LayOutAllRoundDefense(slots, wholeGroup, task); break;
    default: break;
    }
}

// Sets unscaled sizes on the sub-groups behind the slots, then on the task's head force.
// ScaleToTask later multiplies the sub-groups' sizes, so running this again after scaling would
// undo the fit.
void ScenForceFormation::SizeSubGroups(SlotList& slots, ScenTask* task, ScenForceGroupValuesCache* valuesCache)
{
    const bool full = task->GetFormationFlag();
    for (ScenFormationSlot& slot : slots) {
        auto* g = CPodDowncast<ScenFormationSubGroup>(slot.group.Get());
        if (g == nullptr)
            continue;
        // Each sub-group is sized by its own formation type, which may differ from that of the
        // whole; only the head force below uses m_type.
        const std::int32_t t = g->GetFormationType();
        const EstabFormationEffects* effects = BuildFindEffects(t);
        const ScenForceGroupValues* values =
            valuesCache != nullptr ? valuesCache->GetFreshValues(*g) : g->GetValues(true);
        const std::int32_t p = values != nullptr ? values->personnel : 0;
        if (effects == nullptr) {
            g->SetFrontage(t == kScenFormationRoadColumn ? kRoadColumnFrontage : 0);
            g->SetDepth(0);
            continue;
        }
        // Personnel times the metres per unit, cut to whole metres: 120 personnel at 0.5 m give 60
        // m. The factor itself is looked up by strength, so the size need not grow evenly with
        // numbers.
        g->SetFrontage(t == kScenFormationRoadColumn ? kRoadColumnFrontage
                                                     : (p * effects->GetFrontagePerUnit(p, full)).ToInt());
        g->SetDepth((p * effects->GetDepthPerUnit(p, full)).ToInt());
    }

    ScenRealForce* head = task->GetForce();
    if (head == nullptr)
        return;
    // Only the head's own personnel count here, not those of the whole group, since the result is
    // the size of that one force.
    const std::int32_t p = head->GetPersonnel();
    const EstabFormationEffects* effects = BuildFindEffects(m_type);
    std::int32_t frontage = m_type == kScenFormationRoadColumn ? kRoadColumnFrontage : 0;
    std::int32_t depth = 0;
    if (effects != nullptr) {
        if (m_type != kScenFormationRoadColumn)
            frontage = (p * effects->GetFrontagePerUnit(p, full)).ToInt();
        depth = (p * effects->GetDepthPerUnit(p, full)).ToInt();
    }
    // The head never gets a size of zero, even with no personnel or no effects; sub-groups have no
    // such minimum.
    head->SetFrontage(std::max(1, frontage));
    head->SetDepth(std::max(1, depth));
}

// Must run after the sub-groups are placed, because the bearing used for an All Round Defense
// belongs to their offsets. In Situ builds do not come here; they set their facings themselves.
void ScenForceFormation::SetSubGroupFacings(ScenTask* task)
{
    const CPodFloat facing = task->GetFacing();
    for (const auto& ref : m_subGroups) {
        ScenFormationSubGroup* g = ref.Get();
        if (g == nullptr)
            continue;
        // All round, each sub-group faces outward along its own bearing.
        g->SetFacing(m_type == kScenFormationAllRoundDefense ? facing + g->GetBearing() : facing);
    }
}

void ScenForceFormation::MeasureSlots(const SlotList& slots, ScenTask* task, std::int32_t& frontage,
                                      std::int32_t& depth, std::int32_t& forwardExtent) const
{
    // Reads the sub-groups through the build's slots and skips a slot whose group is not a
    // formation sub-group. MeasureSubGroups does the same sum from the stored list, which is how
    // the result is measured again after scaling.
    Box box;
    for (const ScenFormationSlot& slot : slots)
        if (const auto* g = CPodDowncast<ScenFormationSubGroup>(slot.group.Get()))
            box.Include(*g);
    FinishMeasure(box, m_type, task, frontage, depth, forwardExtent);
}

void ScenForceFormation::MeasureSubGroups(ScenTask* task, std::int32_t& frontage, std::int32_t& depth,
                                          std::int32_t& forwardExtent) const
{
    Box box;
    for (const auto& ref : m_subGroups)
        if (const ScenFormationSubGroup* g = ref.Get())
            box.Include(*g);
    FinishMeasure(box, m_type, task, frontage, depth, forwardExtent);
}

// Stretches or squeezes the laid-out sub-groups by the ratio of wanted to measured size,
// separately across and along. The order matters: the task's own sizes are settled first, since
// the wanted ones are then asked for from that task, and the whole is measured again at the end
// because the head's room does not scale.
void ScenForceFormation::ScaleToTask(ScenTask* task, std::int32_t& frontage, std::int32_t& depth,
                                     std::int32_t& forwardExtent)
{
    // A task keeps a size of its own only when it follows its mission task in
    // type and formation. A task without a mission task (the planner never
    // builds one, but a scenario may hold one) passes none of the tests.
    const ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    const std::int32_t taskType = task->GetType();
    const std::int32_t planType = task->GetPlanTaskType();
    // An assault may follow a mission of another type, but any other task must match it. The null
    // test comes first and guards the later uses of mission, which are reached only when follows
    // is true.
    const bool follows = mission != nullptr &&
                         (mission->GetType() == taskType || taskType == TaskType::kAssault) &&
                         mission->GetFormationType() == task->GetFormationType() && !task->IsInPlanLists() &&
                         planType != kIndependentMove && planType != kIndependentDefend &&
                         planType != kIndependentAttack;
    // The mission's frontage serves only as a test: when it is set, the task keeps its own value
    // and nothing is copied. Depth is decided separately, so a task may keep one and lose the
    // other.
    if (!(follows && mission->GetFrontage() != 0))
        task->SetFrontage(0);
    if (!(follows && mission->GetDepth() != 0))
        task->SetDepth(0);

    const std::int32_t wantedFrontage = GetWantedFrontage(task);
    const std::int32_t wantedDepth = GetWantedDepth(task);
    // The measured sizes are at least 1 m.
    const CPodFloat fs = CPodFloat(wantedFrontage) / std::max(1, frontage);
    // A formation measured 400 wide and 200 deep for a task wanting 200 by 300 gets fs = 0.5 and
    // ds = 1.5, so a sub-group at (-100, -80) moves to (-50, -120).
    const CPodFloat ds = CPodFloat(wantedDepth) / std::max(1, depth);
    SetFrontageScale(fs);
    SetDepthScale(ds);
    SetDepthScale2(ds);

    // In these two types sub-groups keep their bearing and only their distance changes, by the
    // depth scale; the frontage scale still narrows or widens each sub-group itself.
    const bool alongOnly = m_type == kScenFormationRoadColumn || m_type == kScenFormationSuccessiveLines;
    for (const auto& ref : m_subGroups) {
        ScenFormationSubGroup* g = ref.Get();
        if (g == nullptr)
            continue;
        if (alongOnly) {
            g->SetDistance((ds * g->GetDistance()).ToInt());
        } else {
            const FPPoint<std::int32_t> p = ToPoint(g->GetOffset());
            g->SetOffset(ToPolar((fs * p.x).ToInt(), (ds * p.y).ToInt()));
        }
        g->SetFrontage((fs * g->GetFrontage()).ToInt());
        // The flag is only ever cleared here, when the frontage shrinks to less than three
        // quarters. Exactly 0.75, such as 300 wanted for 400 measured, keeps it.
        if (g->GetFullFrontage() && fs < CPodFloat(0.75))
            g->SetFullFrontage(false);
        g->SetDepth((ds * g->GetDepth()).ToInt());
        // Scaled by the same factor as the depth, so the reference point keeps its relative place
        // in the sub-group. An unset extent of zero stays zero and still means the middle.
        g->SetForwardExtent((ds * g->GetForwardExtent()).ToInt());
    }
    std::int32_t f = 0;
    std::int32_t d = 0;
    std::int32_t e = 0;
    MeasureSubGroups(task, f, d, e);
    // The reported sizes are what the scaled sub-groups really cover, which may differ from the
    // wanted ones through whole-metre rounding and the unscaled room of the head. All three are at
    // least 1, the forward extent included.
    frontage = std::max(1, f);
    depth = std::max(1, d);
    forwardExtent = std::max(1, e);
}
