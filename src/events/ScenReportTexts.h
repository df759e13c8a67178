#pragma once

#include "events/ScenReport.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"

#include <cstdint>
#include <string>
#include <string_view>

// A composed report before it is posted: its text, category and action.
struct ScenReportMessage
{
    std::string text;
    std::int32_t category = kReportRoutine;
    std::int32_t action = kReportActionNone;

    friend bool operator==(const ScenReportMessage&, const ScenReportMessage&) = default;
};

// The texts of every report the simulation sends, in the staff officer's
// voice. Each takes the names it prints; a name is copied into the text as it
// stands, whatever characters it holds. The callers choose the recipient, the
// subject, the location and whether a report is sent at all.
namespace ScenReportTexts
{
// Task types whose failure is still reported as a completion.
inline constexpr std::int32_t kTaskTypeHold = 12;
inline constexpr std::int32_t kTaskTypeRest = 17;
inline constexpr std::int32_t kTaskTypeReorg = 19;

// "Crossing Point", "Ferry", the three road bridges and "Rail Bridge"; the
// first for a kind out of range.
const char* GetCrossingKindName(std::int32_t kind);

// Air support.
ScenReportMessage AirstrikeAborted(bool enemyFire);
ScenReportMessage AirstrikeAvailable();
ScenReportMessage AirstrikeForcedOffTarget();

// Tasks and missions.
ScenReportMessage TaskStalled(std::string_view unit, std::string_view taskType);
ScenReportMessage TaskStalledBypassing(std::string_view unit, std::string_view taskType);
ScenReportMessage TaskStalledWaiting(std::string_view unit, std::string_view taskType, bool waiting);
ScenReportMessage StrengthBelowRecommended(std::string_view unit, std::string_view taskType);
ScenReportMessage HHourSlipped(std::string_view unit, std::string_view taskType, const FPDuration& delay,
                               const FPDateTime& newTime);
ScenReportMessage TaskCribbed(std::string_view unit, std::string_view taskType, const FPDuration& duration,
                              bool waitingForHHour);
ScenReportMessage TaskSlipped(std::string_view unit, std::string_view taskType, const FPDuration& duration,
                              bool waitingForHHour);
ScenReportMessage VerySlowProgress(std::string_view unit);
ScenReportMessage TaskAbandoned(std::string_view unit, std::string_view taskType, std::string_view reason);
// Rest, Reorg and Hold are reported as completed even when they failed.
ScenReportMessage TaskCompleted(std::string_view unit, std::int32_t taskType, std::string_view taskTypeName,
                                bool failed);
ScenReportMessage MissionAbandoned(std::string_view unit, std::string_view missionType, std::string_view reason);
ScenReportMessage MissionCompleted(std::string_view unit, std::int32_t missionType, std::string_view missionTypeName,
                                   bool failed);
ScenReportMessage BunkeredDown(std::string_view unit, bool pullingBack);
ScenReportMessage FallingBack(std::string_view unit);
ScenReportMessage ReserveCommitted(std::string_view headquarters);
ScenReportMessage SecuringObjective(std::string_view unit);
ScenReportMessage OrdersAdjusted(std::string_view unit, bool ownOrders);
ScenReportMessage Objective(std::string_view objective, bool achieved);
ScenReportMessage TargetOutOfRange(std::string_view unit);

// Units. The enemy's name is its picture's own name, or its establishment's.
ScenReportMessage EnemyDestroyed(std::string_view firer, std::string_view enemy);
ScenReportMessage EnemySurrendered(std::string_view unit);
ScenReportMessage Surrendered(std::string_view unit);
ScenReportMessage Destroyed(std::string_view unit);
ScenReportMessage UnitDestroyedByAirStrike(std::string_view unit);
ScenReportMessage DestroyedByBombardment(std::string_view unit);
ScenReportMessage DestroyedByDemolition(std::string_view unit);
ScenReportMessage UnitReformed(std::string_view unit);
// Null mergedInto: the unit disintegrated.
ScenReportMessage Disbanded(std::string_view unit, const std::string_view* mergedInto);
ScenReportMessage ReinforcementArrived(std::string_view unit);
ScenReportMessage ExitedMap(std::string_view unit);

// Surrender offers: the report to the enemy, then the one to the offering
// player. The name is the offering player's, or the offering unit's.
ScenReportMessage SurrenderOffered(std::string_view name);
ScenReportMessage SurrenderOfferReceived();
ScenReportMessage SurrenderOfferExpired(std::string_view name);
ScenReportMessage SurrenderOfferIgnored();

// Supply. A null unit name leaves its part of the text out.
ScenReportMessage CannotDespatchSupply(std::string_view base);
ScenReportMessage EmergencyResupply(std::string_view unit);
ScenReportMessage ResupplySuspended(std::string_view unit);
ScenReportMessage SuppliesArrived(std::string_view unit);
ScenReportMessage SupplyRouteBlocked(std::string_view unit);
ScenReportMessage TransportColumnLosses(const std::string_view* from, const std::string_view* to,
                                        std::int32_t percent, std::int32_t vehiclesLost);

// Crossings. The kind is the one the crossing had when it was built or blown.
ScenReportMessage CrossingConstructed(std::int32_t kind);
ScenReportMessage CrossingBlown(std::int32_t kind);
ScenReportMessage CrossingNotBlown(std::string_view unit, std::int32_t kind);
ScenReportMessage TerrainTablesRecalculated();
} // namespace ScenReportTexts
