#pragma once

#include <cstdint>

// The codes that class an establishment's units, apart from the establishment
// itself: code that only names a task type or an arm need not read it.

// Arms of service; the sub-type of an establishment is arm x 100 + an index
// into the arm's list of sub-types.
enum EstabForceArm : std::int32_t
{
    kEstabArmInfantry = 0,
    kEstabArmArmour = 1,
    kEstabArmArtillery = 2,
    kEstabArmLogistics = 3,
};
inline constexpr std::int32_t kEstabArmCount = 4;

enum EstabForceRole : std::int32_t
{
    kEstabRoleLine = 0,
    kEstabRoleLineSupport = 1,
    kEstabRoleSupport = 2,
    kEstabRoleHQ = 3,
    kEstabRoleBase = 4,
    kEstabRoleStatic = 5,
};
inline constexpr std::int32_t kEstabRoleCount = 6;

enum EstabForceSize : std::int32_t
{
    kEstabSizeArmyGroup = 0,
    kEstabSizeArmy = 1,
    kEstabSizeCorps = 2,
    kEstabSizeDivision = 3,
    kEstabSizeBrigade = 4,
    kEstabSizeBattalion = 5,
    kEstabSizeCompany = 6,
    kEstabSizePlatoon = 7,
    kEstabSizeSection = 8,
};
inline constexpr std::int32_t kEstabSizeCount = 9;

enum EstabTargetClass : std::int32_t
{
    kEstabTargetHard = 0,
    kEstabTargetMixed = 1,
    kEstabTargetSoft = 2,
};
inline constexpr std::int32_t kEstabTargetClassCount = 3;

// The movement types of the map's movement tables.
enum EstabMoveType : std::int32_t
{
    kEstabMoveBicycle = 0,
    kEstabMoveFoot = 1,
    kEstabMoveHalfTracked = 2,
    kEstabMoveHorse = 3,
    kEstabMoveTracked = 4,
    kEstabMoveWheeled = 5,
};

// Task types, the index of an establishment's capabilities.
enum EstabTaskType : std::int32_t
{
    kEstabTaskMove = 0,
    kEstabTaskProbe = 2,
    kEstabTaskAttack = 3,
    kEstabTaskSecure = 4,
    kEstabTaskSecureCrossing = 5,
    kEstabTaskDestroy = 6,
    kEstabTaskAssault = 7,
    kEstabTaskCrossRiverAssault = 8,
    kEstabTaskBombard = 9,
    kEstabTaskOnCallSupport = 10,
    kEstabTaskFire = 11,
    kEstabTaskHold = 12,
    kEstabTaskDefend = 13,
    kEstabTaskDelay = 14,
    kEstabTaskWithdraw = 15,
    kEstabTaskExit = 16,
    kEstabTaskRest = 17,
    kEstabTaskReorg = 19,
    kEstabTaskConstructBridge = 22,
    kEstabTaskDenyCrossing = 25,
};
inline constexpr std::int32_t kEstabTaskTypeCount = 27;

// Names of the codes, as the establishment file lists them; "" for a code
// outside its list.
const char* GetForceIconTypeName(std::int32_t iconType);
const char* GetArmName(std::int32_t arm);
const char* GetSubTypeName(std::int32_t subType);
const char* GetForceSizeName(std::int32_t size);
const char* GetForceRoleName(std::int32_t role);
const char* GetTargetClassName(std::int32_t targetClass);
const char* GetTaskTypeName(std::int32_t taskType);
// A size marker as the establishment file writes it and the symbol draws it
// ("XX", "III", or bullets for the dots); "" outside 0..9.
const char* GetSizeMarkerName(std::int32_t sizeMarker);
// The size marker of an establishment size: Army Group to Brigade take the
// crosses 0 to 4, Battalion to Section the bars and dots 6 to 9 (no size is
// a regiment, whose three bars no unit takes by its size); -1 outside.
std::int32_t GetSizeMarkerOfSize(std::int32_t size);
