/*
 * Turns a unit establishment's equipment and ammunition lists into the figures for fighting and
 * supply, stores them and answers queries on them. ComputeSupplyNeeds rebuilds the ammunition list
 * from the equipment; ComputeFirepower sums fire, crews and vehicles and reads that list for its
 * ammunition totals, so it has to run second when both are wanted. The firepower and range getters
 * only read stored results, which stay stale after a list changes until ComputeFirepower runs
 * again. DeriveSubTypeFromSymbol and ResetCapabilities bring old records up to date from the icon,
 * the stored figures and the role.
 */
#include "estab/EstabForce.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabEquipment.h"
#include "estab/EstabNation.h"
#include "estab/EstabRadio.h"
#include "estab/EstabRangeBand.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabVersions.h"
#include "estab/EstabWeapon.h"
#include "foundation/FPAlert.h"
#include "foundation/FPMath.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/FPFixed64.h"
#include "pod/PodTrace.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace
{
// A static object, built during static initialisation with the registry and the parent class's ID;
// GetClass returns this same object.
const CPodClassImp<EstabForce, CPodFactoryImp<EstabForce>> s_estabForceClass(Estab::GetStaticClassID(),
                                                                   *CPodClassRegistry::Get());

// IsExactly compares an item's class ID with these two numbers, and its callers then dereference
// the cast without a null test. The numbers must therefore stay the IDs of EstabWeapon and
// EstabVehicle.
constexpr std::int32_t kWeaponClassID = 58;
constexpr std::int32_t kVehicleClassID = 57;

// Caps of the speeds of vehicle-borne establishments, by speed index.
constexpr std::int32_t kVehicleSpeedCap0 = 40;
constexpr std::int32_t kVehicleSpeedCap1 = 32;

// The largest int16, as the firepower and armour figures are stored in that type.
constexpr std::int32_t kFirepowerLimit = 32767;

// The name tables are indexed directly by stored numbers, so the place of an entry is part of the
// data: inserting a name in the middle would rename the types after it in existing records.
const char* const kIconTypeNames[] = {
    "Armoured", "Assault Gun", "Light Armoured", "Armoured Car", "Artillery", "Anti Tank Gun", "Heavy Flak",
    "Light Flak", "Rocket", "Self Propelled Artillery", "Engineer", "Bridging Engineer", "Mechanised Infantry",
    "Motorised Infantry", "Infantry", "Parachute Infantry", "HQ", "Heavy Machine Gun", "Mortar", "Base", "Ammo",
    "Fuel", "Bridge", "Heavy Tank", "Infantry Gun", "Man Pack", "Motorcycle"};
const char* const kArmNames[] = {"Infantry", "Armour", "Artillery", "Logistics"};
// The four subtype tables are indexed by the last two digits of a subtype code; the hundreds pick
// the table. Entry 6 here is code 6, while entry 6 of the artillery table is code 206.
const char* const kInfantrySubTypeNames[] = {
    "Infantry", "Leg Infantry", "Mot Infantry", "Mech Infantry", "Para Infantry", "Glider Infantry",
    "Combat Engineer", "AT Infantry", "SMG Infantry", "MG Infantry", "Hvy Wpns Infantry", "Special Forces",
    "Mountain Infantry", "Bicycle Infantry", "Cavalry", "Leg Recon", "Mot Recon", "Mech Recon", "Non-Armoured HQ"};
const char* const kArmourSubTypeNames[] = {
    "Armour",        "Tank",          "Assault Gun",        "Infantry Support AG", "Tank Destroyer",
    "Armoured Car",  "Armoured Recon", "Flame-Thrower AFV", "Armoured HQ"};
const char* const kArtillerySubTypeNames[] = {
    "Artillery", "Anti-Tank",  "SP AT",   "Mortar",       "SP Mortar", "Howitzer", "SP Howitzer", "Gun",
    "SP Gun",    "Inf Gun",    "SP Inf Gun", "Rocket Launcher", "SP RL", "Flak",   "SP Flak",     "Mot Howitzer",
    "Mot Mortar", "Mot Gun",   "Mot Inf Gun", "Mot RL",    "Mot Flak", "Mot AT",   "Abn Arty",    "Para Arty"};
const char* const kLogisticsSubTypeNames[] = {"Logistics", "Base", "Bridge Engineer", "Const Engineer"};
const char* const kSizeNames[] = {"Army Group", "Army",    "Corps",   "Division", "Brigade",
                                  "Battalion",  "Company", "Platoon", "Section"};
const char* const kSizeMarkerNames[] = {"XXXXX", "XXXX", "XXX", "XX", "X", "III", "II", "I", "\u2022\u2022\u2022",
                                        "\u2022"};
static_assert(std::size(kSizeMarkerNames) == EstabForceIcon::kSizeMarkerCount);
// Maps a size to its marker. There are ten markers for nine sizes and marker 5, "III", belongs to
// none: a brigade (4) maps to 4, "X", but a battalion (5) maps to 6, "II".
constexpr std::int32_t kSizeMarkers[] = {0, 1, 2, 3, 4, 6, 7, 8, 9};
static_assert(std::size(kSizeMarkers) == kEstabSizeCount);
const char* const kRoleNames[] = {"Line", "Line Support", "Support", "HQ", "Base", "Static"};
const char* const kTargetClassNames[] = {"Hard", "Mixed", "Soft"};
// "Dummy" stands at several indexes, so a name cannot be turned back into a task type.
const char* const kTaskTypeNames[] = {
    "Move",  "Dummy", "Probe", "Attack", "Secure", "Secure Crossing", "Destroy", "Assault", "Cross River Assault",
    "Bombard", "On Call Support", "Fire", "Hold", "Defend", "Delay", "Withdraw", "Exit", "Rest", "Dummy", "Reorg",
    "Dummy", "Dummy", "Construct Bridge", "Dummy", "Dummy", "Deny Crossing", "Blank"};

// The array length comes from the argument's type, so the bound follows the table when names are
// added. An index outside it gives an empty string, never null.
template <std::size_t N>
const char* NameAt(const char* const (&names)[N], std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "";
}

// Formations allowed by task type, one bit per formation 0..12.
constexpr std::uint16_t Formations(std::initializer_list<std::int32_t> formations)
{
    // Formations 2, 3, 8 and 9 give 4 + 8 + 256 + 512 = 780. The 16 bits leave room for formations
    // up to 15.
    std::uint16_t bits = 0;
    for (std::int32_t formation : formations)
        bits = static_cast<std::uint16_t>(bits | (1U << formation));
    return bits;
}

// Filled at compile time by name rather than by position, so the order of the lines does not
// matter. A task type without a line keeps 0 and allows no formation at all.
constexpr std::array<std::uint16_t, kEstabTaskTypeCount> kPlanFormations = [] {
    std::array<std::uint16_t, kEstabTaskTypeCount> table{};
    table[kEstabTaskMove] = Formations({1, 2, 5, 6, 7, 8});
    table[kEstabTaskSecureCrossing] = Formations({2, 3, 8, 9});
    table[kEstabTaskDestroy] = Formations({2, 3, 5, 6, 7, 8});
    table[kEstabTaskAssault] = Formations({2, 3, 5, 6, 7, 8});
    table[kEstabTaskCrossRiverAssault] = Formations({2, 3, 5, 6, 7, 8});
    table[kEstabTaskBombard] = Formations({8});
    table[kEstabTaskOnCallSupport] = Formations({8});
    table[kEstabTaskFire] = Formations({2, 5, 6, 7, 8, 9});
    table[kEstabTaskHold] = Formations({2, 8, 9});
    table[kEstabTaskDefend] = Formations({2, 3, 8, 9});
    table[kEstabTaskExit] = Formations({2, 3, 8, 9});
    table[kEstabTaskRest] = Formations({2, 3, 8, 9});
    table[kEstabTaskReorg] = Formations({2, 3, 8, 9});
    table[kEstabTaskConstructBridge] = Formations({3, 8, 9});
    table[kEstabTaskDenyCrossing] = Formations({2, 3, 8, 9});
    return table;
}();

// Read by GetTaskFormations. It differs from the plan table in both directions: holding allows
// more formations here, while securing or denying a crossing has none.
constexpr std::array<std::uint16_t, kEstabTaskTypeCount> kTaskFormations = [] {
    std::array<std::uint16_t, kEstabTaskTypeCount> table{};
    table[kEstabTaskMove] = Formations({1, 5, 6, 7, 8});
    table[kEstabTaskAssault] = Formations({2, 3, 5, 6, 7, 8});
    table[kEstabTaskBombard] = Formations({8});
    table[kEstabTaskOnCallSupport] = Formations({8});
    table[kEstabTaskFire] = Formations({2, 3, 4, 5, 6, 7, 8, 9});
    table[kEstabTaskHold] = Formations({2, 3, 4, 5, 6, 7, 8, 9});
    table[kEstabTaskDefend] = Formations({2, 3, 4, 5, 6, 7, 8, 9});
    table[kEstabTaskExit] = Formations({2, 3, 5, 8, 9});
    table[kEstabTaskRest] = Formations({2, 3, 5, 8, 9});
    table[kEstabTaskReorg] = Formations({2, 3, 5, 6, 7, 8, 9});
    table[kEstabTaskConstructBridge] = Formations({3, 8, 9});
    return table;
}();

// The task types a new establishment may be given.
constexpr std::array<std::int32_t, 7> kBasicTaskTypes = {kEstabTaskMove, kEstabTaskFire, kEstabTaskHold,
                                                         kEstabTaskDefend, kEstabTaskExit, kEstabTaskRest,
                                                         kEstabTaskReorg};

// The task types that only line units and headquarters take on.
constexpr std::array<std::int32_t, 8> kLineTaskTypes = {kEstabTaskProbe,          kEstabTaskAttack,
                                                        kEstabTaskSecure,         kEstabTaskSecureCrossing,
                                                        kEstabTaskAssault,        kEstabTaskDelay,
                                                        kEstabTaskWithdraw,       kEstabTaskDenyCrossing};

// Counts are summed in 64 bits and cut to the int32 limits here, so an absurd count in the data
// ends at the limit instead of wrapping to the opposite sign.
std::int32_t Saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Multiply(std::int32_t a, std::int32_t b)
{
    return Saturate(std::int64_t{a} * b);
}

// Self-propelled artillery is not in the list. ComputeFirepower therefore counts it with the other
// vehicles and handles its armour and guns separately.
bool IsArmouredType(std::int32_t vehicleType)
{
    return vehicleType == kEstabVehicleTank || vehicleType == kEstabVehicleTankDestroyer ||
           vehicleType == kEstabVehicleAssaultGun || vehicleType == kEstabVehicleArmouredCar ||
           vehicleType == kEstabVehicleOther;
}

// The complement of the heavy weapons for counting purposes: small arms, RPGs and the type for
// anything else.
bool IsInfantryWeapon(const EstabWeapon& weapon)
{
    const std::int32_t type = weapon.GetWeaponType();
    return type == kEstabWeaponSmallArm || type == kEstabWeaponRPG || type == kEstabWeaponOther;
}

const EstabWeapon* AsWeapon(const EstabEquipment* item)
{
    return dynamic_cast<const EstabWeapon*>(item);
}

const EstabVehicle* AsVehicle(const EstabEquipment* item)
{
    return dynamic_cast<const EstabVehicle*>(item);
}

// Matches the class ID itself, so an item whose class reports another ID fails even if a cast to
// the wanted type would succeed. Null is never a match.
bool IsExactly(const EstabEquipment* item, std::int32_t classID)
{
    return item != nullptr && item->GetClassID() == classID;
}

// The integer part of a firepower sum rounded by the half added before it,
// held to what an int16 field keeps; the player is told when it is cut.
std::int16_t StoreFirepower(CPodFloat value, const char* overflowMessage)
{
    if (value > CPodFloat(kFirepowerLimit)) {
        FPAlert alert(overflowMessage);
        return static_cast<std::int16_t>(kFirepowerLimit);
    }
    // Only the upper end raises an alert; a value below the int16 range is silently held at
    // -32768.
    return static_cast<std::int16_t>(std::max(value.ToInt(), -kFirepowerLimit - 1));
}

bool IsState(std::int32_t state)
{
    return state >= 0 && state < EstabForce::kFireStateCount;
}

bool IsSpeedIndex(std::int32_t index)
{
    return index == 0 || index == 1;
}

bool IsSlot(std::int32_t slot)
{
    return slot >= 0 && slot < EstabForce::kRadioSlotCount;
}

// One rule for both lists: the first entry naming the record takes the number,
// or leaves the list when the number is 0. True when the list changed.
template <class Entry, class T>
bool SetListNumber(CPodVector<Entry>& list, T* item, std::int32_t number)
{
    // The function returns straight after the change because erasing invalidates the iterator.
    // Entries after the first match are not looked at.
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        if (!entry->Names(item))
            continue;
        if (number != 0)
            entry->SetNumber(number);
        else
            list.erase(entry);
        return true;
    }
    // Asking for 0 of something not listed is no change, which lets the callers skip MarkModified.
    if (number == 0)
        return false;
    list.push_back(Entry(item, number));
    return true;
}

