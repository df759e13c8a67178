// The report functions of the developers' dumps: each writes one kind of
// object and calls the others for the objects it holds.

#include "app/DeveloperDump.h"

#include "events/ScenDailyWeather.h"
#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementSchedule.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherNames.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "estab/EstabFormationEffects.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <utility>

namespace
{
// The reports share this stream and open no file themselves, so the caller needs OpenDumpFile
// first. Without an attached file the first line break fails the stream, and what follows is lost.
std::ostream& DumpOut()
{
    return GetDumpStream();
}

// The line break: "<br/>" and a flushed end of line.
std::ostream& DumpLineBreak(std::ostream& out)
{
    // The signature is that of a stream manipulator, which lets the reports write it with the
    // shift operator. The flush at each break also means that a report cut short keeps the lines
    // already finished.
    return out << "<br/>" << std::endl;
}

std::string DumpHtml(std::string_view text)
{
    return EscapeDumpText(text);
}

// The text goes out as it stands, so callers escape names before they build a heading.
void DumpHeading(int level, std::string_view text)
{
    DumpOut() << "<h" << level << ">" << text << "</h" << level << ">";
}

// The blanks around the brackets belong to the result: object 42 gives " (42) " and null gives "
// () ". Labels rely on them and often add no blank of their own.
std::string DumpId(const CPodPersistent* object)
{
    return object != nullptr ? " (" + std::to_string(object->GetObjectID()) + ") " : std::string(" () ");
}

std::string DumpTimeText(FPDateTime time)
{
    return DumpHtml(time.GetDateTimeText());
}

// A fresh string stream gives the default format of six significant digits, whatever the report
// stream is set to: 0.12345678 becomes 0.123457 and 1234567 becomes 1.23457e+06.
std::string DumpNumber(CPodFloat value)
{
    std::ostringstream text;
    text << value.ToDouble();
    return text.str();
}

// Ends its own line, so a caller may write a label first and have the coordinates follow it.
void DumpLocation(const FPPoint<std::int32_t>& point)
{
    DumpOut() << "Location: " << point.x << "," << point.y << DumpLineBreak;
}

// The result is already escaped and must not be escaped again; null gives an empty text, which
// lets list lines name a missing force without a check.
std::string DumpForceName(const ScenRealForce* force)
{
    return force != nullptr ? DumpHtml(force->GetName()) : std::string();
}

// For task 7 and the label "PlanTask" the heading reads "PlanTask (7) :". A null task is allowed:
// the heading shows empty brackets and DumpTask writes "No Task" under it.
void DumpTaskHeading(int level, const char* label, const ScenTask* task)
{
    DumpHeading(level, std::string(label) + DumpId(task) + ":");
    DumpTask(task);
}

// Walks depth first, writing a child before its own children. The node passed in is not written:
// its children carry the caller's prefix, their children two dashes more, the next level four. A
// child without a force still gets a line with empty brackets, so the levels below it keep their
// place.
void DumpNodeTree(const ScenForceNode& node, const std::string& prefix)
{
    node.ForEachChild([&](const ScenForceNode& child) {
        const ScenRealForce* force = child.GetForce();
        DumpOut() << prefix << DumpId(force) << DumpForceName(force) << DumpLineBreak;
        DumpNodeTree(child, prefix + "--");
    });
}

// Uses the same depth-first order as DumpNodeTree but starts with the node itself and leaves out
// nodes without a force. The list can therefore differ in length from the printed tree.
void DumpCollectMembers(const ScenForceNode& node, std::vector<const ScenRealForce*>& members)
{
    if (const ScenRealForce* force = node.GetForce())
        members.push_back(force);
    node.ForEachChild([&](const ScenForceNode& child) { DumpCollectMembers(child, members); });
}
} // namespace

