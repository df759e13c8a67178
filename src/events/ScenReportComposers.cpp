/*
 * Turns events of the game into reports for human players. A composer checks the pointers it
 * reads, picks the recipient, subject and location, and has ScenReportTexts build the message,
 * which carries text, category and action. Everything then passes through ReportSend to
 * PostReport, either directly or by way of ReportAboutUnit or ReportCrossing. A null result means
 * that no report was posted, which is the normal outcome for a unit without a human player.
 */
#include "events/ScenReportComposers.h"

#include "estab/EstabForce.h"
#include "events/ScenReport.h"
#include "events/ScenReportTexts.h"
#include "events/ScenTaskEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <string>

namespace
{
// The single way out to PostReport. Composers pass on whatever GetHumanPlayer or ReportSidePlayer
// gave them, so the null test for the recipient sits here and they don't repeat it.
ScenReport* ReportSend(ScenHumanPlayer* recipient, ScenBaseForce* subject, const FPPoint<std::int32_t>& location,
                       const ScenReportMessage& message)
{
    if (recipient == nullptr)
        return nullptr;
    return PostReport(recipient, subject, message.category, location, message.text, message.action);
}

// To the unit's own player, about the unit, at the unit.
ScenReport* ReportAboutUnit(ScenRealForce* unit, const ScenReportMessage& message, bool withSubject = true)
{
    if (unit == nullptr)
        return nullptr;
    // Without a subject the report still goes to the unit's player and carries the unit's
    // location; only the reference to the unit is left empty. Callers test the unit themselves as
    // well, because they read its name while building the message, before this function is
    // entered.
    return ReportSend(unit->GetHumanPlayer(), withSubject ? unit : nullptr, unit->GetLocation(), message);
}

// The one place that decides which of a unit's names the reports show, so the composers stay
// uniform.
std::string ReportUnitName(const ScenBaseForce& unit)
{
    return unit.GetSecondName();
}

std::string ReportTaskTypeName(const ScenTask& task)
{
    return GetTaskTypeName(task.GetType());
}

// Gate for composers that report only on units with the player orders flag set. Others, such as
// those for a stalled task or a slipped H-hour, skip it and report for any unit with a human
// player.
bool ReportIsFlagged(const ScenRealForce& unit)
{
    return unit.GetPlayerOrdersFlag();
}

// A side has no player of its own here: the player is that of the head of its on-map force group.
// A missing side, group or head gives null, and ReportSend then posts nothing.
ScenHumanPlayer* ReportSidePlayer(ScenSide* side)
{
    if (side == nullptr)
        return nullptr;
    const ScenForceGroup* group = side->GetOnMapForceGroup().Get();
    const ScenRealForce* root = group != nullptr ? group->GetHead() : nullptr;
    return root != nullptr ? root->GetHumanPlayer() : nullptr;
}

// Goes to the unit's player but is placed at the crossing, with no subject. The caller builds the
// message before this null test runs, so a text that reads the unit or the crossing needs its own
// test first.
ScenReport* ReportCrossing(ScenRealForce* unit, ScenCrossingPoint* crossing, const ScenReportMessage& message)
{
    if (unit == nullptr || crossing == nullptr)
        return nullptr;
    return ReportSend(unit->GetHumanPlayer(), nullptr, crossing->GetLocation(), message);
}
} // namespace

// ----- Air support -----

ScenReport* ReportAirstrikeAborted(ScenSide* side, bool enemyFire, const FPPoint<std::int32_t>& point)
{
    // No test of the side is needed, as ReportSidePlayer accepts null.
    return ReportSend(ReportSidePlayer(side), nullptr, point, ScenReportTexts::AirstrikeAborted(enemyFire));
}

// Availability belongs to no place on the map, so the location is the null point.
ScenReport* ReportAirstrikeAvailable(ScenSide* side)
{
    return ReportSend(ReportSidePlayer(side), nullptr, FPNullPoint, ScenReportTexts::AirstrikeAvailable());
}