void GetFormations(const std::array<std::uint16_t, kEstabTaskTypeCount>& table, const EstabForce& force,
                   std::int32_t taskType, std::vector<std::int32_t>& formations)
{
    // Cleared before any return, so a task type outside the table leaves an empty list and not the
    // caller's old contents.
    formations.clear();
    // Artillery, bases and static units move in road column whatever the table says, and this
    // applies to plan and task formations alike.
    if (taskType == kEstabTaskMove &&
        (force.GetArm() == kEstabArmArtillery || force.GetRole() == kEstabRoleBase ||
         force.GetRole() == kEstabRoleStatic)) {
        formations.push_back(1); // road column
        return;
    }
    if (taskType < 0 || taskType >= kEstabTaskTypeCount)
        return;
    // Tests one bit per formation, so the result comes out in rising order. A table value of 780
    // yields 2, 3, 8 and 9.
    for (std::int32_t formation = 0; formation < 13; ++formation)
        if ((table[static_cast<std::size_t>(taskType)] >> formation) & 1U)
            formations.push_back(formation);
}
} // namespace

const char* GetForceIconTypeName(std::int32_t iconType)
{
    return NameAt(kIconTypeNames, iconType);
}

const char* GetArmName(std::int32_t arm)
{
    return NameAt(kArmNames, arm);
}

const char* GetSubTypeName(std::int32_t subType)
{
    if (subType < 0)
        return "";
    // Code 205 splits into 2 and 5: the artillery table, entry "Howitzer". Negative codes are
    // turned away first because division and remainder would round them toward zero, making -5
    // look like the first arm.
    const std::int32_t index = subType % 100;
    switch (subType / 100) {
    case kEstabArmInfantry:
        return NameAt(kInfantrySubTypeNames, index);
    case kEstabArmArmour:
        return NameAt(kArmourSubTypeNames, index);
    case kEstabArmArtillery:
        return NameAt(kArtillerySubTypeNames, index);
    case kEstabArmLogistics:
        return NameAt(kLogisticsSubTypeNames, index);
    default:
        return "";
    }
}

const char* GetForceSizeName(std::int32_t size)
{
    return NameAt(kSizeNames, size);
}

const char* GetForceRoleName(std::int32_t role)
{
    return NameAt(kRoleNames, role);
}

const char* GetTargetClassName(std::int32_t targetClass)
{
    return NameAt(kTargetClassNames, targetClass);
}

const char* GetTaskTypeName(std::int32_t taskType)
{
    return NameAt(kTaskTypeNames, taskType);
}

const char* GetSizeMarkerName(std::int32_t sizeMarker)
{
    return NameAt(kSizeMarkerNames, sizeMarker);
}

std::int32_t GetSizeMarkerOfSize(std::int32_t size)
{
    // -1 for a size outside the table, which GetSizeMarkerName in turn answers with an empty
    // string.
    return size >= 0 && size < kEstabSizeCount ? kSizeMarkers[size] : -1;
}

EstabForce::EstabForce()
{
    // Each task type starts out disabled and follows its own doctrine, so both doctrine numbers
    // equal the task type. The second loop then enables the basic ones without touching those
    // numbers.
    for (std::int32_t taskType = 0; taskType < kEstabTaskTypeCount; ++taskType)
        m_capabilities[static_cast<std::size_t>(taskType)] = EstabCapability(false, taskType, taskType);
    for (std::int32_t taskType : kBasicTaskTypes)
        m_capabilities[static_cast<std::size_t>(taskType)].SetEnabled(true);
}

const CPodClass& EstabForce::GetClass() const
{
    return s_estabForceClass;
}