// The widest report: the force's own state, then its current task, its operations plan with the
// mission plans in it, and its depot. Other forces met on the way are written as id and name and
// not through DumpForce, so links between forces, such as superior and subordinate, cannot send
// the report round in a circle.
void DumpForce(const ScenRealForce* force)
{
    if (force == nullptr) {
        DumpOut() << "No Force" << DumpLineBreak;
        return;
    }
    DumpHeading(2, "Force" + DumpId(force) + ": " + DumpForceName(force));
    if (const ScenRealForce* superior = force->GetSuperior())
        DumpOut() << "Current Super Force: " << DumpId(superior) << ": " << DumpForceName(superior) << DumpLineBreak;
    else
        DumpOut() << "Current Super Force: None" << DumpLineBreak;
    if (const ScenRealForce* ahead = force->GetUnitAhead())
        DumpOut() << "Current Unit Ahead: " << DumpId(ahead) << ": " << DumpForceName(ahead) << DumpLineBreak;
    else
        DumpOut() << "Current Unit Ahead: None" << DumpLineBreak;
    // Unlike the superior and the unit ahead, a missing base leaves no line at all.
    if (const ScenRealForce* base = force->GetBase())
        DumpOut() << "Base: " << DumpId(base) << " : " << DumpForceName(base) << DumpLineBreak;
    DumpLocation(force->GetLocation());
    DumpOut() << "Unit Formation: " << GetFormationTypeName(force->GetFormation()) << DumpLineBreak;
    DumpOut() << "Unit Frontage: " << force->GetFrontage() << DumpLineBreak;
    DumpOut() << "Unit Depth: " << force->GetDepth() << DumpLineBreak;
    DumpOut() << "Rout Status: " << GetRoutStatusName(force->GetRoutStatus()) << DumpLineBreak;
    DumpOut() << "Reaction Status: " << GetReactionStatusName(force->GetReactionStatus()) << DumpLineBreak;
    // Neither the task nor the plan is tested here, because both reports accept null and say so in
    // the output.
    DumpCurrentUnitTask(force->GetTask());
    DumpOpPlan(force->GetOpPlan());
    DumpOut() << DumpLineBreak;
    // The depot is asked for only when the force reports itself as a base.
    if (force->IsBase())
        DumpDepot(&force->GetDepot());
}

// Null writes nothing, not even a "none" line, so a caller that wants the absence shown has to
// write it.
void DumpDepot(const ScenDepot* depot)
{
    if (depot == nullptr)
        return;
    DumpHeading(4, "Depot:");
    DumpOut() << "Base: " << DumpForceName(depot->GetBase()) << DumpLineBreak;
    DumpOut() << "Initial Ammo Stock Level: " << DumpNumber(depot->GetInitialAmmoLevel()) << DumpLineBreak;
    DumpOut() << "Initial Basics Stock Level: " << DumpNumber(depot->GetInitialBasicsLevel()) << DumpLineBreak;
    DumpOut() << "Initial Fuel Stock Level: " << DumpNumber(depot->GetInitialFuelLevel()) << DumpLineBreak;
    DumpOut() << "Standard Stock Level: " << DumpNumber(depot->GetStandardStockLevel()) << DumpLineBreak;
    DumpOut() << "Time Last Deployed: " << DumpTimeText(depot->GetTimeLastDeployed()) << DumpLineBreak;
    const ScenDump& stock = depot->GetStock();
    // The stock is marked by its address in memory, which tells objects apart within one run but
    // can differ between runs, so it should be ignored when two reports are compared.
    DumpOut() << "<h5>Dump" << static_cast<const void*>(&stock) << ":</h5>";
    DumpSupplyDump(&stock);

    DumpHeading(5, "Requests:");
    DumpOut() << "Requests Total: " << depot->GetRequests().GetSize() << DumpLineBreak;
    // The states in the order the report has always listed them: the
    // unavailable transport before "no request".
    static constexpr std::pair<std::int32_t, const char*> kStates[] = {
        {0, "Requests Unprocessed: "},
        {1, "Requests Despatched: "},
        {2, "Requests Aborted and Waiting Around: "},
        {3, "Requests Aborted and Returning: "},
        {4, "Requests Arrived and Waiting Around: "},
        {5, "Requests Arrived and Returning: "},
        {6, "Requests Returned: "},
        {7, "Requests Suspended Unreachable: "},
        {8, "Requests Suspended No Route: "},
        {9, "Requests Suspended Hostile Route: "},
        {10, "Requests Suspended Not Required: "},
        {12, "Requests Suspended No Available Transport: "},
        {11, "Requests No Request: "},
    };
    // Each row is counted by its own call, and the number in the row, not its position, selects
    // the state. A state without a row here would be missing from the breakdown.
    for (const auto& [state, label] : kStates)
        DumpOut() << label << depot->CountRequestsInState(state) << DumpLineBreak;
    DumpOut() << "Requests Outstanding: " << depot->CountOutstandingRequests() << DumpLineBreak;
    DumpOut() << "Requests Routine: " << depot->CountRoutineRequests() << DumpLineBreak;
    DumpOut() << "Requests Emergency: " << depot->CountEmergencyRequests() << DumpLineBreak;
    DumpOut() << "SupplyRuns: " << depot->GetSupplyRuns().GetSize() << DumpLineBreak;

    DumpHeading(5, "Drawing Units:");
    DumpOut() << "Drawing Units Total: " << depot->GetDrawingUnitCount() << DumpLineBreak;
    DumpOut() << "Drawing SubBases: " << depot->CountDrawingSubBases() << DumpLineBreak << DumpLineBreak;
    // An entry whose Get gives null keeps its line, with empty brackets and no name, so the list
    // stays as long as the collection it walks.
    for (const CPodIDPtr<ScenRealForce>& entry : depot->GetDrawingUnits()) {
        const ScenRealForce* unit = entry.Get();
        DumpOut() << "Base: " << DumpId(unit) << " : " << DumpForceName(unit) << DumpLineBreak;
    }
}