ScenReport* ReportAirstrikeForcedOffTarget(ScenSide* side, const FPPoint<std::int32_t>& point)
{
    return ReportSend(ReportSidePlayer(side), nullptr, point, ScenReportTexts::AirstrikeForcedOffTarget());
}

// ----- Tasks -----

ScenReport* ReportTaskStalled(ScenRealForce* unit, ScenTask* task)
{
    // The names below are read through both pointers, so both must be tested before the message is
    // built.
    if (unit == nullptr || task == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::TaskStalled(ReportUnitName(*unit), ReportTaskTypeName(*task)));
}

ScenReport* ReportTaskStalledBypassing(ScenRealForce* unit, ScenTask* task)
{
    if (unit == nullptr || task == nullptr)
        return nullptr;
    return ReportAboutUnit(unit,
                           ScenReportTexts::TaskStalledBypassing(ReportUnitName(*unit), ReportTaskTypeName(*task)));
}

// The waiting flag only shapes the text; recipient, subject and location are the same as for the
// other stalled reports.
ScenReport* ReportTaskStalledWaiting(ScenRealForce* unit, ScenTask* task, bool waiting)
{
    if (unit == nullptr || task == nullptr)
        return nullptr;
    return ReportAboutUnit(
        unit, ScenReportTexts::TaskStalledWaiting(ReportUnitName(*unit), ReportTaskTypeName(*task), waiting));
}

ScenReport* ReportStrengthBelowRecommended(ScenRealForce* unit, ScenTask* task)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // The comparison is strict: with a current time of 12:00, a task ending at 12:00 gives no
    // report and one ending at 12:01 does. Hold tasks and units without the flag are left out too,
    // and without a current scenario there is no time to compare with.
    if (unit == nullptr || task == nullptr || scenario == nullptr || task->GetType() == TaskType::kHold ||
        !ReportIsFlagged(*unit) || !(task->GetEndTime() > scenario->GetCurrentTime()))
        return nullptr;
    return ReportAboutUnit(
        unit, ScenReportTexts::StrengthBelowRecommended(ReportUnitName(*unit), ReportTaskTypeName(*task)));
}

// Placed at the task's location rather than the unit's, with the unit as subject. The flag is not
// consulted, so a slipped H-hour is reported for unflagged units as well.
ScenReport* ReportHHourSlipped(ScenRealForce* unit, ScenTask* task, const FPDuration& delay, const FPDateTime& newTime)
{
    if (unit == nullptr || task == nullptr)
        return nullptr;
    return ReportSend(unit->GetHumanPlayer(), unit, task->GetLocation(),
                      ScenReportTexts::HHourSlipped(ReportUnitName(*unit), ReportTaskTypeName(*task), delay, newTime));
}

ScenReport* ReportTaskSlipped(ScenRealForce* unit, ScenTask* task, const FPDuration& duration)
{
    if (unit == nullptr || task == nullptr || !ReportIsFlagged(*unit))
        return nullptr;
    // Whether the task waits for H-hour is read from the task at this moment, so the call has to
    // come while the task's state still matches the event.
    return ReportSend(unit->GetHumanPlayer(), unit, task->GetLocation(),
                      ScenReportTexts::TaskSlipped(ReportUnitName(*unit), ReportTaskTypeName(*task), duration,
                                                   task->IsWaitingForHHour()));
}

// Follows the same conditions and placement as ReportTaskSlipped; only the text differs.
ScenReport* ReportTaskCribbed(ScenRealForce* unit, ScenTask* task, const FPDuration& duration)
{
    if (unit == nullptr || task == nullptr || !ReportIsFlagged(*unit))
        return nullptr;
    return ReportSend(unit->GetHumanPlayer(), unit, task->GetLocation(),
                      ScenReportTexts::TaskCribbed(ReportUnitName(*unit), ReportTaskTypeName(*task), duration,
                                                   task->IsWaitingForHHour()));
}