// Stored form after the name and description; fields that a version did not
// have are neither read nor written at that version. The layout written at a
// version is always the one read at that version.
void EstabForce::Serialize(CPodArchive& archive)
{
    Estab::Serialize(archive);
    const std::int32_t version = archive.GetVersion();

    archive.SerializeStorable(m_icon);
    archive.SerializeIntAsByte(m_arm);
    // The subtype has had three layouts: absent, one byte, and 16 bits, which hold the logistics
    // codes up to 303. The archive needs a 16-bit variable, so the value goes through a copy that
    // is taken back only when loading.
    if (version >= kEstabVersionAntiAircraftFirepower) {
        std::uint16_t subType = static_cast<std::uint16_t>(m_subType);
        archive.SerializeShort(subType);
        if (archive.IsLoading())
            m_subType = subType;
    } else if (version >= kEstabVersionSubTypeByte) {
        archive.SerializeIntAsByte(m_subType);
    } else if (archive.IsLoading() && m_arm >= kEstabArmInfantry && m_arm <= kEstabArmLogistics) {
        // Without a stored subtype the arm's general one is used: arm 2 becomes 200, "Artillery".
        // This depends on the arm having been read just above. An arm outside the four known ones
        // leaves the subtype as it was.
        m_subType = m_arm * 100;
    }
    archive.SerializeIntAsByte(m_size);
    archive.SerializeIntAsByte(m_role);
    archive.SerializeIntAsByte(m_targetClass);
    archive.SerializeStorable(m_service);
    archive.SerializeInt32(m_dismountedPersonnel);
    archive.SerializeInt32(m_totalAmmunition);
    if (version >= kEstabVersionBombardAmmunition)
        archive.SerializeInt32(m_bombardAmmunition);
    archive.SerializeInt32(m_infantryWeaponCount);
    archive.SerializeInt32(m_armouredVehicleCount);
    archive.SerializeInt32(m_otherVehicleCount);
    if (version >= kEstabVersionFuelVehicleCount)
        archive.SerializeInt32(m_fuelVehicleCount);
    archive.SerializeInt32(m_heavyWeaponCount);
    // State 0 holds the fire of weapons that need not deploy, state 1 the fire of all weapons. All
    // tables of one state are stored together before the next state begins, so splitting this into
    // a loop per table would break the layout.
    for (std::size_t state = 0; state < kFireStateCount; ++state) {
        if (version >= kEstabVersionAntiAircraftFirepower)
            for (std::int16_t& value : m_antiAircraft[state])
                archive.SerializeShort(value);
        for (std::int16_t& value : m_antiPersonnel[state])
            archive.SerializeShort(value);
        for (std::int16_t& value : m_antiArmour[state])
            archive.SerializeShort(value);
        archive.SerializeShort(m_bombardFirepower[state]);
        archive.SerializeInt32(m_bombardMinRange[state]);
        archive.SerializeInt32(m_bombardMaxRange[state]);
    }
    archive.SerializeFloat(m_bombardAccuracy);
    archive.SerializeInt32(m_bombardRadius);
    archive.SerializeShort(m_armourValue);
    archive.SerializeShort(m_secondValue);
    archive.SerializeShort(m_thirdValue);
    archive.SerializeShort(m_engineerValue);
    archive.SerializeIntAsByte(m_moveType);
    archive.SerializeFloat(m_speed[0]);
    archive.SerializeFloat(m_speed[1]);
    for (FPDuration& duration : m_durations)
        archive.SerializeStorable(duration);
    for (EstabCapability& capability : m_capabilities)
        archive.SerializeStorable(capability);
    for (FPDuration& duration : m_secondDurations)
        archive.SerializeStorable(duration);
    archive.SerializeInt32(m_fullStrength);
    archive.SerializeFloat(m_basicSupplyNeed);
    archive.SerializeFloat(m_supplyMultiplier);
    archive.SerializeFloat(m_fuelNeed);
    archive.SerializeFloat(m_vehicleHoursPerDay);
    archive.SerializeStorable(m_ammunition);
    archive.SerializeStorable(m_equipment);
    archive.SerializeInt32(m_commandValue);
    archive.SerializeInt32(m_extraCount);
    // The radio slots are references in slot order, with no count before them, so changing the
    // number of slots changes the layout.
    for (CPodIDPtr<EstabRadio>& radio : m_radios)
        archive.SerializeStorable(radio);
    // Older files did not keep the count: it follows from the list just read.
    if (version < kEstabVersionFuelVehicleCount && archive.IsLoading() && !archive.HasFailed())
        m_fuelVehicleCount = CountFuelVehicles();
    if (version >= kEstabVersionServiceTimeTables)
        archive.SerializeFloat(m_unitFactor);
    // The size indexes the service's nine-entry tables by size class and
    // the planners' loops down the echelons: another value is corrupt data.
    if (archive.IsLoading() && (m_size < 0 || m_size >= kEstabSizeCount))
        archive.SetFailed();
    // The engineering value is the pace of a unit's bridging work: 0 for a
    // unit without engineers, never below. A negative pace would undo work
    // and turn the planners' work estimates upside down.
    if (archive.IsLoading() && m_engineerValue < 0)
        archive.SetFailed();
}

void EstabForce::Delete()
{
    // The service takes the unit off its list while the record still exists; the base class
    // removes the record last. A unit without a service skips the first step.
    if (EstabService* service = GetService())
        service->RemoveForce(this);
    Estab::Delete();
}

// --- What the unit is ---

void EstabForce::SetIcon(const EstabForceIcon& icon)
{
    m_icon = icon;
    MarkModified();
}

void EstabForce::SetArm(std::int32_t arm)
{
    m_arm = arm;
    MarkModified();
}

void EstabForce::SetSubType(std::int32_t subType)
{
    m_subType = subType;
    MarkModified();
}

void EstabForce::SetSize(std::int32_t size)
{
    // Stored unchecked, while Serialize fails the load of a record whose size lies outside
    // 0..kEstabSizeCount - 1. Callers must stay in that range.
    m_size = size;
    MarkModified();
}

void EstabForce::SetRole(std::int32_t role)
{
    m_role = role;
    MarkModified();
}

void EstabForce::SetTargetClass(std::int32_t targetClass)
{
    m_targetClass = targetClass;
    MarkModified();
}

void EstabForce::SetPoolFlag(bool poolFlag)
{
    m_poolFlag = poolFlag;
    MarkModified();
}

EstabService* EstabForce::GetService() const
{
    return m_service.Get();
}

bool EstabForce::BelongsTo(const EstabService* service) const noexcept
{
    return m_service == service;
}

void EstabForce::SetService(EstabService* service)
{
    m_service.SetObject(service);
    MarkModified();
}

void EstabForce::SetFullStrength(std::int32_t personnel)
{
    m_fullStrength = personnel;
    MarkModified();
}

// --- Movement ---

void EstabForce::SetMoveType(std::int32_t moveType)
{
    m_moveType = moveType;
    MarkModified();
}

bool EstabForce::IsVehicleBorne() const noexcept
{
    return m_moveType == kEstabMoveHalfTracked || m_moveType == kEstabMoveTracked ||
           m_moveType == kEstabMoveWheeled;
}

CPodFloat EstabForce::GetBaseSpeed(std::int32_t index) const noexcept
{
    return IsSpeedIndex(index) ? m_speed[static_cast<std::size_t>(index)] : CPodFloat();
}

CPodFloat EstabForce::GetSpeed(std::int32_t index) const noexcept
{
    const CPodFloat speed = GetBaseSpeed(index);
    if (!IsVehicleBorne() || !IsSpeedIndex(index))
        return speed;
    // A wheeled unit with stored speeds 60 and 30 reports 40 and 30, while GetBaseSpeed still
    // returns 60. Units on foot or horse are not capped.
    return std::min(speed, CPodFloat(index == 0 ? kVehicleSpeedCap0 : kVehicleSpeedCap1));
}

void EstabForce::SetSpeed(std::int32_t index, CPodFloat speed)
{
    if (!IsSpeedIndex(index))
        return;
    m_speed[static_cast<std::size_t>(index)] = speed;
    MarkModified();
}

// --- Figures entered with the data ---

void EstabForce::SetSecondValue(std::int16_t value)
{
    m_secondValue = value;
    MarkModified();
}

void EstabForce::SetThirdValue(std::int16_t value)
{
    m_thirdValue = value;
    MarkModified();
}

void EstabForce::SetEngineerValue(std::int16_t value)
{
    // Must not be negative, as Serialize rejects such a record on loading. ResetCapabilities reads
    // the value to decide on bridge building, so it does not follow a change made here until it is
    // called again.
    m_engineerValue = value;
    MarkModified();
}

void EstabForce::SetCommandValue(std::int32_t value)
{
    m_commandValue = value;
    MarkModified();
}

void EstabForce::SetUnitFactor(CPodFloat factor)
{
    m_unitFactor = factor;
    MarkModified();
}

void EstabForce::SetExtraCount(std::int32_t count)
{
    m_extraCount = count;
    MarkModified();
}

FPDuration EstabForce::GetDuration(std::int32_t index) const noexcept
{
    // An index outside the four gives a default duration, and the setter ignores such an index
    // without marking the record.
    return index >= 0 && index < 4 ? m_durations[static_cast<std::size_t>(index)] : FPDuration();
}

void EstabForce::SetDuration(std::int32_t index, FPDuration duration)
{
    if (index < 0 || index >= 4)
        return;
    m_durations[static_cast<std::size_t>(index)] = duration;
    MarkModified();
}

FPDuration EstabForce::GetSecondDuration(std::int32_t index) const noexcept
{
    return index >= 0 && index < 2 ? m_secondDurations[static_cast<std::size_t>(index)] : FPDuration();
}