// Writes no heading; DumpDepot puts one in front, and a caller using this report alone gets the
// bare lines.
void DumpSupplyDump(const ScenDump* dump)
{
    if (dump == nullptr) {
        DumpOut() << "No Dump" << DumpLineBreak;
        return;
    }
    DumpLocation(dump->GetLocation());
    DumpOut() << "Basics: " << dump->GetBasics() << DumpLineBreak;
    DumpOut() << "Fuel: " << dump->GetFuel() << DumpLineBreak;
    DumpOut() << "Ammo: " << dump->GetAmmo() << DumpLineBreak;
    DumpOut() << DumpLineBreak;
    DumpOut() << "Raw Payload Capacity Required: " << dump->GetRawPayload() << DumpLineBreak;
    DumpOut() << "Effective Payload Capacity Required: " << dump->GetEffectivePayload(0) << DumpLineBreak;
}

// Null needs no case of its own: the output is the heading with empty brackets and then "No Task".
void DumpCurrentUnitTask(const ScenTask* task)
{
    DumpTaskHeading(4, "Current Unit Task", task);
}

// Null is caught before the shared heading, so a missing boss task gives the single heading "No
// BossTask:" without the "No Task" line that the other task reports leave.
void DumpBossTask(const ScenTask* task)
{
    if (task == nullptr) {
        DumpHeading(5, "No BossTask:");
        return;
    }
    DumpTaskHeading(5, "BossTask", task);
}

void DumpObjectiveTask(const ScenTask* task)
{
    DumpTaskHeading(5, "ObjectiveTask", task);
}

void DumpMissionTask(const ScenTask* task)
{
    DumpTaskHeading(5, "MissionTask", task);
}

void DumpPlanTask(const ScenTask* task)
{
    DumpTaskHeading(5, "PlanTask", task);
}