// Needs no task, and reports whether or not the unit is flagged.
ScenReport* ReportVerySlowProgress(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::VerySlowProgress(ReportUnitName(*unit)));
}

// Hold tasks never give this report. The reason arrives as a number and is turned into words by
// GetAbandonReasonName before the text is built.
ScenReport* ReportTaskAbandoned(ScenRealForce* unit, ScenTask* task, std::int32_t reason)
{
    if (unit == nullptr || task == nullptr || task->GetType() == TaskType::kHold || !ReportIsFlagged(*unit))
        return nullptr;
    return ReportSend(unit->GetHumanPlayer(), unit, task->GetLocation(),
                      ScenReportTexts::TaskAbandoned(ReportUnitName(*unit), ReportTaskTypeName(*task),
                                                     GetAbandonReasonName(reason)));
}

ScenReport* ReportTaskCompleted(ScenRealForce* unit, ScenTask* task, bool failed)
{
    if (unit == nullptr || task == nullptr || task->GetType() == TaskType::kHold || !ReportIsFlagged(*unit))
        return nullptr;
    // The text function receives the task type both as a value and as a name, so it can choose its
    // wording by type and still print the name.
    return ReportSend(unit->GetHumanPlayer(), unit, task->GetLocation(),
                      ScenReportTexts::TaskCompleted(ReportUnitName(*unit), task->GetType(), ReportTaskTypeName(*task),
                                                     failed));
}

// Same conditions and placement as ReportTaskAbandoned, with the mission's wording.
ScenReport* ReportMissionAbandoned(ScenRealForce* unit, ScenTask* task, std::int32_t reason)
{
    if (unit == nullptr || task == nullptr || task->GetType() == TaskType::kHold || !ReportIsFlagged(*unit))
        return nullptr;
    return ReportSend(unit->GetHumanPlayer(), unit, task->GetLocation(),
                      ScenReportTexts::MissionAbandoned(ReportUnitName(*unit), ReportTaskTypeName(*task),
                                                        GetAbandonReasonName(reason)));
}

ScenReport* ReportMissionCompleted(ScenRealForce* unit, ScenTask* task, bool failed)
{
    if (unit == nullptr || task == nullptr || task->GetType() == TaskType::kHold || !ReportIsFlagged(*unit))
        return nullptr;
    // Placed at the unit, unlike ReportMissionAbandoned and ReportTaskCompleted, which use the
    // task's location.
    return ReportAboutUnit(unit, ScenReportTexts::MissionCompleted(ReportUnitName(*unit), task->GetType(),
                                                                   ReportTaskTypeName(*task), failed));
}

// The flag for pulling back changes the text alone; the report is sent either way if the unit is
// flagged.
ScenReport* ReportBunkeredDown(ScenRealForce* unit, bool pullingBack)
{
    if (unit == nullptr || !ReportIsFlagged(*unit))
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::BunkeredDown(ReportUnitName(*unit), pullingBack));
}

ScenReport* ReportFallingBack(ScenRealForce* unit)
{
    if (unit == nullptr || !ReportIsFlagged(*unit))
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::FallingBack(ReportUnitName(*unit)));
}

// The headquarters supplies player, location and name, while the reserve is only the subject. A
// null reserve is accepted and gives a report without a subject.
ScenReport* ReportReserveCommitted(ScenRealForce* headquarters, ScenRealForce* reserve)
{
    if (headquarters == nullptr)
        return nullptr;
    return ReportSend(headquarters->GetHumanPlayer(), reserve, headquarters->GetLocation(),
                      ScenReportTexts::ReserveCommitted(ReportUnitName(*headquarters)));
}

ScenReport* ReportSecuringObjective(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    // The false leaves the subject empty, so the unit appears in the report only by name and
    // location.
    return ReportAboutUnit(unit, ScenReportTexts::SecuringObjective(ReportUnitName(*unit)), false);
}