void EstabForce::SetSecondDuration(std::int32_t index, FPDuration duration)
{
    if (index < 0 || index >= 2)
        return;
    m_secondDurations[static_cast<std::size_t>(index)] = duration;
    MarkModified();
}

// --- Task types ---

EstabCapability& EstabForce::GetCapability(std::int32_t taskType) noexcept
{
    // Callers get a reference in any case, so a bad task type needs an object to refer to. It is
    // reset on each such call, which discards whatever an earlier caller wrote into it, and it is
    // per thread so that threads do not share it.
    static thread_local EstabCapability scratch;
    if (taskType < 0 || taskType >= kEstabTaskTypeCount) {
        scratch = EstabCapability(false, 0, 0);
        return scratch;
    }
    // Changes made through this reference do not mark the record as modified; the caller does
    // that, as ResetCapabilities does at its end.
    return m_capabilities[static_cast<std::size_t>(taskType)];
}

const EstabCapability& EstabForce::GetCapability(std::int32_t taskType) const noexcept
{
    static const EstabCapability none(false, 0, 0);
    if (taskType < 0 || taskType >= kEstabTaskTypeCount)
        return none;
    return m_capabilities[static_cast<std::size_t>(taskType)];
}

void EstabForce::GetPlanFormations(std::int32_t taskType, std::vector<std::int32_t>& formations) const
{
    GetFormations(kPlanFormations, *this, taskType, formations);
}

void EstabForce::GetTaskFormations(std::int32_t taskType, std::vector<std::int32_t>& formations) const
{
    GetFormations(kTaskFormations, *this, taskType, formations);
}

// --- Supply ---

void EstabForce::SetBasicSupplyNeed(CPodFloat need)
{
    m_basicSupplyNeed = need;
    MarkModified();
}

void EstabForce::SetSupplyMultiplier(CPodFloat multiplier)
{
    m_supplyMultiplier = multiplier;
    MarkModified();
}

void EstabForce::SetFuelNeed(CPodFloat need)
{
    m_fuelNeed = need;
    MarkModified();
}

void EstabForce::SetVehicleHoursPerDay(CPodFloat hours)
{
    m_vehicleHoursPerDay = hours;
    MarkModified();
}

CPodFloat EstabForce::GetBasicSupplyRate() const
{
    // The rate belongs to the side, reached through service and nation. A gap anywhere in that
    // chain gives 0, and ComputeSupplyNeeds then stores a basic need of 0.
    const EstabService* service = GetService();
    const EstabNation* nation = service != nullptr ? service->GetNation() : nullptr;
    const EstabSide* side = nation != nullptr ? nation->GetSide() : nullptr;
    if (side == nullptr)
        return CPodFloat();
    return side->GetBasicSupplyRate() * m_supplyMultiplier;
}

// --- Lists ---

std::int32_t EstabForce::GetAmmoQuantity(const EstabAmmo* ammo) const noexcept
{
    // Takes the first entry naming the ammunition, the same one SetListNumber changes, so reading
    // and writing agree even if a list held duplicates.
    for (const EstabUnitAmmo& entry : m_ammunition)
        if (entry.Names(ammo))
            return entry.GetQuantity();
    return 0;
}

void EstabForce::SetAmmoQuantity(EstabAmmo* ammo, std::int32_t quantity)
{
    if (SetListNumber(m_ammunition, ammo, quantity))
        MarkModified();
}

void EstabForce::ClearAmmoList()
{
    // Marks the record even when the list was already empty.
    m_ammunition.clear();
    MarkModified();
}

void EstabForce::SetEquipmentCount(EstabEquipment* equipment, std::int32_t count)
{
    if (SetListNumber(m_equipment, equipment, count))
        MarkModified();
}

std::int32_t EstabForce::CountItem(const EstabEquipment* item, bool includeCarried) const
{
    std::int64_t total = 0;
    for (const EstabUnitEquipment& entry : m_equipment) {
        // The item may be listed itself and be carried by other entries, and both parts add up.
        // With 4 of it listed and 3 vehicles carrying 2 each the total is 4 + 3 x 2 = 10, or 4
        // without the carried ones. Items carried by carried items are not followed.
        if (entry.Names(item))
            total += entry.GetCount();
        if (!includeCarried)
            continue;
        const EstabEquipment* carrier = entry.GetEquipment();
        if (carrier == nullptr)
            continue;
        for (const EstabSubEquipment& carried : carrier->GetSubEquipment())
            if (carried.Names(item))
                total += std::int64_t{entry.GetCount()} * carried.GetCount();
    }
    return Saturate(total);
}

// --- Radios ---

EstabRadio* EstabForce::GetRadio(std::int32_t slot) const
{
    return IsSlot(slot) ? m_radios[static_cast<std::size_t>(slot)].Get() : nullptr;
}

void EstabForce::SetRadio(std::int32_t slot, EstabRadio* radio)
{
    if (!IsSlot(slot))
        return;
    // An empty slot is set by passing null; a slot outside the range is ignored above and leaves
    // the record unmarked.
    m_radios[static_cast<std::size_t>(slot)].SetObject(radio);
    MarkModified();
}

bool EstabForce::HoldsRadio(std::int32_t slot, const EstabRadio* radio) const noexcept
{
    return IsSlot(slot) && m_radios[static_cast<std::size_t>(slot)] == radio;
}

// --- Firepower ---

