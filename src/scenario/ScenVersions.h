#pragma once

#include <cstdint>

// Data versions of the scenario database (scenario files, saved games and the
// scenario inside a recording). Every gate on a stored layout or a load-time
// upgrade compares with one of these, named after what that version added.
namespace ScenVersions
{
// Crossing points store the class they had before their last change.
inline constexpr std::int32_t kScenVersionCrossingPreviousClass = 67;
// Victory conditions store exit quotas and score time points as a total.
inline constexpr std::int32_t kScenVersionVictoryExitQuotas = 68;
// Victory conditions store whether they are conditional.
inline constexpr std::int32_t kScenVersionVictoryConditional = 78;
// Victory conditions store their condition group.
inline constexpr std::int32_t kScenVersionVictoryConditionGroup = 81;
// Victory conditions store whether achieving them ends the battle.
inline constexpr std::int32_t kScenVersionVictoryEndsBattle = 98;
// Victory conditions store the time their held state last changed.
inline constexpr std::int32_t kScenVersionVictoryChangeTime = 107;
// Enemy pictures carry a reporting interval set from their deployment.
inline constexpr std::int32_t kScenVersionIntelReportInterval = 129;
// Units and tasks stand on passable cells.
inline constexpr std::int32_t kScenVersionPassableLocations = 138;
// Side tasks carry their third planning flag.
inline constexpr std::int32_t kScenVersionTaskPlanningFlag3 = 147;
// Weather regions hold corrected hour values.
inline constexpr std::int32_t kScenVersionWeatherHours = 148;
// The event list replaced the sorted event queue.
inline constexpr std::int32_t kScenVersionEventList = 156;
// Static units carry " 'static'" in their second name.
inline constexpr std::int32_t kScenVersionStaticUnitNames = 158;
// Units and tasks were snapped again on the movement tables of this version.
inline constexpr std::int32_t kScenVersionMovementTables = 160;
// Map and establishment file names use the present extensions.
inline constexpr std::int32_t kScenVersionFileExtensions = 162;
// Task activation times lie inside the task's period.
inline constexpr std::int32_t kScenVersionTaskActivationTimes = 170;
// Task start-at times equal their start times.
inline constexpr std::int32_t kScenVersionTaskStartAtTimes = 172;
// Side tasks carry their first and second planning flags.
inline constexpr std::int32_t kScenVersionTaskPlanningFlags12 = 173;
// The scenario stores two more texts, a small option and a value.
inline constexpr std::int32_t kScenVersionScenarioExtraFields = 188;

// --- Unit records and the records they hold in place ---
// Base units store their depot (with the unit it belonged to).
inline constexpr std::int32_t kScenVersionBaseDepot = 71;
// Units store the bombarded mark.
inline constexpr std::int32_t kScenVersionUnitBombardedMark = 72;
// Every unit stores its depot; the depot no longer names its unit.
inline constexpr std::int32_t kScenVersionUnitDepot = 77;
// Units store their update time; standing procedures store extra intervals.
inline constexpr std::int32_t kScenVersionUnitUpdateTime = 80;
inline constexpr std::int32_t kScenVersionProcedureIntervals = 80;
// Units store their route; depots their drawing units; dumps an ammunition quantity.
inline constexpr std::int32_t kScenVersionUnitRoute = 84;
inline constexpr std::int32_t kScenVersionDepotDrawingUnits = 84;
inline constexpr std::int32_t kScenVersionDumpAmmoQuantity = 84;
// Depots store the time they were last deployed.
inline constexpr std::int32_t kScenVersionDepotDeployTime = 86;
// Depots store their standard stock requirement and belong to their base.
inline constexpr std::int32_t kScenVersionDepotRequirement = 89;
// Units store their supply base and entry point.
inline constexpr std::int32_t kScenVersionUnitSupplyBase = 92;
// Depots store when they last reported a threat.
inline constexpr std::int32_t kScenVersionDepotThreatReport = 93;
// Units store their supply state.
inline constexpr std::int32_t kScenVersionUnitSupplyState = 94;
// Units store their last resupply time.
inline constexpr std::int32_t kScenVersionUnitLastResupplyTime = 95;
// Standing procedures: 13 stored.
inline constexpr std::int32_t kScenVersionProcedures13 = 100;
// Action histories hold 35 entries; standing procedures 24.
inline constexpr std::int32_t kScenVersionHistory35Entries = 102;
inline constexpr std::int32_t kScenVersionProcedures24 = 102;
// Units store their halt end time; action histories hold 36 entries.
inline constexpr std::int32_t kScenVersionUnitHaltEndTime = 103;
inline constexpr std::int32_t kScenVersionHistory36Entries = 103;
// Standing procedures: 25 stored.
inline constexpr std::int32_t kScenVersionProcedures25 = 107;
// Units store the stock levels they are filled to.
inline constexpr std::int32_t kScenVersionUnitStockLevels = 118;
// Depots store three initial stock levels.
inline constexpr std::int32_t kScenVersionDepotInitialLevels = 119;
// Units store the supplies in transit to them.
inline constexpr std::int32_t kScenVersionUnitSuppliesInTransit = 121;
// Units store their fuel vehicle count; histories hold 38 entries; procedures 26.
inline constexpr std::int32_t kScenVersionUnitFuelVehicleCount = 147;
inline constexpr std::int32_t kScenVersionHistory38Entries = 147;
inline constexpr std::int32_t kScenVersionProcedures26 = 147;
// Units store their weapon ratio.
inline constexpr std::int32_t kScenVersionUnitWeaponRatio = 148;
// Units store the unit ahead of them.
inline constexpr std::int32_t kScenVersionUnitAhead = 152;
// Action histories hold 39 entries; standing procedures 27.
inline constexpr std::int32_t kScenVersionHistory39Entries = 158;
inline constexpr std::int32_t kScenVersionProcedures27 = 158;
// Action histories hold 40 entries; standing procedures 28.
inline constexpr std::int32_t kScenVersionHistory40Entries = 169;
inline constexpr std::int32_t kScenVersionProcedures28 = 169;
// Units store their firepower tables and bombardment figures.
inline constexpr std::int32_t kScenVersionUnitCombatTables = 170;
// Units store the ammunition held for their indirect-fire weapons.
inline constexpr std::int32_t kScenVersionUnitIndirectAmmo = 174;
// Action histories hold 42 entries; standing procedures 31.
inline constexpr std::int32_t kScenVersionHistory42Entries = 178;
inline constexpr std::int32_t kScenVersionProcedures31 = 178;
// Action histories hold 43 entries; standing procedures 32.
inline constexpr std::int32_t kScenVersionHistory43Entries = 179;
inline constexpr std::int32_t kScenVersionProcedures32 = 179;
// Action histories hold 44 entries; standing procedures all 33.
inline constexpr std::int32_t kScenVersionHistory44Entries = 181;
inline constexpr std::int32_t kScenVersionProcedures33 = 181;
// Units store their resupply records.
inline constexpr std::int32_t kScenVersionUnitResupplyRecords = 182;
// Units store their supply run time; action histories hold all 46 entries.
inline constexpr std::int32_t kScenVersionUnitSupplyRunTime = 183;
inline constexpr std::int32_t kScenVersionHistory46Entries = 183;
// Units store the end time of a retreat or rout.
inline constexpr std::int32_t kScenVersionUnitRoutEndTime = 184;

// --- Force groups and formation sub-groups ---
// Force groups store their tree; before, only their status survives a load.
inline constexpr std::int32_t kScenVersionForceGroupTree = 118;
// Formation sub-groups store their forward extent.
inline constexpr std::int32_t kScenVersionSubGroupForwardExtent = 176;

// The version this program writes and the newest it opens.
inline constexpr std::int32_t kScenVersionCurrent = kScenVersionScenarioExtraFields;
} // namespace ScenVersions