// Writes the body of a task; the heading comes from the report that calls it. It goes on into the
// task's force group, its subgroup and its formation, and none of those reports comes back to a
// task, so the nesting ends there. The assigner is named by id and name for the same reason.
void DumpTask(const ScenTask* task)
{
    if (task == nullptr) {
        DumpOut() << "No Task" << DumpLineBreak;
        return;
    }
    DumpOut() << "Type: " << GetTaskTypeName(task->GetType()) << DumpLineBreak;
    DumpLocation(task->GetLocation());
    DumpOut() << "WayPoints: ";
    // The waypoints share one line, and the break comes after the loop, so a task without any
    // still ends its line properly.
    for (std::int32_t i = 0; i < task->GetWaypointCount(); ++i) {
        const auto point = task->GetWaypoint(i);
        DumpOut() << "(" << point.x << "," << point.y << ") ";
    }
    DumpOut() << DumpLineBreak;
    if (const ScenRealForce* assigner = task->GetAssigner())
        DumpOut() << "Assigner " << DumpId(assigner) << " : " << DumpForceName(assigner);
    else
        DumpOut() << "Assigner () : None";
    DumpOut() << DumpLineBreak << DumpLineBreak;
    DumpForceGroup(task->GetForceGroup());
    DumpOut() << DumpLineBreak << "Status: " << GetTaskStatusName(task->GetStatus()) << DumpLineBreak;
    DumpOut() << "Start: " << DumpTimeText(task->GetStartTime()) << " " << DumpLineBreak;
    DumpOut() << "StartAt: " << DumpTimeText(task->GetStartAtTime()) << " " << DumpLineBreak;
    DumpOut() << "End: " << DumpTimeText(task->GetEndTime()) << " " << DumpLineBreak;
    DumpOut() << "HHour: " << DumpTimeText(task->GetHHour()) << " " << DumpLineBreak;
    // The end time counts as part of the task: FPDuration(1) is added to it before the start is
    // taken off. A task that starts and ends at the same time thus shows a duration of
    // FPDuration(1) and not zero.
    std::string duration;
    ((task->GetEndTime() + FPDuration(1)) - task->GetStartTime()).GetText(duration);
    DumpOut() << "Duration: " << duration << DumpLineBreak;
    DumpOut() << "PlanTaskType: " << GetPlanTaskTypeName(task->GetPlanTaskType()) << DumpLineBreak;
    DumpOut() << "TaskClass: " << GetTaskClassName(task->GetTaskClass()) << DumpLineBreak;
    DumpOut() << "Frontage: " << task->GetFrontage() << " " << DumpLineBreak;
    DumpOut() << "Depth: " << task->GetDepth() << " " << DumpLineBreak;
    DumpOut() << "Facing: " << DumpNumber(task->GetFacing()) << DumpLineBreak;
    DumpOut() << "Aggro: " << DumpNumber(task->GetAggro()) << DumpLineBreak;
    DumpOut() << "Losses: " << DumpNumber(task->GetLosses()) << DumpLineBreak;
    DumpOut() << "Ammo: " << DumpNumber(task->GetAmmoLevel()) << DumpLineBreak;
    DumpOut() << "Basics: " << DumpNumber(task->GetBasicsLevel()) << DumpLineBreak;
    DumpOut() << "Fuel: " << DumpNumber(task->GetFuelLevel()) << DumpLineBreak;
    DumpOut() << "Move Rate: " << GetTaskMoveRateName(task->GetMoveRate()) << DumpLineBreak;
    DumpOut() << "Route Type: " << GetRouteTypeName(task->GetRouteType()) << DumpLineBreak;
    DumpOut() << "ROF: " << GetRateOfFireName(task->GetROF()) << DumpLineBreak;
    DumpOut() << "Role in SuperFormation:" << DumpLineBreak;
    DumpFormationSubGroup(task->GetFormationSubGroup());
    // The formation may be null: the name lookup then receives -1 in place of a type, and
    // DumpFormation writes "No Formation" below.
    const ScenForceFormation* formation = task->GetForceFormation();
    DumpOut() << "Formation Type: " << GetFormationTypeName(formation != nullptr ? formation->GetType() : -1)
          << DumpLineBreak;
    DumpFormation(formation);
    DumpOut() << DumpLineBreak;
}

// Writes the members twice, as a tree and as a flat list. For a group with a subject whose node
// holds force 1, with child 2 and grandchild 3, the count is 3, the tree shows 2 and then 3 behind
// "--", and the flat list shows 1, 2 and 3.
void DumpForceGroup(const ScenForceGroup* group)
{
    if (group == nullptr) {
        DumpOut() << " No ForceGroup" << DumpLineBreak;
        return;
    }
    // The members are gathered before anything is written because their number stands in the first
    // line.
    std::vector<const ScenRealForce*> members;
    DumpCollectMembers(*group, members);
    DumpOut() << "Force Group" << DumpId(group) << ": " << members.size() << " Members, ";
    // The line begun with the count is still open here, and either outcome finishes it. Without a
    // subject the report stops, leaving out the tree and the list even when members were counted.
    const ScenRealForce* subject = group->GetHead();
    if (subject == nullptr) {
        DumpOut() << "No Subject" << DumpLineBreak;
        return;
    }
    DumpOut() << "Subject: " << DumpId(subject) << DumpForceName(subject) << DumpLineBreak;
    DumpOut() << "Subordinates" << DumpLineBreak;
    DumpNodeTree(*group, std::string());
    DumpOut() << "Members" << DumpLineBreak;
    for (const ScenRealForce* member : members)
        DumpOut() << DumpId(member) << DumpForceName(member) << DumpLineBreak;
}