void EstabForce::ComputeFirepower()
{
    // Everything derived is cleared first because the loops below add to the fields themselves.
    // AddWeaponFire also adds to the bombard accuracy and raises the bombard radius and maximum
    // range directly, so without this a second run would build on the first.
    m_infantryWeaponCount = 0;
    m_armouredVehicleCount = 0;
    m_otherVehicleCount = 0;
    m_fuelVehicleCount = 0;
    m_heavyWeaponCount = 0;
    m_dismountedPersonnel = 0;
    m_totalAmmunition = 0;
    m_bombardAmmunition = 0;
    m_antiPersonnel = {};
    m_antiArmour = {};
    m_antiAircraft = {};
    m_bombardFirepower = {};
    m_bombardMinRange = {};
    m_bombardMaxRange = {};
    m_bombardRadius = 0;
    m_armourValue = 0;
    m_bombardAccuracy = CPodFloat();

    FireSums sums;
    // Crews of weapons and of vehicles are kept apart: the first are compared with the unit's
    // strength to scale its fire, the second are subtracted from it to find the men on foot.
    std::int64_t weaponCrew = 0;
    std::int64_t vehicleCrew = 0;
    std::set<const EstabAmmo*> bombardAmmo;
    // Whether the unit may bombard is an input taken from its capabilities, not something derived
    // from its weapons. It must be set before this call or the bombard firepower and accuracy come
    // out as 0.
    const bool canBombard = GetCapability(kEstabTaskBombard).IsEnabled();
    const bool isArtillery = m_arm == kEstabArmArtillery;

    auto addWeaponCounts = [&](const EstabWeapon& weapon, std::int32_t count) {
        if (weapon.IsMortarGunOrRocket())
            m_heavyWeaponCount = Saturate(std::int64_t{m_heavyWeaponCount} + count);
        if (IsInfantryWeapon(weapon))
            m_infantryWeaponCount = Saturate(std::int64_t{m_infantryWeaponCount} + count);
    };
    // Collects the kinds of ammunition used for bombardment, as a set because several weapons may
    // share one. The quantities are added up later from the unit's own ammunition list.
    auto addBombardAmmo = [&](const EstabWeapon& weapon) {
        if (isArtillery && canBombard && weapon.GetMaxRange(kEstabTableBombard) > 0)
            if (const EstabAmmo* ammo = weapon.GetTableAmmo(kEstabTableBombard))
                bombardAmmo.insert(ammo);
    };

    for (const EstabUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetEquipment();
        if (item == nullptr)
            continue;
        const std::int32_t count = entry.GetCount();
        const EstabVehicle* vehicle = AsVehicle(item);
        // A weapon or vehicle is counted by its own type. Another item, such as a radio, adds
        // nothing itself, but the weapons it carries are still looked at below.
        if (const EstabWeapon* weapon = AsWeapon(item)) {
            AddWeaponFire(sums, *weapon, count);
            weaponCrew += std::int64_t{weapon->GetCrew()} * count;
            addWeaponCounts(*weapon, count);
            addBombardAmmo(*weapon);
        } else if (vehicle != nullptr) {
            const std::int32_t type = vehicle->GetVehicleType();
            const bool armoured = IsArmouredType(type);
            if (armoured)
                m_armouredVehicleCount = Saturate(std::int64_t{m_armouredVehicleCount} + count);
            else
                m_otherVehicleCount = Saturate(std::int64_t{m_otherVehicleCount} + count);
            // Self-propelled artillery has just been counted among the other vehicles, yet its
            // armour still protects the unit. Armour of soft vehicles is ignored.
            if (armoured || type == kEstabVehicleSelfPropelledArtillery) {
                const std::int32_t armour = (vehicle->GetArmour(0) * count).ToInt();
                m_armourValue = static_cast<std::int16_t>(m_armourValue + armour);
            }
            if (vehicle->UsesFuel())
                m_fuelVehicleCount = Saturate(std::int64_t{m_fuelVehicleCount} + count);
            vehicleCrew += std::int64_t{vehicle->GetCrew()} * count;
        }

        // -1 marks a carrier that is no vehicle; the tests below also check the pointer, so such a
        // carrier takes the ordinary path at the end.
        const std::int32_t carrierType = vehicle != nullptr ? vehicle->GetVehicleType() : -1;
        for (const EstabSubEquipment& carried : item->GetSubEquipment()) {
            // Only weapons count here, and only one level down: a weapon carried by a carried item
            // adds no fire, though AddCarriedLoads does follow it for supply.
            const EstabWeapon* weapon = AsWeapon(carried.GetEquipment());
            if (weapon == nullptr)
                continue;
            // Five vehicles with two machine guns each fire as ten weapons.
            const std::int32_t carriedCount = Multiply(count, carried.GetCount());
            AddWeaponFire(sums, *weapon, carriedCount);
            weaponCrew += std::int64_t{weapon->GetCrew()} * carriedCount;
            // The guns of armoured vehicles have already added their fire and crew. They are left
            // out of the infantry and heavy weapon counts, where the vehicle itself already stands
            // for them, and out of the bombard ammunition.
            if (vehicle != nullptr && IsArmouredType(carrierType))
                continue;
            // The main piece of self-propelled artillery counts as a heavy weapon, but small arms
            // mounted on it do not join the infantry weapons.
            if (vehicle != nullptr && carrierType == kEstabVehicleSelfPropelledArtillery) {
                if (weapon->IsMortarGunOrRocket())
                    m_heavyWeaponCount = Saturate(std::int64_t{m_heavyWeaponCount} + carriedCount);
                addBombardAmmo(*weapon);
                continue;
            }
            addWeaponCounts(*weapon, carriedCount);
            addBombardAmmo(*weapon);
        }
    }

    // Rescales the summed armour so that 80 becomes 10: a sum of 160 gives 20. The lower limit of
    // 1 keeps a thinly armoured unit from rounding to 0, which elsewhere means no armour at all.
    if (m_armourValue != 0) {
        const std::int32_t scaled = ((CPodFloat(static_cast<int>(m_armourValue)) / 80) * 10).ToInt();
        m_armourValue = static_cast<std::int16_t>(std::clamp(scaled, 1, static_cast<std::int32_t>(kFirepowerLimit)));
    }
    // 100 men with 30 in vehicle crews leave 70 on foot. Crews larger than the unit's strength
    // give 0 rather than a negative number.
    m_dismountedPersonnel = Saturate(std::max<std::int64_t>(0, std::int64_t{m_fullStrength} - vehicleCrew));

    // More weapon crews than men: not every weapon can be manned at once.
    const std::int32_t crew = Saturate(weaponCrew);
    const bool scaleByCrew = crew > m_fullStrength;
    // With 60 men and weapons needing 80, anti-personnel fire is multiplied by 0.75. Anti-armour,
    // anti-aircraft and bombard fire are not reduced.
    const CPodFloat manned = scaleByCrew ? CPodFloat::FromRatio(m_fullStrength, crew) : CPodFloat(1);
    for (std::size_t state = 0; state < kFireStateCount; ++state) {
        for (std::size_t band = 0; band < kRangeBandCount; ++band) {
            CPodFloat personnel = sums.antiPersonnel[state][band];
            if (scaleByCrew)
                personnel = personnel * manned;
            // Adding 0.5 before the integer part is taken rounds to the nearest whole number: 12.6
            // becomes 13.1 and is stored as 13. Each figure is rounded once, after all weapons
            // have been summed.
            m_antiPersonnel[state][band] =
                StoreFirepower(personnel + 0.5, "APer firepower is more than 32767, will store as 32767");
            m_antiArmour[state][band] = StoreFirepower(sums.antiArmour[state][band] + 0.5,
                                                       "AArm firepower is more than 32767, will store as 32767");
            m_antiAircraft[state][band] = StoreFirepower(sums.antiAircraft[state][band] + 0.5,
                                                         "AAir firepower is more than 32767, will store as 32767");
        }
        // A unit that may not bombard gets a firepower of 0 here, even though AddWeaponFire has
        // summed its weapons.
        const CPodFloat bombard = canBombard ? sums.bombard[state] + 0.5 : CPodFloat();
        m_bombardFirepower[state] =
            StoreFirepower(bombard, "Bombard firepower is more than 32767, will store as 32767");
    }

    // Turns the summed accuracy into an average per weapon: three weapons at 0.4 and one at 0.8
    // give 2.0 / 4 = 0.5. The test on the number of weapons also prevents a division by zero.
    if (canBombard && sums.bombardWeapons != 0)
        m_bombardAccuracy /= sums.bombardWeapons;
    else
        m_bombardAccuracy = CPodFloat();

    // The totals come from the list as it stands now. If ComputeSupplyNeeds is to rebuild that
    // list, it has to run first.
    for (const EstabUnitAmmo& entry : m_ammunition) {
        m_totalAmmunition = Saturate(std::int64_t{m_totalAmmunition} + entry.GetQuantity());
        if (canBombard && isArtillery && bombardAmmo.count(entry.GetAmmo()) != 0)
            m_bombardAmmunition = Saturate(std::int64_t{m_bombardAmmunition} + entry.GetQuantity());
    }
    MarkModified();
}

void EstabForce::AddWeaponFire(FireSums& sums, const EstabWeapon& weapon, std::int32_t count)
{
    // A weapon that must deploy adds to state 1 only, so the undeployed figures can be lower than
    // the deployed ones.
    const bool firesUndeployed = !weapon.MustDeployToFire();
    for (std::size_t band = 0; band < kRangeBandCount; ++band) {
        const std::int32_t range = kRangePoints[band];
        // Mode 1 is the normal rate of fire, so the stored tables do not cover slow or rapid fire.
        const CPodFloat personnel = weapon.GetFireValue(kEstabTableAntiPersonnel, range, 1) * count;
        const CPodFloat armour = weapon.GetFireValue(kEstabTableAntiArmour, range, 1) * count;
        const CPodFloat aircraft = weapon.GetFireValue(kEstabTableAntiAircraft, range, 1) * count;
        if (firesUndeployed) {
            sums.antiPersonnel[0][band] += personnel;
            sums.antiArmour[0][band] += armour;
            sums.antiAircraft[0][band] += aircraft;
        }
        sums.antiPersonnel[1][band] += personnel;
        sums.antiArmour[1][band] += armour;
        sums.antiAircraft[1][band] += aircraft;
    }

    const std::int32_t maxRange = weapon.GetMaxRange(kEstabTableBombard);
    // Bombard fire is rated at 1000, or at the weapon's maximum if it reaches less far, since
    // beyond the maximum the fire value is 0. A mortar reaching 800 is rated at 800.
    const std::int32_t range = std::min(1000, maxRange);
    const CPodFloat value = weapon.GetFireValue(kEstabTableBombard, range, 1);
    // Weapons without bombard fire stop here, which keeps them out of the accuracy average and the
    // radius as well.
    if (value == CPodFloat())
        return;
    const std::int32_t minRange = weapon.GetMinRange(kEstabTableBombard);
    if (firesUndeployed) {
        sums.bombard[0] += value * count;
        m_bombardMinRange[0] = std::min(m_bombardMinRange[0], minRange);
        m_bombardMaxRange[0] = std::max(m_bombardMaxRange[0], maxRange);
    }
    sums.bombard[1] += value * count;
    m_bombardMinRange[1] = std::max(m_bombardMinRange[1], minRange);
    m_bombardMaxRange[1] = std::max(m_bombardMaxRange[1], maxRange);
    // Weighted by the number of weapons; ComputeFirepower divides by the total collected in
    // bombardWeapons. The two must grow together, or the average is wrong.
    m_bombardAccuracy += weapon.GetAccuracyWithFade(kEstabTableBombard, range) * count;
    sums.bombardWeapons = Saturate(std::int64_t{sums.bombardWeapons} + count);

    // One circle as large as the count's beaten zones together.
    const std::int64_t diameter = 2 * std::int64_t{weapon.GetBurstRadius(kEstabTableBombard)};
    const FPFixed64 pi = FPFixed64(CPodFloat(3.14159265));
    const FPFixed64 area = (((FPFixed64(diameter) * FPFixed64(diameter)) * pi) * FPFixed64(count)) / pi;
    if (area > FPFixed64()) {
        // The root of the raw Q47.16 value is the radius with 8 fraction bits.
        const auto whole = static_cast<std::int32_t>(FloorSqrt(static_cast<std::uint64_t>(area.GetValue())) >> 8);
        // The fraction is dropped and the largest circle among the unit's weapons is kept, not
        // their sum.
        m_bombardRadius = std::max(m_bombardRadius, whole);
    }
}

