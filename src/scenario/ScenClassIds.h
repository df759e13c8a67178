/*
 * Gives each scenario class its number twice: as a named constant for code that needs one ID, and
 * as a row of kTable that adds the class name and its parent. Two constexpr checks run over the
 * table during compilation and stop the build on a repeated ID or name, or on an unknown parent.
 * Find looks a row up by ID. The checks read only the table, so a constant and its row have to be
 * changed together.
 */
#pragma once

// Class IDs of every persistent class of the scenario model. They are part of
// the file format (node headers and object references carry them), so each one
// is fixed here once, with its parent, whether or not its class is built yet: a
// new class takes its ID from this table and the compiler refuses a repeat.

#include <array>
#include <cstdint>
#include <string_view>

namespace ScenClassId
{
// The numbers have gaps, such as 79 and 82 to 87, and nothing here relies on them being
// consecutive. Renumbering to close a gap would change the meaning of IDs already written to
// files.
inline constexpr std::int32_t kScenScenario = 75;
inline constexpr std::int32_t kScenPlayer = 76;
inline constexpr std::int32_t kScenHumanPlayer = 77;
inline constexpr std::int32_t kScenComputerPlayer = 78;
inline constexpr std::int32_t kScenCommand = 80;
inline constexpr std::int32_t kScenReceiveOrdersEvent = 81;
inline constexpr std::int32_t kScenCASArrivalEvent = 88;
inline constexpr std::int32_t kScenStrikeRequest = 89;
inline constexpr std::int32_t kScenSide = 90;
inline constexpr std::int32_t kScenBaseForce = 91;
inline constexpr std::int32_t kScenRealForce = 92;
inline constexpr std::int32_t kScenMissionPlan = 93;
inline constexpr std::int32_t kScenIntelEnemyForce = 94;
inline constexpr std::int32_t kScenOpPlan = 95;
inline constexpr std::int32_t kScenCommander = 96;
inline constexpr std::int32_t kScenForceFormation = 99;
inline constexpr std::int32_t kScenReinforcement = 100;
inline constexpr std::int32_t kScenReinforcementEvent = 101;
inline constexpr std::int32_t kScenCrossingPoint = 102;
inline constexpr std::int32_t kScenTask = 103;
inline constexpr std::int32_t kScenPlayerPlan = 104;
inline constexpr std::int32_t kScenSEPSuitability = 105;
inline constexpr std::int32_t kScenDailyAirEvent = 106;
inline constexpr std::int32_t kScenRoutRecoveryEvent = 107;
inline constexpr std::int32_t kScenReinforcementSchedule = 108;
inline constexpr std::int32_t kScenReport = 109;
inline constexpr std::int32_t kScenForcesToTasksAllocation = 110;
inline constexpr std::int32_t kScenFTTAllocationRequirement = 111;
inline constexpr std::int32_t kScenFTTSuitability = 112;
inline constexpr std::int32_t kScenFireResolutionEvent = 113;
inline constexpr std::int32_t kScenWithdrawalSchedule = 121;
inline constexpr std::int32_t kScenCompleteMissionEvent = 123;
inline constexpr std::int32_t kScenWeatherEvent = 124;
inline constexpr std::int32_t kScenWithdrawal = 125;
// The root of the event classes: rows for direct events name 126 as their parent, and its own row
// has -1.
inline constexpr std::int32_t kScenEvent = 126;
inline constexpr std::int32_t kScenWeatherRegion = 128;
inline constexpr std::int32_t kScenMoveEvent = 130;
inline constexpr std::int32_t kScenRespondToBlownCrossingEvent = 136;
inline constexpr std::int32_t kScenRespondToUpgradedCrossingEvent = 137;
inline constexpr std::int32_t kScenBombardEvent = 138;
// Both a child and a parent: 126 is above it, while 113, 130, 138, 146 and 167 name it as theirs.
inline constexpr std::int32_t kScenTaskEvent = 139;
inline constexpr std::int32_t kScenReassessTaskEvent = 140;
inline constexpr std::int32_t kScenChangeFacingEvent = 141;
inline constexpr std::int32_t kScenReplanAllEvent = 142;
inline constexpr std::int32_t kScenAbandonMissionEvent = 144;
inline constexpr std::int32_t kScenFireEvent = 146;
inline constexpr std::int32_t kScenResupplyRequestEvent = 151;
inline constexpr std::int32_t kScenSupplyTransportEvent = 152;
inline constexpr std::int32_t kScenResupplyRequest = 154;
inline constexpr std::int32_t kScenSupplyArrivalEvent = 155;
inline constexpr std::int32_t kScenSupplyEntryPoint = 157;
inline constexpr std::int32_t kScenStrikeEvent = 158;
inline constexpr std::int32_t kScenResupplyDeterminationEvent = 159;
inline constexpr std::int32_t kScenCrossingEvent = 160;
inline constexpr std::int32_t kScenDailySEPPriority = 161;
inline constexpr std::int32_t kScenDailySupplyPriority = 162;
inline constexpr std::int32_t kScenSuitability = 163;
inline constexpr std::int32_t kScenResupplyReassessmentEvent = 164;
inline constexpr std::int32_t kScenAllocation = 165;
inline constexpr std::int32_t kScenBasesToSEPsAllocation = 166;
inline constexpr std::int32_t kScenDefendEvent = 167;
inline constexpr std::int32_t kScenAllocationRequirement = 168;
inline constexpr std::int32_t kScenVictoryCondition = 169;
inline constexpr std::int32_t kScenSEPAllocationRequirement = 170;
inline constexpr std::int32_t kScenForceGroup = 171;
inline constexpr std::int32_t kScenFormationSubGroup = 172;
inline constexpr std::int32_t kScenChangeFormationEvent = 173;
inline constexpr std::int32_t kScenAllocationResource = 174;

// Direct children of CPodPersistent name -1 as their parent.
struct Entry
{
    // Unique in the table, and equal to the constant of the same class above.
    std::int32_t id;
    // The class name without the constant's leading k. It views a string literal, so it stays
    // valid for the whole run.
    std::string_view name;
    // The immediate parent only; higher ancestors are found by looking up that parent's row in
    // turn.
    std::int32_t parentId;
};

// The count has to match the rows: one row too many does not compile, and one too few leaves a
// zero-filled entry at the end. Rows ascend by ID, but the lookups scan from the start and do not
// need that order, so a child may stand before its parent, as 81 does before 126.
inline constexpr std::array<Entry, 68> kTable{{
    {75, "ScenScenario", -1},
    {76, "ScenPlayer", -1},
    {77, "ScenHumanPlayer", 76},
    {78, "ScenComputerPlayer", 76},
    {80, "ScenCommand", -1},
    {81, "ScenReceiveOrdersEvent", 126},
    {88, "ScenCASArrivalEvent", 126},
    {89, "ScenStrikeRequest", -1},
    {90, "ScenSide", -1},
    {91, "ScenBaseForce", -1},
    {92, "ScenRealForce", 91},
    {93, "ScenMissionPlan", -1},
    {94, "ScenIntelEnemyForce", 91},
    {95, "ScenOpPlan", -1},
    {96, "ScenCommander", -1},
    {99, "ScenForceFormation", -1},
    {100, "ScenReinforcement", -1},
    {101, "ScenReinforcementEvent", 126},
    {102, "ScenCrossingPoint", -1},
    {103, "ScenTask", -1},
    {104, "ScenPlayerPlan", -1},
    {105, "ScenSEPSuitability", 163},
    {106, "ScenDailyAirEvent", 126},
    {107, "ScenRoutRecoveryEvent", 126},
    {108, "ScenReinforcementSchedule", -1},
    {109, "ScenReport", -1},
    {110, "ScenForcesToTasksAllocation", 165},
    {111, "ScenFTTAllocationRequirement", 168},
    {112, "ScenFTTSuitability", 163},
    {113, "ScenFireResolutionEvent", 139},
    {121, "ScenWithdrawalSchedule", -1},
    {123, "ScenCompleteMissionEvent", 126},
    {124, "ScenWeatherEvent", 126},
    {125, "ScenWithdrawal", -1},
    {126, "ScenEvent", -1},
    {128, "ScenWeatherRegion", -1},
    {130, "ScenMoveEvent", 139},
    {136, "ScenRespondToBlownCrossingEvent", 126},
    {137, "ScenRespondToUpgradedCrossingEvent", 126},
    {138, "ScenBombardEvent", 139},
    {139, "ScenTaskEvent", 126},
    {140, "ScenReassessTaskEvent", 126},
    {141, "ScenChangeFacingEvent", 126},
    {142, "ScenReplanAllEvent", 126},
    {144, "ScenAbandonMissionEvent", 126},
    {146, "ScenFireEvent", 139},
    {151, "ScenResupplyRequestEvent", 126},
    {152, "ScenSupplyTransportEvent", 126},
    {154, "ScenResupplyRequest", -1},
    {155, "ScenSupplyArrivalEvent", 126},
    {157, "ScenSupplyEntryPoint", -1},
    {158, "ScenStrikeEvent", 126},
    {159, "ScenResupplyDeterminationEvent", 126},
    {160, "ScenCrossingEvent", 126},
    {161, "ScenDailySEPPriority", -1},
    {162, "ScenDailySupplyPriority", -1},
    {163, "ScenSuitability", -1},
    {164, "ScenResupplyReassessmentEvent", 126},
    {165, "ScenAllocation", -1},
    {166, "ScenBasesToSEPsAllocation", 165},
    {167, "ScenDefendEvent", 139},
    {168, "ScenAllocationRequirement", -1},
    {169, "ScenVictoryCondition", -1},
    {170, "ScenSEPAllocationRequirement", 168},
    {171, "ScenForceGroup", -1},
    {172, "ScenFormationSubGroup", 171},
    {173, "ScenChangeFormationEvent", 126},
    {174, "ScenAllocationResource", -1},
}};

constexpr bool AllDistinct()
{
    // Starting j after i compares each pair at most once and never a row with itself: 68 rows give
    // 68 * 67 / 2 = 2278 pairs, evaluated by the compiler.
    for (std::size_t i = 0; i < kTable.size(); ++i)
        for (std::size_t j = i + 1; j < kTable.size(); ++j)
            if (kTable[i].id == kTable[j].id || kTable[i].name == kTable[j].name)
                return false;
    return true;
}
static_assert(AllDistinct(), "two scenario classes share one class ID or name");

constexpr bool ParentsKnown()
{
    // Only the existence of the parent row is tested. For 113 the scan looks for 139 and finds it;
    // the link from 139 up to 126 is tested when the row of 139 has its own turn.
    for (const Entry& entry : kTable)
    {
        // -1 stands for no parent in this table, so there is no row to look for.
        if (entry.parentId == -1)
            continue;
        // Starts afresh for each row, so a parent found for one cannot vouch for the next.
        bool found = false;
        for (const Entry& parent : kTable)
            found = found || parent.id == entry.parentId;
        if (!found)
            return false;
    }
    return true;
}
static_assert(ParentsKnown(), "a scenario class names a parent outside the table");

// The table entry of a class ID, or nullptr.
constexpr const Entry* Find(std::int32_t id)
{
    // IDs are unique, so the first match is the only one. An unused ID such as 79 gives nullptr,
    // and so does -1, which lets a walk up the parents end by itself: 113, 139, 126, then -1 and
    // nullptr.
    for (const Entry& entry : kTable)
        if (entry.id == id)
            return &entry;
    return nullptr;
}
} // namespace ScenClassId