void DumpFormation(const ScenForceFormation* formation)
{
    if (formation == nullptr) {
        DumpOut() << "No Formation" << DumpLineBreak;
        return;
    }
    DumpOut() << "<h5>" << "Formation" << DumpId(formation) << ": " << "Type = " << GetFormationTypeName(formation->GetType())
          << "  " << "Frontage = " << formation->GetFrontage() << "  " << "Depth = " << formation->GetDepth()
          << "  " << "FrontageMod = " << DumpNumber(formation->GetFrontageScale()) << "  "
          << "FillerDepthMod = " << DumpNumber(formation->GetDepthScale()) << "  "
          << "GuardDepthMod = " << DumpNumber(formation->GetDepthScale()) << "</h5>";
    DumpHeading(6, "SubGroups: ");
    // Subgroups come in index order, each followed by a blank line; a null one is reported as "No
    // FormationSubGroup" and does not end the list.
    for (std::int32_t i = 0; i < formation->GetSubGroupCount(); ++i) {
        DumpFormationSubGroup(formation->GetSubGroup(i));
        DumpOut() << DumpLineBreak;
    }
}

void DumpFormationSubGroup(const ScenFormationSubGroup* subGroup)
{
    if (subGroup == nullptr) {
        DumpOut() << "No FormationSubGroup" << DumpLineBreak;
        return;
    }
    DumpOut() << "Formation SubGroup" << DumpId(subGroup) << ":" << DumpLineBreak;
    DumpOut() << "Role = " << ScenForceFormation::GetRoleName(subGroup->GetRole()) << DumpLineBreak;
    DumpOut() << "Offset Angle = " << DumpNumber(subGroup->GetBearing()) << " " << ", Offset Distance = "
          << subGroup->GetDistance() << ", Frontage = " << subGroup->GetFrontage()
          << ", Depth = " << subGroup->GetDepth() << ", Facing = " << DumpNumber(subGroup->GetFacing()) << DumpLineBreak
          << DumpLineBreak;
    // A subgroup is itself a force group, so the general report lists its members. Its id
    // therefore appears twice, after "Formation SubGroup" and again after "Force Group".
    DumpForceGroup(subGroup);
}

void DumpOpPlan(const ScenOpPlan* plan)
{
    if (plan == nullptr) {
        DumpOut() << "No OpPlan" << DumpLineBreak;
        return;
    }
    // The blank that DumpId leaves behind the bracket separates it from the next word: plan 12
    // gives "OpPlan (12) for: " and the name.
    DumpHeading(3, "OpPlan" + DumpId(plan) + "for: " + DumpForceName(plan->GetHQ()));
    DumpHeading(5, "OpPlan Force Group: ");
    DumpForceGroup(plan->GetForceGroup());
    DumpHeading(5, "OpPlan Current Force Group: ");
    DumpForceGroup(plan->GetCurrentForceGroup());
    // Written in start order without reordering the plan itself: a report
    // must not change the game it reports.
    std::vector<const ScenMissionPlan*> plans;
    for (const auto& entry : plan->GetMissionPlans())
        plans.push_back(entry.Get());
    // Null entries sort to the end, and two nulls compare as equal, which keeps the ordering valid
    // for the sort. Plans with the same start keep the order they have in the plan. Starts of 9,
    // null and 8 come out as 8, 9, null, and the null is then written as "No MissionPlan".
    std::stable_sort(plans.begin(), plans.end(), [](const ScenMissionPlan* a, const ScenMissionPlan* b) {
        if (a == nullptr || b == nullptr)
            return a != nullptr;
        return a->GetStartTime() < b->GetStartTime();
    });
    for (const ScenMissionPlan* mission : plans)
        DumpMissionPlan(mission);
}

namespace
{
// A neighbouring plan gets one line and is not followed further. Handing it to DumpMissionPlan
// instead would bounce between two plans that name each other as previous and next.
void DumpLinkedPlan(const char* label, const char* none, const ScenMissionPlan* plan)
{
    if (plan == nullptr) {
        DumpOut() << none << DumpLineBreak;
        return;
    }
    // A plan may lack an objective: the type lookup then gets -1 and the location is a default
    // point, so the line keeps its shape.
    const ScenTask* objective = plan->GetObjectiveTask();
    DumpOut() << label << DumpId(plan) << GetTaskTypeName(objective != nullptr ? objective->GetType() : -1) << ", ";
    DumpLocation(objective != nullptr ? objective->GetLocation() : FPPoint<std::int32_t>());
}

// The short form of a task: type and location on one line, with DumpLocation supplying the line
// break. The full form is DumpTask.
void DumpTaskLine(const char* label, const char* none, const ScenTask* task)
{
    if (task == nullptr) {
        DumpOut() << none << DumpLineBreak;
        return;
    }
    DumpOut() << label << GetTaskTypeName(task->GetType()) << ", ";
    DumpLocation(task->GetLocation());
}
} // namespace

