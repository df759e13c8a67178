#pragma once

#include <cstdint>

// Data versions of the scenario database (scenario files, saved games and the
// scenario inside a recording). Every gate on a stored layout or a load-time
// upgrade compares with one of these, named after what that version added.
namespace ScenVersions
{
// Crossing points store the class they had before their last change.
inline constexpr std::int32_t kScenVersionCrossingPreviousClass = 67;
// The response to a blown or upgraded crossing stores the class the crossing had.
inline constexpr std::int32_t kScenVersionCrossingResponseClass = 115;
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
// Move events stored the unit their unit followed, until task events took it.
inline constexpr std::int32_t kScenVersionMoveEventUnitAhead = 151;
// Task events store the unit their unit follows.
inline constexpr std::int32_t kScenVersionTaskEventUnitAhead = 157;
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
// Units store the time since which they are halted; action histories hold 36 entries.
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

// --- Side records ---
// Sides store an old duration after the start flag's place (this version only).
inline constexpr std::int32_t kScenVersionSideOldDuration = 64;
// Sides store a start flag byte; the control grid's trailing byte is gone from 66.
inline constexpr std::int32_t kScenVersionSideStartFlag = 65;
inline constexpr std::int32_t kScenVersionSideGridByteDropped = 66;
// Sides store every supply entry point (and, in this version only, supply schedules).
inline constexpr std::int32_t kScenVersionSideAllEntryPoints = 83;
// Sides store daily supply priorities and the entry points in use.
inline constexpr std::int32_t kScenVersionSideSupplyPriorities = 84;
// Resupply requests carry their priority and route from 84, their entry point from 91.
inline constexpr std::int32_t kScenVersionRequestPriority = 84;
inline constexpr std::int32_t kScenVersionRequestEntryPoint = 91;
// Sides store their two dumps.
inline constexpr std::int32_t kScenVersionSideDumps = 85;
// Sides store their commander's texts.
inline constexpr std::int32_t kScenVersionSideCommanderTexts = 97;
// Sides store whether forces are still to come.
inline constexpr std::int32_t kScenVersionSideForcesToCome = 101;
// Sides store a start factor and its ramp in place of the start flag.
inline constexpr std::int32_t kScenVersionSideStartFactor = 122;
// Sides store their full force group.
inline constexpr std::int32_t kScenVersionSideForceGroup = 123;
// Sides store their on-map force group and its changed flag.
inline constexpr std::int32_t kScenVersionSideOnMapForceGroup = 125;
// Sides store a second flag.
inline constexpr std::int32_t kScenVersionSideFlag2 = 159;
// Sides store personnel losses by cause 0 to 5.
inline constexpr std::int32_t kScenVersionSideLossCauses = 165;
// Sides store personnel losses of cause 7 and vehicle losses by cause.
inline constexpr std::int32_t kScenVersionSideLossCauses7 = 166;
// Sides store their weapon kill statistics.
inline constexpr std::int32_t kScenVersionSideWeaponKills = 186;

// --- Weather records ---
// Days store their sun hours and their temperature range.
inline constexpr std::int32_t kScenVersionWeatherDayHours = 87;
// Days store the ground type of the whole day.
inline constexpr std::int32_t kScenVersionWeatherDayGround = 95;
// Regions store snow generation weights.
inline constexpr std::int32_t kScenVersionWeatherSnowWeights = 96;
// Hours store their light type and sun state.
inline constexpr std::int32_t kScenVersionWeatherSunStates = 111;

// --- Reports ---
// Reports no longer store the byte between location and text.
inline constexpr std::int32_t kScenVersionReportWithoutExtraByte = 63;

// --- Force groups ---
// Force groups store their tree of forces.
inline constexpr std::int32_t kScenVersionForceGroupTree = 118;

// --- Task records ---
// Tasks store the seize-bridges flag.
inline constexpr std::int32_t kScenVersionTaskSeizeBridges = 62;
// Side tasks keep the frontage and depth they were given, even 0.
inline constexpr std::int32_t kScenVersionTaskSideExtent = 69;
// Tasks store their waypoint mark.
inline constexpr std::int32_t kScenVersionTaskWaypointMark = 108;
// Tasks store the option flags and the option count, distance and level;
// from here to the start-at time, a time no longer used is stored in its place.
inline constexpr std::int32_t kScenVersionTaskOptionFlags = 118;
// Tasks store their ammunition, basics and fuel thresholds.
inline constexpr std::int32_t kScenVersionTaskSupplyLevels = 119;
// Tasks no longer store the level after Losses.
inline constexpr std::int32_t kScenVersionTaskDroppedLevel = 120;
// Tasks store their start-at time.
inline constexpr std::int32_t kScenVersionTaskStartAt = 124;
// Tasks store lists of preceding and following tasks, their crossing point and bridge class.
inline constexpr std::int32_t kScenVersionTaskLinkLists = 129;
// Tasks store their activation time.
inline constexpr std::int32_t kScenVersionTaskActivation = 130;
// Tasks store their linked tasks.
inline constexpr std::int32_t kScenVersionTaskLinkedTasks = 131;
// Tasks store the avoid-friendlies flag.
inline constexpr std::int32_t kScenVersionTaskAvoidFriendlies = 134;
// Tasks no longer store a priority code after the priority.
inline constexpr std::int32_t kScenVersionTaskDroppedPriorityCode = 135;
// Losses are stored on the present scale.
inline constexpr std::int32_t kScenVersionTaskLossesScale = 136;
// Tasks store their timing factor.
inline constexpr std::int32_t kScenVersionTaskTimingFactor = 137;
// Tasks store the attack-plan flag.
inline constexpr std::int32_t kScenVersionTaskAttackPlanFlag = 138;
// Tasks store their rest level.
inline constexpr std::int32_t kScenVersionTaskRestLevel = 139;
// Change levels were renumbered one up.
inline constexpr std::int32_t kScenVersionTaskChangeLevelsShifted = 143;
// Tasks store their committed revision; change levels were renumbered again.
inline constexpr std::int32_t kScenVersionTaskCommittedRevision = 146;
// A loaded task no longer binds its formation itself.
inline constexpr std::int32_t kScenVersionTaskFormationBinding = 149;
// Tasks store the order timing flag.
inline constexpr std::int32_t kScenVersionTaskOrderTimingFlag = 160;
// Tasks store their abandon and completion events.
inline constexpr std::int32_t kScenVersionTaskEventLists = 162;
// Tasks store their change level as it stands.
inline constexpr std::int32_t kScenVersionTaskChangeLevel = 168;
// Tasks store whether their facing was set by hand.
inline constexpr std::int32_t kScenVersionTaskFacingSetByHand = 177;
// Tasks store their doctrine level.
inline constexpr std::int32_t kScenVersionTaskDoctrineLevel = 178;
// Tasks store the defend-in-place flag.
inline constexpr std::int32_t kScenVersionTaskDefendInPlace = 185;
// Tasks store their second support duration.
inline constexpr std::int32_t kScenVersionTaskSupportDuration2 = 187;

// Formation sub-groups store their forward extent.
inline constexpr std::int32_t kScenVersionSubGroupForwardExtent = 176;

// --- Formations ---
// Formations store their march order and their task.
inline constexpr std::int32_t kScenVersionFormationMarchOrder = 149;
// Formations store whether they march in single file.
inline constexpr std::int32_t kScenVersionFormationSingleFile = 152;
// Formations store their frontage scale and one depth scale.
inline constexpr std::int32_t kScenVersionFormationScales = 154;
// Formations store two depth scales.
inline constexpr std::int32_t kScenVersionFormationTwoDepthScales = 175;

// --- Operation plans ---
// An operation plan stores the plans whose start its side put off.
inline constexpr std::int32_t kScenVersionOpPlanDeferredPlans = 142;
// An operation plan stores the group its current missions hold.
inline constexpr std::int32_t kScenVersionOpPlanCurrentGroup = 144;
// An operation plan's force group is headed by its headquarters.
inline constexpr std::int32_t kScenVersionOpPlanGroupHeadedByHQ = 118;
// Mission plans: objective and mission tasks carry their own task classes.
inline constexpr std::int32_t kScenVersionMissionPlanTaskClasses = 104;
// Mission plans store their second extra task list.
inline constexpr std::int32_t kScenVersionMissionPlanSecondExtraTasks = 116;
// Mission plans store the plans before and after them in their chain.
inline constexpr std::int32_t kScenVersionMissionPlanChainLinks = 126;
// Mission plans store the further crossing points their routes use.
inline constexpr std::int32_t kScenVersionMissionPlanCrossingList = 129;
// Mission plans store when their chain's pace was last assessed.
inline constexpr std::int32_t kScenVersionMissionPlanChainTime = 141;
// Mission plans store the boss-task revision their planning handled.
inline constexpr std::int32_t kScenVersionMissionPlanPlanningRevision = 145;

// --- Routes (inside tasks and route requests) ---
// A route stores the index of its first bridge or ferry.
inline constexpr std::int32_t kRouteVersionFirstCrossingIndex = 74;
// A route stores its result code.
inline constexpr std::int32_t kRouteVersionResultCode = 76;
// A route stores the movement kind of each leg.
inline constexpr std::int32_t kRouteVersionMovementKinds = 81;
// A route stores the sums and peaks of the second threat grid.
inline constexpr std::int32_t kRouteVersionSecondThreat = 92;
// A route stores the points before the crossing points it meets.
inline constexpr std::int32_t kRouteVersionCrossingApproaches = 128;
// A route stores where its first leg ends and its last leg starts.
inline constexpr std::int32_t kRouteVersionLegIndices = 132;
// A route stores its code points.
inline constexpr std::int32_t kRouteVersionCodePoints = 133;
// A task's route record stores the last code point passed.
inline constexpr std::int32_t kRouteVersionMarkedIndex = 150;
// A task's route record stores the formation-start index; from the stage
// indices on, the route output stores it instead.
inline constexpr std::int32_t kRouteVersionRecordFormationStart = 153;
// A route stores the two stage indices of a formation move.
inline constexpr std::int32_t kRouteVersionStageIndices = 164;

// --- Player plans: the plan a send-orders action and a recording carry ---
// Tasks carry their third to ninth option flags.
inline constexpr std::int32_t kScenVersionPlanTaskOptionFlags = 118;
// Tasks carry ammunition, basics and fuel levels (older data has one level).
inline constexpr std::int32_t kScenVersionPlanTaskSupplyLevels = 120;
// Tasks carry their start-at time.
inline constexpr std::int32_t kScenVersionPlanTaskStartAt = 124;
// Tasks carry their crossing point and bridge class.
inline constexpr std::int32_t kScenVersionPlanTaskCrossing = 129;
// Tasks carry their activation time.
inline constexpr std::int32_t kScenVersionPlanTaskActivation = 130;
// Tasks carry their rest setting.
inline constexpr std::int32_t kScenVersionPlanTaskRestSetting = 139;
// The stored change byte counted one below the levels of today's first scale.
inline constexpr std::int32_t kScenVersionPlanTaskChangeByteOneBelow = 143;
// The stored change byte kept only two meaningful values (8 and 10).
inline constexpr std::int32_t kScenVersionPlanTaskChangeByteTwoValues = 146;
// Plans carry their side.
inline constexpr std::int32_t kScenVersionPlanSide = 161;
// Tasks carry their H-hour flag.
inline constexpr std::int32_t kScenVersionPlanTaskHHourFlag = 163;
// Tasks carry their change level as it stands.
inline constexpr std::int32_t kScenVersionPlanTaskChangeLevel = 168;
// Tasks carry their tenth option flag.
inline constexpr std::int32_t kScenVersionPlanTaskOptionFlag10 = 185;
// Receive-orders events store the change level of each boss task.
inline constexpr std::int32_t kScenVersionOrdersEventChangeLevel = 118;
// Player plans in the scenario store their untasked forces.
inline constexpr std::int32_t kScenVersionPlayerPlanUntasked = 105;

// Supply entry points: the version that stored two old times and an int,
// then the versions that added their priorities, share, stock and bases,
// their name, their off-map movement type and their three supply ratios.
inline constexpr std::int32_t kScenVersionEntryPointOldTimes = 83;
inline constexpr std::int32_t kScenVersionEntryPointPriorities = 86;
inline constexpr std::int32_t kScenVersionEntryPointName = 87;
inline constexpr std::int32_t kScenVersionEntryPointMoveType = 90;
inline constexpr std::int32_t kScenVersionEntryPointRatios = 167;

// Reinforcements: the version that added their strength bounds, the one
// from which schedules store their entry points, then the versions that
// renumbered the schedules' variant and the reinforcements' kind (both
// stored one lower before).
inline constexpr std::int32_t kScenVersionReinforcementStrength = 73;
inline constexpr std::int32_t kScenVersionScheduleEntryPoints = 86;
inline constexpr std::int32_t kScenVersionScheduleVariant = 171;
inline constexpr std::int32_t kScenVersionReinforcementKind = 172;

// Supply columns and arrivals: a column's leg stores the point it ends at
// (a byte stood there before); an arrival its base and re-route flag, later
// its road.
inline constexpr std::int32_t kScenVersionTransportPosition = 88;
inline constexpr std::int32_t kScenVersionArrivalBase = 84;
inline constexpr std::int32_t kScenVersionArrivalRoute = 106;

// Units store their list of threats, what their last look noted and when
// their upkeep last ran, so a saved game goes on as the uninterrupted one
// would.
inline constexpr std::int32_t kScenVersionUnitThreatList = 189;

// A saved game stores the state of the random generator, so a loaded game
// goes on drawing where the saved one left off.
inline constexpr std::int32_t kScenVersionRandomState = 196;

// Units store the strain of their last recovery in place, so a saved game
// rallies them as the uninterrupted one would.
inline constexpr std::int32_t kScenVersionUnitStress = 197;

// Sides store their two influence maps, so a saved game goes on with the
// picture of the battle the uninterrupted one had instead of drawing it anew.
inline constexpr std::int32_t kScenVersionSideInfluenceMaps = 202;

// A saved game names the map and establishment files it was saved with, by
// size and digest, so a game continued on other files says so.
inline constexpr std::int32_t kScenVersionContentFiles = 203;

// A human player stores the salted hash of the game password of a
// two-player game, so the game can ask for it again when it is resumed. The
// slot was there before, but what an older file holds in it is never taken.
inline constexpr std::int32_t kScenVersionPasswordHash = 204;

// Sides store when their control grid was last updated, so a saved game
// updates it in the minutes the uninterrupted game would.
inline constexpr std::int32_t kScenVersionSideControlGridStamp = 205;

// Routes store when their threats were last weighed, so a saved game weighs
// them again in the minutes the uninterrupted game would.
inline constexpr std::int32_t kScenVersionRouteEvaluationTime = 206;

// A queued abandon-mission event stores its units, mission plan, task and
// reason, so a saved game delivers the news the uninterrupted one would.
inline constexpr std::int32_t kScenVersionAbandonMissionRecord = 207;

// Tasks store whether the mission they stand for sends the main group's
// long-range guns to firing positions of their own.
inline constexpr std::int32_t kScenVersionTaskMainGroupTaskFlag = 208;

// The version this program writes and the newest it opens.
inline constexpr std::int32_t kScenVersionCurrent = kScenVersionTaskMainGroupTaskFlag;
} // namespace ScenVersions