ScenReport* ReportOrdersAdjusted(ScenRealForce* unit, bool ownOrders)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::OrdersAdjusted(ReportUnitName(*unit), ownOrders), false);
}

ScenReport* ReportObjective(ScenRealForce* unit, ScenVictoryCondition* objective, bool achieved)
{
    if (unit == nullptr || objective == nullptr || !ReportIsFlagged(*unit))
        return nullptr;
    // An objective need not have a task: the report is then still sent, with the null point as its
    // location. The text comes from the objective's description and does not name the unit.
    const ScenTask* task = objective->GetObjective().Get();
    const FPPoint<std::int32_t> location = task != nullptr ? task->GetLocation() : FPNullPoint;
    return ReportSend(unit->GetHumanPlayer(), unit, location,
                      ScenReportTexts::Objective(objective->GetDescription(), achieved));
}

ScenReport* ReportTargetOutOfRange(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::TargetOutOfRange(ReportUnitName(*unit)), false);
}

// ----- Units -----

ScenReport* ReportEnemyDestroyed(ScenRealForce* firer, ScenIntelEnemyForce* enemy)
{
    if (firer == nullptr || enemy == nullptr)
        return nullptr;
    // The enemy's own second name comes first and the name of its estab is the fallback. If there
    // is no estab either, the name stays empty and the report is sent all the same.
    std::string name = enemy->GetSecondName();
    if (name.empty())
        if (const EstabForce* estab = enemy->GetEstab())
            name = estab->GetName();
    // Sent to the firer's player but placed where the intel force lies, with no subject.
    return ReportSend(firer->GetHumanPlayer(), nullptr, enemy->GetLocation(),
                      ScenReportTexts::EnemyDestroyed(ReportUnitName(*firer), name));
}

// Tells the opposing player: the path runs from the unit to its side, to the enemy side, to that
// side's top force and its human player. ReportSurrendered covers the unit's own player, so an
// event that should reach both needs both calls. A break anywhere in the path ends without a
// report.
ScenReport* ReportEnemySurrendered(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    const ScenSide* side = unit->GetSide();
    const ScenSide* enemy = side != nullptr ? side->GetEnemySide() : nullptr;
    const ScenRealForce* top = enemy != nullptr ? enemy->GetTopForce() : nullptr;
    if (top == nullptr)
        return nullptr;
    return ReportSend(top->GetHumanPlayer(), nullptr, unit->GetLocation(),
                      ScenReportTexts::EnemySurrendered(ReportUnitName(*unit)));
}

ScenReport* ReportSurrendered(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::Surrendered(ReportUnitName(*unit)), false);
}

// This and the reports of destruction by a particular cause differ only in the text. They leave
// the subject empty but still read the unit's name and location, so the unit object has to exist
// when they are called.
ScenReport* ReportDestroyed(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::Destroyed(ReportUnitName(*unit)), false);
}

ScenReport* ReportUnitDestroyedByAirStrike(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::UnitDestroyedByAirStrike(ReportUnitName(*unit)), false);
}

ScenReport* ReportDestroyedByBombardment(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::DestroyedByBombardment(ReportUnitName(*unit)), false);
}

ScenReport* ReportDestroyedByDemolition(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::DestroyedByDemolition(ReportUnitName(*unit)), false);
}

ScenReport* ReportUnitReformed(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::UnitReformed(ReportUnitName(*unit)), false);
}

ScenReport* ReportDisbanded(ScenRealForce* unit, ScenRealForce* mergedInto)
{
    if (unit == nullptr)
        return nullptr;
    // The string owns the characters and the view points into it, so both are declared outside the
    // branch and live until the message is built. The text function gets a null pointer when there
    // was no merge, which keeps that case apart from a merge into a unit with an empty name.
    std::string mergedName;
    std::string_view mergedView;
    if (mergedInto != nullptr) {
        mergedName = ReportUnitName(*mergedInto);
        mergedView = mergedName;
    }
    return ReportAboutUnit(
        unit, ScenReportTexts::Disbanded(ReportUnitName(*unit), mergedInto != nullptr ? &mergedView : nullptr), false);
}