// --- Supply ---

void EstabForce::ComputeSupplyNeeds()
{
    const CPodFloat rate = GetBasicSupplyRate();
    // The rate per man is multiplied by the full strength and doubled, so 500 men at a rate of 2
    // need 2000. The setter marks the record.
    SetBasicSupplyNeed((rate * m_fullStrength) * 2);

    CPodFloat fuel;
    for (const EstabUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetEquipment();
        // Fuel is taken from listed vehicles only; vehicles carried by other items do not add to
        // it. After this test the cast below cannot give null.
        if (!IsExactly(item, kVehicleClassID))
            continue;
        const EstabVehicle* vehicle = AsVehicle(item);
        // Usage times number times hours per day, with the hours taken from this unit. They must
        // be set before the call, and changing them later does not update the fuel need.
        fuel += (vehicle->GetFuelUsage(1) * entry.GetCount()) * m_vehicleHoursPerDay;
    }
    SetFuelNeed(fuel);

    // The list is rebuilt from nothing, so quantities entered by hand are lost. Clearing is
    // required because AddWeaponLoads adds to what the list already holds.
    ClearAmmoList();
    bool cutShort = false;
    std::vector<const EstabEquipment*> path;
    for (const EstabUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetEquipment();
        if (item == nullptr)
            continue;
        const CPodFloat count = CPodFloat(1) * entry.GetCount();
        // A listed weapon brings its own loads, and whatever it carries is followed as well, so
        // the next call is not an alternative to this one.
        if (IsExactly(item, kWeaponClassID))
            AddWeaponLoads(*AsWeapon(item), count);
        AddCarriedLoads(*item, count, path, cutShort);
    }
    // Reported once per unit after the walk, however many branches were cut. The loads found
    // before each cut stay in the list.
    if (cutShort)
        PodTrace("Carried equipment of establishment %d (%s) loops or nests too deep; its loads were cut there\n",
                 GetObjectID(), GetName());
}

void EstabForce::AddWeaponLoads(const EstabWeapon& weapon, CPodFloat count)
{
    std::array<EstabFireTable, kEstabFireTableCount> tables;
    weapon.GetFireTables(tables);
    for (std::int32_t kind = 0; kind < kEstabFireTableCount; ++kind) {
        EstabAmmo* ammo = weapon.GetTableAmmo(kind);
        const EstabFireTable& table = tables[static_cast<std::size_t>(kind)];
        // A table whose first range point lies at 0 is taken as unused, so ammunition left in it
        // adds no load.
        if (ammo == nullptr || table.GetPoints()[0].range == 0)
            continue;
        const std::int32_t held = GetAmmoQuantity(ammo);
        const std::int32_t added = (count * table.GetStandardLoad()).ToInt();
        // Weapons sharing ammunition add up: with 100 already held, four weapons with a standard
        // load of 50 raise it to 300. The list is changed only through its setter, which also
        // appends kinds not yet listed.
        SetAmmoQuantity(ammo, Saturate(std::int64_t{held} + added));
    }
}

// Follows carried equipment to any depth, but never into an item that is
// already being expanded on the way down, nor deeper than kMaxCarryDepth.
void EstabForce::AddCarriedLoads(const EstabEquipment& item, CPodFloat count,
                                 std::vector<const EstabEquipment*>& path, bool& cutShort)
{
    // The path holds the items between the unit and this one. Meeting the same item again on it
    // means a loop, which would otherwise recurse without end; the depth limit also bounds long
    // chains without a loop.
    if (static_cast<std::int32_t>(path.size()) >= kMaxCarryDepth ||
        std::find(path.begin(), path.end(), &item) != path.end()) {
        cutShort = true;
        return;
    }
    path.push_back(&item);
    for (const EstabSubEquipment& carried : item.GetSubEquipment()) {
        const EstabEquipment* subItem = carried.GetEquipment();
        if (subItem == nullptr)
            continue;
        // Counts multiply on the way down: 3 vehicles with 2 mounts of 4 weapons each pass on 3, 6
        // and then 24.
        const CPodFloat subCount = count * carried.GetCount();
        if (IsExactly(subItem, kWeaponClassID))
            AddWeaponLoads(*AsWeapon(subItem), subCount);
        AddCarriedLoads(*subItem, subCount, path, cutShort);
    }
    // Taken off again so that only ancestors block an item. The same weapon may still be reached
    // through another branch and is then counted there as well.
    path.pop_back();
}

std::int32_t EstabForce::CountFuelVehicles() const
{
    std::int64_t total = 0;
    for (const EstabUnitEquipment& entry : m_equipment) {
        const EstabVehicle* vehicle = AsVehicle(entry.GetEquipment());
        // Only listed vehicles count, as in ComputeFirepower, so a count derived while loading an
        // older file agrees with a computed one.
        if (vehicle != nullptr && vehicle->UsesFuel())
            total += entry.GetCount();
    }
    return Saturate(total);
}

// --- Derived figure getters and queries ---

std::int16_t EstabForce::GetBombardFirepower(std::int32_t state) const noexcept
{
    return IsState(state) ? m_bombardFirepower[static_cast<std::size_t>(state)] : std::int16_t{0};
}

std::int32_t EstabForce::GetBombardMinRange(std::int32_t state) const noexcept
{
    return IsState(state) ? m_bombardMinRange[static_cast<std::size_t>(state)] : 0;
}

std::int32_t EstabForce::GetBombardMaxRange(std::int32_t state) const noexcept
{
    return IsState(state) ? m_bombardMaxRange[static_cast<std::size_t>(state)] : 0;
}

std::int16_t EstabForce::FirepowerAt(const FirepowerTable& table, std::int32_t state, std::int32_t range) noexcept
{
    // A bad state or a range beyond the last band has no firepower. The test must come before the
    // table access, since both values become indexes.
    if (!IsState(state) || range > kMaxFireRange)
        return 0;
    return table[static_cast<std::size_t>(state)][static_cast<std::size_t>(EstabRangeBand(range))];
}

std::int16_t EstabForce::GetAPerFirepower(std::int32_t state, std::int32_t range) const noexcept
{
    return FirepowerAt(m_antiPersonnel, state, range);
}

std::int16_t EstabForce::GetAArmFirepower(std::int32_t state, std::int32_t range) const noexcept
{
    return FirepowerAt(m_antiArmour, state, range);
}

std::int16_t EstabForce::GetAAirFirepower(std::int32_t state, std::int32_t range) const noexcept
{
    return FirepowerAt(m_antiAircraft, state, range);
}

void EstabForce::GetAPerTable(std::int32_t state, BandRow& bands) const noexcept
{
    // The caller's row is overwritten in any case, with zeros for a state outside the table, so no
    // old values remain in it.
    bands = IsState(state) ? m_antiPersonnel[static_cast<std::size_t>(state)] : BandRow{};
}

void EstabForce::GetAArmTable(std::int32_t state, BandRow& bands) const noexcept
{
    bands = IsState(state) ? m_antiArmour[static_cast<std::size_t>(state)] : BandRow{};
}

void EstabForce::GetAAirTable(std::int32_t state, BandRow& bands) const noexcept
{
    bands = IsState(state) ? m_antiAircraft[static_cast<std::size_t>(state)] : BandRow{};
}

std::int32_t EstabForce::MaxRangeOf(const BandRow& row) noexcept
{
    // Fire is taken to end at the first band with no firepower, even if a later band has some. If
    // band 3 is the first at 0, the answer is the range point of band 2; a row that starts at 0
    // gives the first range point.
    for (std::size_t band = 0; band < kRangeBandCount; ++band)
        if (row[band] == 0)
            return kRangePoints[band == 0 ? 0 : band - 1];
    return kMaxFireRange;
}

std::int32_t EstabForce::RangeWhereBelow(const BandRow& row, std::int32_t threshold) noexcept
{
    // Like MaxRangeOf, but stops at the first value under the threshold. With 100, 80, 50 and a
    // threshold of 53 the third value is too low, so the range point of the second is returned.
    for (std::size_t band = 0; band < kRangeBandCount; ++band)
        if (row[band] < threshold)
            return kRangePoints[band == 0 ? 0 : band - 1];
    return MaxRangeOf(row);
}

std::int32_t EstabForce::GetAPerMaxRange(std::int32_t state) const noexcept
{
    return IsState(state) ? MaxRangeOf(m_antiPersonnel[static_cast<std::size_t>(state)]) : 0;
}