// Goes from summary to detail: status and start, one line for each related task and plan, the
// three force groups, and then the tasks in full. The boss and mission tasks therefore appear
// twice, first as a line and later under their own headings.
void DumpMissionPlan(const ScenMissionPlan* plan)
{
    if (plan == nullptr) {
        DumpOut() << "No MissionPlan" << DumpLineBreak;
        return;
    }
    DumpOut() << "<h4>" << "MissionPlan" << DumpId(plan) << ",  Status: " << GetTaskStatusName(plan->GetStatus()) << " "
          << ",  Start: " << DumpTimeText(plan->GetStartTime()) << " " << "</h4>";
    DumpTaskLine("BossTask Type: ", "No BossTask:", plan->GetBossTask());
    DumpTaskLine("MissionTask Type: ", "No MissionTask:", plan->GetMissionTask());
    if (const ScenRealForce* subject = plan->GetPlanSubject())
        DumpOut() << "PlanSubject: " << DumpId(subject) << DumpForceName(subject) << DumpLineBreak;
    else
        DumpOut() << "No PlanSubject:" << DumpLineBreak;
    DumpLinkedPlan("PrevPlan: ", "No PrevPlan:", plan->GetPrevPlan());
    DumpLinkedPlan("NextPlan: ", "No NextPlan:", plan->GetNextPlan());
    DumpHeading(5, "Total Force Group: ");
    DumpForceGroup(plan->GetTotalForceGroup());
    DumpHeading(5, "Core Force Group: ");
    DumpForceGroup(plan->GetCoreForceGroup());
    DumpHeading(5, "Main Force Group: ");
    DumpForceGroup(plan->GetMainForceGroup());
    DumpBossTask(plan->GetBossTask());
    DumpObjectiveTask(plan->GetObjectiveTask());
    DumpMissionTask(plan->GetMissionTask());
    DumpHeading(5, "Plan Tasks:");
    std::vector<const ScenTask*> tasks;
    for (const auto& entry : plan->GetPlanTasks())
        tasks.push_back(entry.Get());
    // The rule is the one DumpOpPlan uses for mission plans: by start time, ties in stored order,
    // nulls last. The sort works on a copied list of pointers, so the order held by the plan stays
    // as it was.
    std::stable_sort(tasks.begin(), tasks.end(), [](const ScenTask* a, const ScenTask* b) {
        if (a == nullptr || b == nullptr)
            return a != nullptr;
        return a->GetStartTime() < b->GetStartTime();
    });
    // A null left at the end still gets its heading with empty brackets and the line "No Task".
    for (const ScenTask* task : tasks)
        DumpPlanTask(task);
}

void DumpPlayer(const ScenSide* side, const ScenHumanPlayer* player)
{
    DumpHeading(2, "Player " + DumpId(player) + " for side " + DumpHtml(side != nullptr ? side->GetName() : std::string()) + ":");
    // A missing player and a player without a plan are treated alike: both headings are written,
    // with no tasks under them.
    const ScenPlayerPlan* plan = player != nullptr ? player->GetPlayerPlan() : nullptr;
    DumpHeading(3, "Player Tasks:");
    if (plan == nullptr)
        return;
    // These tasks follow the stored order of the player's plan; unlike those of a mission plan
    // they are not sorted by start.
    for (const auto& task : plan->GetTasks())
        DumpPlanTask(task.Get());
}