ScenReport* ReportReinforcementArrived(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    // Keeps the unit as subject, as ReportExitedMap does, unlike the reports on losses and
    // reforming above.
    return ReportAboutUnit(unit, ScenReportTexts::ReinforcementArrived(ReportUnitName(*unit)));
}

ScenReport* ReportExitedMap(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::ExitedMap(ReportUnitName(*unit)));
}

// ----- Supply -----

ScenReport* ReportCannotDespatchSupply(ScenRealForce* base)
{
    if (base == nullptr)
        return nullptr;
    // The base is the subject here, while the other supply reports leave the subject empty.
    return ReportAboutUnit(base, ScenReportTexts::CannotDespatchSupply(ReportUnitName(*base)));
}

ScenReport* ReportEmergencyResupply(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::EmergencyResupply(ReportUnitName(*unit)), false);
}

ScenReport* ReportResupplySuspended(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::ResupplySuspended(ReportUnitName(*unit)), false);
}

ScenReport* ReportSuppliesArrived(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::SuppliesArrived(ReportUnitName(*unit)), false);
}

ScenReport* ReportSupplyRouteBlocked(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    return ReportAboutUnit(unit, ScenReportTexts::SupplyRouteBlocked(ReportUnitName(*unit)), false);
}

ScenReport* ReportTransportColumnLosses(ScenRealForce* from, ScenRealForce* to, std::int32_t percent,
                                        std::int32_t vehiclesLost)
{
    // The sender is preferred and the receiver stands in for it. With a null sender and a receiver
    // B, the report goes to B's player at B's location, and the text gets a null pointer for the
    // sender. Only when both are null is nothing sent.
    ScenRealForce* named = from != nullptr ? from : to;
    if (named == nullptr)
        return nullptr;
    // Named strings are needed because the views only refer to their characters; a view taken from
    // a temporary would dangle before the message is built.
    const std::string fromName = from != nullptr ? ReportUnitName(*from) : std::string();
    const std::string toName = to != nullptr ? ReportUnitName(*to) : std::string();
    const std::string_view fromView = fromName;
    const std::string_view toView = toName;
    return ReportAboutUnit(named,
                           ScenReportTexts::TransportColumnLosses(from != nullptr ? &fromView : nullptr,
                                                                  to != nullptr ? &toView : nullptr, percent,
                                                                  vehiclesLost),
                           false);
}

// ----- Crossings -----

ScenReport* ReportCrossingConstructed(ScenRealForce* unit, ScenCrossingPoint* crossing, std::int32_t kind)
{
    // The text needs only the kind, so the null tests can be left to ReportCrossing.
    return ReportCrossing(unit, crossing, ScenReportTexts::CrossingConstructed(kind));
}

ScenReport* ReportCrossingBlown(ScenRealForce* unit, ScenCrossingPoint* crossing, std::int32_t kind)
{
    return ReportCrossing(unit, crossing, ScenReportTexts::CrossingBlown(kind));
}

ScenReport* ReportCrossingNotBlown(ScenRealForce* unit, ScenCrossingPoint* crossing)
{
    // Tested here as well as in ReportCrossing, since the message reads the unit's name and the
    // crossing's class before that function is entered.
    if (unit == nullptr || crossing == nullptr)
        return nullptr;
    return ReportCrossing(unit, crossing,
                          ScenReportTexts::CrossingNotBlown(ReportUnitName(*unit), crossing->GetCrossingClass()));
}

// The text takes nothing from the unit or the crossing; they only supply the player and the
// location.
ScenReport* ReportTerrainTablesRecalculated(ScenRealForce* unit, ScenCrossingPoint* crossing)
{
    return ReportCrossing(unit, crossing, ScenReportTexts::TerrainTablesRecalculated());
}