std::int32_t EstabForce::GetAArmMaxRange(std::int32_t state) const noexcept
{
    return IsState(state) ? MaxRangeOf(m_antiArmour[static_cast<std::size_t>(state)]) : 0;
}

std::int32_t EstabForce::GetAAirMaxRange(std::int32_t state) const noexcept
{
    return IsState(state) ? MaxRangeOf(m_antiAircraft[static_cast<std::size_t>(state)]) : 0;
}

std::int32_t EstabForce::EffectiveRange(const FirepowerTable& table, CPodFloat fraction) const noexcept
{
    // Written as a negated comparison so that 0 and negative fractions both select the default of
    // 0.67.
    if (!(fraction > CPodFloat()))
        fraction = CPodFloat(0.67);
    // Works on the deployed state, and measures against the second band rather than the best one.
    // A value of 80 there gives 53.6, cut to a threshold of 53.
    const BandRow& row = table[1];
    const std::int32_t threshold = (CPodFloat(static_cast<int>(row[1])) * fraction).ToInt();
    // No firepower value could fall below a threshold of 0, so a very weak row is measured by
    // where its fire ends.
    if (threshold == 0)
        return MaxRangeOf(row);
    return RangeWhereBelow(row, threshold);
}

std::int32_t EstabForce::UsefulRange(const FirepowerTable& table, CPodFloat fraction) const noexcept
{
    if (!(fraction > CPodFloat()))
        fraction = CPodFloat(0.33);
    const BandRow& row = table[1];
    const std::int16_t best = *std::max_element(row.begin(), row.end());
    // Measured against the strongest band, unlike EffectiveRange: a best of 100 and a fraction of
    // 0.5 give 50. The minimum of 1 makes a band without fire count as below even when the product
    // is cut to 0.
    const std::int32_t threshold = std::max(1, (CPodFloat(static_cast<int>(best)) * fraction).ToInt());
    return RangeWhereBelow(row, threshold);
}

std::int32_t EstabForce::GetAPerEffectiveRange(CPodFloat fraction) const noexcept
{
    return EffectiveRange(m_antiPersonnel, fraction);
}

std::int32_t EstabForce::GetAArmEffectiveRange(CPodFloat fraction) const noexcept
{
    return EffectiveRange(m_antiArmour, fraction);
}

std::int32_t EstabForce::GetAPerUsefulRange(CPodFloat fraction) const noexcept
{
    return UsefulRange(m_antiPersonnel, fraction);
}

std::int32_t EstabForce::GetAArmUsefulRange(CPodFloat fraction) const noexcept
{
    return UsefulRange(m_antiArmour, fraction);
}

// --- Counts by kind ---

// A listed weapon counts with its entry's count, a carried one with the count
// of the entry that carries it.
template <class Predicate>
std::int32_t EstabForce::CountWeapons(Predicate predicate) const
{
    std::int64_t total = 0;
    for (const EstabUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetEquipment();
        if (item == nullptr)
            continue;
        if (const EstabWeapon* weapon = AsWeapon(item); weapon != nullptr && predicate(*weapon))
            total += entry.GetCount();
        for (const EstabSubEquipment& carried : item->GetSubEquipment())
            if (const EstabWeapon* weapon = AsWeapon(carried.GetEquipment()); weapon != nullptr && predicate(*weapon))
                total += entry.GetCount();
    }
    return Saturate(total);
}

namespace
{
// The muzzle velocity that separates guns from howitzers in CountGuns and CountHowitzers. Exactly
// 750 counts as a gun, and no piece is counted as both.
constexpr std::int32_t kHighVelocity = 750;

bool IsFieldGun(const EstabWeapon& weapon)
{
    // Guns whose fire type is not anti-personnel are excluded, so flak pieces never appear as guns
    // or howitzers.
    return weapon.GetWeaponType() == kEstabWeaponGun && weapon.GetFireType() == kEstabFireAntiPersonnel;
}

// Weapons carried by vehicles of the given kind, carrier count x own count.
template <class CarrierTest, class WeaponTest>
std::int32_t CountCarried(const CPodVector<EstabUnitEquipment>& equipment, CarrierTest carrierTest,
                          WeaponTest weaponTest)
{
    std::int64_t total = 0;
    for (const EstabUnitEquipment& entry : equipment) {
        const EstabVehicle* vehicle = AsVehicle(entry.GetEquipment());
        // The carrier is tested by type before its weapons are looked at; items that are no
        // vehicles are passed over even when they carry weapons.
        if (vehicle == nullptr || !carrierTest(vehicle->GetVehicleType()))
            continue;
        for (const EstabSubEquipment& carried : vehicle->GetSubEquipment())
            if (const EstabWeapon* weapon = AsWeapon(carried.GetEquipment()); weapon != nullptr && weaponTest(*weapon))
                total += std::int64_t{entry.GetCount()} * carried.GetCount();
    }
    return Saturate(total);
}
} // namespace

std::int32_t EstabForce::CountFlakGuns() const
{
    return CountWeapons([](const EstabWeapon& weapon) {
        return weapon.GetWeaponType() == kEstabWeaponGun && weapon.GetFireType() == kEstabFireAntiAircraft;
    });
}

std::int32_t EstabForce::CountGuns() const
{
    return CountWeapons(
        [](const EstabWeapon& weapon) { return IsFieldGun(weapon) && weapon.GetMuzzleVelocity() >= kHighVelocity; });
}

std::int32_t EstabForce::CountHowitzers() const
{
    return CountWeapons(
        [](const EstabWeapon& weapon) { return IsFieldGun(weapon) && weapon.GetMuzzleVelocity() < kHighVelocity; });
}

std::int32_t EstabForce::CountMortars() const
{
    return CountWeapons([](const EstabWeapon& weapon) { return weapon.GetWeaponType() == kEstabWeaponMortar; });
}

std::int32_t EstabForce::CountCarriedHeavyWeapons() const
{
    return CountCarried(
        m_equipment, [](std::int32_t type) { return IsArmouredType(type); },
        [](const EstabWeapon& weapon) { return weapon.IsMortarGunOrRocket(); });
}

std::int32_t EstabForce::CountCarriedInfantryWeapons() const
{
    // Compares by position in the enum, so this depends on the order of the vehicle types from
    // tank to other.
    return CountCarried(
        m_equipment, [](std::int32_t type) { return type >= kEstabVehicleTank && type <= kEstabVehicleOther; },
        [](const EstabWeapon& weapon) { return IsInfantryWeapon(weapon); });
}

std::int32_t EstabForce::CountWeaponsUsing(const EstabAmmo* ammo) const
{
    return CountWeapons([ammo](const EstabWeapon& weapon) {
        // Smoke is the one kind left out. The first match returns, so a weapon using the
        // ammunition in several tables is still counted once.
        for (std::int32_t kind = kEstabTableAntiAircraft; kind <= kEstabTableBombard; ++kind)
            if (weapon.UsesTableAmmo(kind, ammo))
                return true;
        return false;
    });
}

std::int32_t EstabForce::CountSingleShotWeaponsUsing(const EstabAmmo* ammo) const
{
    return CountWeapons([ammo](const EstabWeapon& weapon) {
        if (!weapon.IsSingleShot())
            return false;
        for (std::int32_t kind = kEstabTableAntiAircraft; kind <= kEstabTableBombard; ++kind)
            if (weapon.UsesTableAmmo(kind, ammo))
                return true;
        return false;
    });
}

// --- Load-time upgrade of old data ---