// Both headings are written before the schedule is tested, so a side without one still shows up in
// the report, with an empty schedule name.
void DumpReinforcements(const ScenSide* side, const ScenReinforcementSchedule* schedule)
{
    DumpHeading(2, "Reinforcements for side " + DumpHtml(side != nullptr ? side->GetName() : std::string()) + ":");
    DumpHeading(3, "Schedule: " + DumpHtml(schedule != nullptr ? schedule->GetName() : std::string()));
    if (schedule == nullptr)
        return;
    for (const auto& entry : schedule->GetReinforcements()) {
        const ScenReinforcement* reinforcement = entry.Get();
        // A null entry and an entry without a force both end up as a null force and are passed
        // over without a line, so the report can list fewer arrivals than the schedule holds.
        const ScenRealForce* force = reinforcement != nullptr ? reinforcement->GetForce() : nullptr;
        if (force == nullptr)
            continue;
        DumpHeading(4, "Reinforcement:");
        DumpOut() << DumpId(force) << DumpForceName(force) << DumpLineBreak;
        DumpOut() << "Earliest: " << DumpTimeText(reinforcement->GetEarliestArrival()) << " Latest: "
              << DumpTimeText(reinforcement->GetLatestArrival()) << DumpLineBreak;
        DumpLocation(reinforcement->GetArrivalLocation());
    }
}

void DumpWeather(const ScenScenario* scenario)
{
    // The constness is cast away so that GetWeatherRegion can be called on the scenario; the
    // region is then held as const and only read. A null scenario and a scenario without a region
    // both give an empty name, and the report ends after that line.
    const ScenWeatherRegion* region =
        scenario != nullptr ? const_cast<ScenScenario*>(scenario)->GetWeatherRegion().Get() : nullptr;
    DumpOut() << "Weather: " << DumpHtml(region != nullptr ? region->GetName() : std::string()) << DumpLineBreak;
    if (region == nullptr)
        return;
    static const char* const patterns[] = {"Clear    ", "Rain    ", "Fog    ", "Late Rain    ", "Snow    "};
    static const char* const moons[] = {"Full",     "3 Quarter Old", "Half Old", "Quarter Old",
                                        "None",     "Quarter New",   "Half New", "3 Quarter New"};
    // Days are numbered from 1 by their position in the region's list, not by a date.
    std::int32_t number = 0;
    for (const ScenDailyWeather& day : region->GetDays()) {
        ++number;
        DumpOut() << "Day: " << number << "    " << "Pattern: ";
        // The bound is the length of the table above and has to change with it. A pattern number
        // outside 0 to 4 prints no name instead of reading past the table.
        if (day.GetPattern() >= 0 && day.GetPattern() < 5)
            DumpOut() << patterns[day.GetPattern()];
        DumpOut() << "Moon Phase: ";
        if (day.GetMoonPhase() >= 0 && day.GetMoonPhase() < 8)
            DumpOut() << moons[day.GetMoonPhase()] << DumpLineBreak;
        DumpOut() << "Hour\t" << "Light Type\t" << "Base Type\t" << "Strength\t" << "Temperature\t" << "Ground Type\t"
              << "Wind Direction\t" << "Wind Strength\t" << "Sea State\t" << "Sun State" << DumpLineBreak;
        // Each day gives 24 rows, hours 0 to 23, of ten values separated by tabs. They have to
        // stay in the order of the column titles written just before, since nothing else ties a
        // value to its title.
        for (int hour = 0; hour < 24; ++hour) {
            const ScenWeatherConditions& h = day.GetHour(hour);
            using ScenWeatherNames::GetName;
            using ScenWeatherNames::Table;
            // Temperature, wind strength and sea state are written as stored, while the other
            // conditions go through the name tables.
            DumpOut() << hour << "\t" << GetName(Table::LightType, h.lightType) << "\t"
                  << GetName(Table::BaseType, h.baseType) << "\t" << GetName(Table::Strength, h.strength) << "\t"
                  << h.temperature << "\t" << GetName(Table::GroundType, h.groundType) << "\t"
                  << GetName(Table::WindDirection, h.windDirection) << "\t" << h.windStrength << "\t" << h.seaState
                  << "\t" << GetName(Table::SunState, h.sunState) << DumpLineBreak;
        }
    }
}

// Writes to the report already open; WriteDumpErrorReport wraps it with the opening and closing.
// An empty message list leaves the headings and the scenario's name, which still shows that the
// report was made.
void DumpErrorReport(const ScenScenario* scenario, const std::vector<std::string>& messages)
{
    DumpHeading(2, "Error Report");
    DumpOut() << "Scenario: " << DumpHtml(scenario != nullptr ? scenario->GetName() : std::string()) << DumpLineBreak << DumpLineBreak;
    DumpHeading(4, "Error Messages:");
    // Messages are escaped one by one, so a name quoted in one cannot break the page's markup.
    for (const std::string& message : messages)
        DumpOut() << DumpHtml(message) << "\n" << DumpLineBreak;
}
