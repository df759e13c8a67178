#pragma once

#include <cstdint>

// The small closed enumerations of a unit. Each is held as int32 in memory and
// stored as one byte; a byte outside the value set is corrupt data. The word
// tables are indexed by the value, so their order and texts are fixed.

enum ScenForceStatus : std::int32_t
{
    kScenForceOnMap = 0,
    kScenForceDestroyed = 1,
    kScenForceReinforcement = 2,
    kScenForceWithdrawalBadValue = 3,
    kScenForceInactive = 4,
    // 5 to 7 are the words of the removal reasons 0 to 2 (5 + removal reason).
    kScenForceRemovedKilled = 5,
    kScenForceRemovedSurrendered = 6,
    kScenForceRemovedDisbanded = 7,
};
inline constexpr std::int32_t kScenForceStatusCount = 8;

// Why a unit left play; kScenRemovalNone while it has not.
enum ScenRemovalReason : std::int32_t
{
    kScenRemovalKilled = 0,
    kScenRemovalSurrendered = 1,
    kScenRemovalDisbanded = 2,
    kScenRemovalNone = 3,
};
inline constexpr std::int32_t kScenRemovalReasonCount = 4;

enum ScenRoutStatus : std::int32_t
{
    kScenRoutNormal = 0,
    kScenRoutHalted = 1,
    kScenRoutRetreating = 2,
    kScenRoutRouting = 3,
    kScenRoutRetreatRecovery = 4,
    kScenRoutRoutRecovery = 5,
};
inline constexpr std::int32_t kScenRoutStatusCount = 6;

enum ScenReactionStatus : std::int32_t
{
    kScenReactionNone = 0,
    kScenReactionBunkeringDown = 1,
    kScenReactionResting = 2,
    kScenReactionReorging = 3,
    kScenReactionWithdrawing = 4,
    kScenReactionRefueling = 5,
};
inline constexpr std::int32_t kScenReactionStatusCount = 6;

enum ScenDeployment : std::int32_t
{
    kScenDeploymentUndeployed = 0,
    kScenDeploymentTakingCover = 1,
    kScenDeploymentDeployed = 2,
    kScenDeploymentDugIn = 3,
    kScenDeploymentEntrenched = 4,
    kScenDeploymentFortified = 5,
};
inline constexpr std::int32_t kScenDeploymentCount = 6;

enum ScenFormationType : std::int32_t
{
    kScenFormationMob = 0,
    kScenFormationRoadColumn = 1,
    kScenFormationLine = 2,
    kScenFormationSuccessiveLines = 3,
    kScenFormationSquare = 4,
    kScenFormationArrowhead = 5,
    kScenFormationLeftEchelon = 6,
    kScenFormationRightEchelon = 7,
    kScenFormationVee = 8,
    kScenFormationAllRoundDefense = 9,
    kScenFormationInSitu = 10,
    kScenFormationUnspecified = 11,
    kScenFormationNone = 12,
};
inline constexpr std::int32_t kScenFormationTypeCount = 13;

// The words of a value; "" for a value outside the set.
const char* GetForceStatusName(std::int32_t status);
const char* GetRoutStatusName(std::int32_t routStatus);
const char* GetReactionStatusName(std::int32_t reactionStatus);
const char* GetDeploymentName(std::int32_t deployment);
// The formation words are the establishment's (GetFormationTypeName in
// estab/EstabFormationEffects.h): its formation effects are indexed alike.

// Whether a value read from a file lies inside the set of count values 0..count-1.
constexpr bool IsInValueSet(std::int32_t value, std::int32_t count)
{
    return value >= 0 && value < count;
}