void EstabForce::DeriveArmFromSymbol()
{
    // Works from the icon's symbol together with the stored armour, second value, heavy weapon
    // count, role and strength. Those figures must have been loaded or computed beforehand. The
    // arm is set only at the end, so the cases all judge by the old one.
    const std::int32_t symbol = m_icon.GetValue(2);
    const std::int32_t arm = m_arm;
    std::int32_t derived = arm;
    switch (symbol) {
    case 0:
    case 1:
    case 2:
        // These symbols do not settle the arm: armour stays armour and anything else becomes
        // infantry.
        derived = arm == kEstabArmArmour ? kEstabArmArmour : kEstabArmInfantry;
        break;
    case 3:
        derived = kEstabArmInfantry;
        break;
    case 4:
    case 6:
    case 7:
        // An armour symbol on a headquarters without any armour value is taken as an infantry
        // headquarters.
        derived = (m_armourValue == 0 && m_role == kEstabRoleHQ) ? kEstabArmInfantry : kEstabArmArmour;
        break;
    case 5:
        // A unit with this symbol that has armour but no second value becomes armour, and its icon
        // changes to symbol 4 to match. The subtype is derived from the changed symbol afterwards,
        // giving 101, "Tank".
        if (m_armourValue > 0 && m_secondValue == 0) {
            derived = kEstabArmArmour;
            m_icon.SetValue(2, 4);
            m_icon.SetValue(3, 2);
            MarkModified();
        } else {
            derived = kEstabArmInfantry;
        }
        break;
    case 16:
    case 17:
        // Without heavy weapons this is infantry, which later gets subtype 7, "AT Infantry"; with
        // them it is artillery, which gets 201 or 221.
        derived = m_heavyWeaponCount == 0 ? kEstabArmInfantry : kEstabArmArtillery;
        break;
    case 18:
        derived = m_armourValue > 0 ? kEstabArmArmour : kEstabArmArtillery;
        break;
    case 39:
    case 40:
    case 41:
        derived = arm == kEstabArmLogistics ? kEstabArmLogistics : kEstabArmInfantry;
        // Units with these symbols need a working pace, so a missing one is estimated as one per
        // twelve men: 120 men give 10. At least 1 is given, since 0 means no engineers, and a
        // value already entered is kept.
        if (m_engineerValue == 0)
            SetEngineerValue(static_cast<std::int16_t>(std::clamp(m_fullStrength / 12, 1, 32767)));
        break;
    case 42:
    case 43:
    case 44:
    case 46:
        derived = kEstabArmLogistics;
        break;
    case 45:
        // An infantry unit under this symbol keeps its arm and changes its icon to symbol 22
        // instead. InfantrySubType then finds its subtype from the way it moves.
        if (arm == kEstabArmInfantry) {
            m_icon.SetValue(2, 22);
            m_icon.SetValue(3, 14);
            MarkModified();
        } else {
            derived = kEstabArmLogistics;
        }
        break;
    default:
        // The remaining artillery and infantry symbols lie in these ranges. A symbol outside them,
        // or one unknown, leaves the arm as it is.
        if ((symbol >= 8 && symbol <= 15) || (symbol >= 19 && symbol <= 21) || (symbol >= 47 && symbol <= 49))
            derived = kEstabArmArtillery;
        else if (symbol >= 22 && symbol <= 38)
            derived = kEstabArmInfantry;
        break;
    }
    // Set only on a difference, so that a record already correct is not marked as modified.
    if (derived != arm)
        SetArm(derived);
}

namespace
{
// Returns the infantry subtype for a symbol, or the current one when the symbol says nothing. Some
// symbols also imply a way of moving, which is reported through newMoveType; the caller must fill
// that in first, as the other cases leave it untouched.
std::int32_t InfantrySubType(std::int32_t symbol, std::int32_t moveType, std::int32_t current,
                             std::int32_t& newMoveType)
{
    switch (symbol) {
    case 3:
    case 37:
        return 15;
    case 5:
        return 17;
    case 16:
    case 17:
        return 7;
    case 22:
        // One symbol covers several kinds of infantry, told apart by how they move: 1 on foot, 13
        // on bicycles, 14 on horses. For any other way of moving the current subtype stands.
        switch (moveType) {
        case kEstabMoveFoot:
            return 1;
        case kEstabMoveBicycle:
            return 13;
        case kEstabMoveHorse:
            return 14;
        default:
            return current;
        }
    case 23:
        // The motorised symbol overrides the stored way of moving, whatever it was.
        newMoveType = kEstabMoveWheeled;
        return 2;
    case 24:
        // Mechanised infantry already on half-tracks or tracks keeps its way of moving; any other
        // is put on half-tracks.
        if (moveType != kEstabMoveHalfTracked && moveType != kEstabMoveTracked)
            newMoveType = kEstabMoveHalfTracked;
        return 3;
    case 25:
    case 26:
        return 12;
    case 27:
    case 28:
        return 4;
    case 29:
    case 30:
        return 5;
    case 31:
    case 32:
        return 11;
    case 33:
    case 34:
        return 9;
    case 35:
    case 36:
        return 10;
    case 38:
        return 16;
    case 39:
    case 40:
    case 41:
        return 6;
    default:
        return current;
    }
}

// Most symbols name the subtype outright. Symbols 8 to 10 only tell how the pieces move, so the
// kind is worked out from the weapons in the equipment list, which must be loaded by then.
std::int32_t ArtillerySubType(const EstabForce& force, std::int32_t symbol, std::int32_t current)
{
    switch (symbol) {
    case 11: return 223;
    case 12: return 222;
    case 13: return 211;
    case 14: return 219;
    case 15: return 212;
    case 16: return 201;
    case 17: return 221;
    case 18: return 202;
    case 19: return 213;
    case 20: return 220;
    case 21: return 214;
    case 47: return 209;
    case 48: return 218;
    case 49: return 210;
    case 8:
    case 9:
    case 10: break;
    default: return current;
    }
    // Towed, motorised or self-propelled: the most numerous kind of piece, the
    // first of howitzer, gun, mortar, flak on a tie.
    const std::array<std::int32_t, 4> counts = {force.CountHowitzers(), force.CountGuns(), force.CountMortars(),
                                                force.CountFlakGuns()};
    // Rows follow symbols 8, 9 and 10, columns the order of the counts above; changing one order
    // without the other would give wrong subtypes. A motorised unit (symbol 9) with mostly mortars
    // takes row 1, column 2: 216, "Mot Mortar".
    static constexpr std::int32_t kCodes[3][4] = {
        {205, 207, 203, 213}, // towed
        {215, 217, 216, 220}, // motorised
        {206, 208, 204, 214}, // self-propelled
    };
    const std::int32_t largest = *std::max_element(counts.begin(), counts.end());
    // With no piece of any kind there is nothing to choose by. Without this test all counts would
    // tie at 0 and the unit would become howitzers.
    if (largest == 0)
        return current;
    // The first column reaching the largest count wins, which settles ties: 4 howitzers and 4 guns
    // give howitzers.
    for (std::size_t kind = 0; kind < counts.size(); ++kind)
        if (counts[kind] == largest)
            return kCodes[symbol - 8][kind];
    return current;
}
} // namespace

void EstabForce::DeriveSubTypeFromSymbol()
{
    // The arm comes first because it selects the branch below and may rewrite the icon's symbol.
    // The symbol is therefore read only after this call.
    DeriveArmFromSymbol();
    const std::int32_t symbol = m_icon.GetValue(2);
    const std::int32_t current = m_subType;
    std::int32_t derived = current;
    std::int32_t moveType = m_moveType;
    switch (m_arm) {
    case kEstabArmInfantry:
        // A headquarters gets 18, "Non-Armoured HQ", whatever its symbol, and its way of moving
        // stays as it is because InfantrySubType is not called.
        derived = m_role == kEstabRoleHQ ? 18 : InfantrySubType(symbol, m_moveType, current, moveType);
        break;
    case kEstabArmArmour:
        // An armoured headquarters gets 108 before any symbol is looked at. Symbols without a
        // branch here leave the current subtype in place.
        if (m_role == kEstabRoleHQ)
            derived = 108;
        else if (symbol == 4)
            derived = 101;
        else if (symbol == 6)
            derived = 105;
        else if (symbol == 7)
            derived = 102;
        else if (symbol == 18)
            derived = 104;
        break;
    case kEstabArmArtillery:
        derived = ArtillerySubType(*this, symbol, current);
        break;
    case kEstabArmLogistics:
        // Construction engineers, bridge engineers, general logistics and bases, in the order of
        // the tests; other symbols keep the current subtype.
        if (symbol >= 39 && symbol <= 41)
            derived = 303;
        else if (symbol >= 42 && symbol <= 44)
            derived = 302;
        else if (symbol == 45)
            derived = 300;
        else if (symbol == 46)
            derived = 301;
        break;
    default:
        break;
    }
    // Both setters run only on a difference, so running the derivation again on a finished record
    // does not mark it as modified.
    if (moveType != m_moveType)
        SetMoveType(moveType);
    if (derived != current)
        SetSubType(derived);
}

// Rebuilds the enabled flags from role, engineer value and the existing bombard flag; doctrine
// types and durations stay untouched. Call it after DeriveSubTypeFromSymbol, which may supply a
// missing engineer value.
void EstabForce::ResetCapabilities()
{
    const bool canBombard = GetCapability(kEstabTaskBombard).IsEnabled();
    for (std::int32_t taskType : kBasicTaskTypes)
        GetCapability(taskType).SetEnabled(true);
    GetCapability(kEstabTaskDenyCrossing).SetEnabled(true);
    GetCapability(kEstabTaskBombard).SetEnabled(canBombard);
    // On-call support follows bombardment, so a unit has both or neither.
    GetCapability(kEstabTaskOnCallSupport).SetEnabled(canBombard);
    // Only a unit with a working pace above 0 can build bridges.
    GetCapability(kEstabTaskConstructBridge).SetEnabled(m_engineerValue > 0);
    // Units in other roles lose the line tasks even if they were enabled before.
    const bool lineOrHQ = m_role == kEstabRoleLine || m_role == kEstabRoleHQ;
    for (std::int32_t taskType : kLineTaskTypes)
        GetCapability(taskType).SetEnabled(lineOrHQ);
    MarkModified();
}
