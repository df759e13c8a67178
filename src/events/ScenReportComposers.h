#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"

#include <cstdint>

class ScenCrossingPoint;
class ScenIntelEnemyForce;
class ScenReport;
class ScenRealForce;
class ScenSide;
class ScenTask;
class ScenVictoryCondition;

// The reports the simulation sends to human players: each composer builds its
// text (ScenReportTexts) and posts it to the player of the unit it names,
// with its category, subject, location and action. Nothing is posted, and
// null is returned, when that player is not human, when a unit or task is
// missing, or when the composer's own condition says so ("only when flagged":
// the unit is under its player's orders).

// Air support: to the player of the side's on-map root force.
ScenReport* ReportAirstrikeAborted(ScenSide* side, bool enemyFire, const FPPoint<std::int32_t>& point);
ScenReport* ReportAirstrikeAvailable(ScenSide* side);
ScenReport* ReportAirstrikeForcedOffTarget(ScenSide* side, const FPPoint<std::int32_t>& point);

// Tasks.
ScenReport* ReportTaskStalled(ScenRealForce* unit, ScenTask* task);
ScenReport* ReportTaskStalledBypassing(ScenRealForce* unit, ScenTask* task);
ScenReport* ReportTaskStalledWaiting(ScenRealForce* unit, ScenTask* task, bool waiting);
// Not for Hold tasks; only when flagged; only while the task has not ended.
ScenReport* ReportStrengthBelowRecommended(ScenRealForce* unit, ScenTask* task);
ScenReport* ReportHHourSlipped(ScenRealForce* unit, ScenTask* task, const FPDuration& delay, const FPDateTime& newTime);
// A boss task retimed by the unit's plan running late or early: only when
// flagged, at the task.
ScenReport* ReportTaskSlipped(ScenRealForce* unit, ScenTask* task, const FPDuration& duration);
ScenReport* ReportTaskCribbed(ScenRealForce* unit, ScenTask* task, const FPDuration& duration);
ScenReport* ReportVerySlowProgress(ScenRealForce* unit);
// Not for Hold tasks; only when flagged.
ScenReport* ReportTaskAbandoned(ScenRealForce* unit, ScenTask* task, std::int32_t reason);
// A task the unit ended, done or not; the same conditions.
ScenReport* ReportTaskCompleted(ScenRealForce* unit, ScenTask* task, bool failed);
// A mission given up or done, named by its task's type: not for Hold
// tasks; only when flagged. The abandoned one is reported at the task, the
// completed one at the unit.
ScenReport* ReportMissionAbandoned(ScenRealForce* unit, ScenTask* task, std::int32_t reason);
ScenReport* ReportMissionCompleted(ScenRealForce* unit, ScenTask* task, bool failed);
ScenReport* ReportBunkeredDown(ScenRealForce* unit, bool pullingBack);
ScenReport* ReportFallingBack(ScenRealForce* unit);
ScenReport* ReportReserveCommitted(ScenRealForce* headquarters, ScenRealForce* reserve);
ScenReport* ReportSecuringObjective(ScenRealForce* unit);
ScenReport* ReportOrdersAdjusted(ScenRealForce* unit, bool ownOrders);
ScenReport* ReportObjective(ScenRealForce* unit, ScenVictoryCondition* objective, bool achieved);
ScenReport* ReportTargetOutOfRange(ScenRealForce* unit);

// Units.
ScenReport* ReportEnemyDestroyed(ScenRealForce* firer, ScenIntelEnemyForce* enemy);
// To the player of the top force of the unit's enemy side.
ScenReport* ReportEnemySurrendered(ScenRealForce* unit);
ScenReport* ReportSurrendered(ScenRealForce* unit);
ScenReport* ReportDestroyed(ScenRealForce* unit);
ScenReport* ReportUnitDestroyedByAirStrike(ScenRealForce* unit);
ScenReport* ReportDestroyedByBombardment(ScenRealForce* unit);
ScenReport* ReportDestroyedByDemolition(ScenRealForce* unit);
ScenReport* ReportUnitReformed(ScenRealForce* unit);
// Null mergedInto: the unit disintegrated.
ScenReport* ReportDisbanded(ScenRealForce* unit, ScenRealForce* mergedInto);
ScenReport* ReportReinforcementArrived(ScenRealForce* unit);
ScenReport* ReportExitedMap(ScenRealForce* unit);

// Supply.
ScenReport* ReportCannotDespatchSupply(ScenRealForce* base);
ScenReport* ReportEmergencyResupply(ScenRealForce* unit);
ScenReport* ReportResupplySuspended(ScenRealForce* unit);
ScenReport* ReportSuppliesArrived(ScenRealForce* unit);
ScenReport* ReportSupplyRouteBlocked(ScenRealForce* unit);
// To the player of the from unit, else of the to unit.
ScenReport* ReportTransportColumnLosses(ScenRealForce* from, ScenRealForce* to, std::int32_t percent,
                                        std::int32_t vehiclesLost);

// Crossings: to the unit's player, at the crossing. The kind is the class the
// crossing had when it was built or blown.
ScenReport* ReportCrossingConstructed(ScenRealForce* unit, ScenCrossingPoint* crossing, std::int32_t kind);
ScenReport* ReportCrossingBlown(ScenRealForce* unit, ScenCrossingPoint* crossing, std::int32_t kind);
ScenReport* ReportCrossingNotBlown(ScenRealForce* unit, ScenCrossingPoint* crossing);
ScenReport* ReportTerrainTablesRecalculated(ScenRealForce* unit, ScenCrossingPoint* crossing);
