/*
 * Stores a vehicle's movement, fuel, capacity and armour figures on top of the equipment fields,
 * and derives its range, armoured status and best anti-armour accuracy from them. Tables by mode,
 * going or facing are reached through index checks, so a bad index reads 0 and writes nothing.
 * Each setter that stores a value marks the record modified. The armament is not held here: it is
 * found by walking the carried equipment of the base and picking out the weapons.
 */
#include "estab/EstabVehicle.h"

#include "estab/EstabWeapon.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
// Registered with the ID of the base class EstabEquipment as first argument, not with this class's
// own 57.
const CPodClassImp<EstabVehicle, CPodFactoryImp<EstabVehicle>> s_estabVehicleClass(EstabEquipment::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());

// The position of a name is its type number, so the order must follow EstabVehicleType. The array
// size is fixed by the count, and a name left out would leave a null pointer at the end.
constexpr std::array<const char*, kEstabVehicleTypeCount> kVehicleTypeNames = {
    "Dummy", "AFV Tank", "AFV Tank Destroyer", "AFV Aslt Gun", "AFV SP Arty", "AFV Arm Car",
    "Other", "Truck", "Car", "Motor Cycle", "Construction Vehicle",
};

// A vehicle without armed weapons still hits armour now and then.
constexpr CPodFloat kLeastAntiArmourAccuracy = CPodFloat(0.01);
} // namespace

const char* GetVehicleTypeName(std::int32_t type)
{
    // SetVehicleType stores any number, so the range is checked here before the table is indexed.
    if (type < 0 || type >= kEstabVehicleTypeCount)
        return "";
    return kVehicleTypeNames[static_cast<std::size_t>(type)];
}

const CPodClass& EstabVehicle::GetClass() const
{
    return s_estabVehicleClass;
}

void EstabVehicle::Serialize(CPodArchive& archive)
{
    // The base fields go first, and the order below is the stored layout. It differs from the
    // order of the members: ronsonability, for one, precedes fuel capacity.
    EstabEquipment::Serialize(archive);
    archive.SerializeIntAsByte(m_vehicleType);
    archive.SerializeFloat(m_ronsonability);
    archive.SerializeFloat(m_fuelCapacity);
    // Mode is the outer loop, giving mode 0 road, mode 0 cross country, mode 1 road, mode 1 cross
    // country.
    for (auto& mode : m_speeds)
        for (CPodFloat& speed : mode)
            archive.SerializeFloat(speed);
    for (CPodFloat& usage : m_fuelUsage)
        archive.SerializeFloat(usage);
    archive.SerializeInt32(m_maxGradient);
    archive.SerializeInt32(m_fordingDepth);
    archive.SerializeInt32(m_trenchCrossing);
    archive.SerializeFloat(m_towingCapacity);
    archive.SerializeInt32(m_troopCapacity);
    archive.SerializeFloat(m_bulkFuelCapacity);
    archive.SerializeFloat(m_payloadCapacity);
    archive.SerializeFloat(m_takeCoverModifier);
    archive.SerializeByte(m_hasTurret);
    archive.SerializeByte(m_openTop);
    archive.SerializeFloat(m_battleWeight);
    for (CPodFloat& armour : m_armour)
        archive.SerializeFloat(armour);
}

void EstabVehicle::SetVehicleType(std::int32_t type)
{
    m_vehicleType = type;
    MarkModified();
}

CPodFloat EstabVehicle::GetSpeed(std::int32_t mode, std::int32_t going) const noexcept
{
    if (!IsIndex(mode, kSpeedModeCount) || !IsIndex(going, kGoingCount))
        return CPodFloat();
    return m_speeds[static_cast<std::size_t>(mode)][static_cast<std::size_t>(going)];
}

void EstabVehicle::SetSpeed(std::int32_t mode, std::int32_t going, CPodFloat speed)
{
    // Returns before MarkModified, so a rejected index leaves the record unmarked.
    if (!IsIndex(mode, kSpeedModeCount) || !IsIndex(going, kGoingCount))
        return;
    m_speeds[static_cast<std::size_t>(mode)][static_cast<std::size_t>(going)] = speed;
    MarkModified();
}

CPodFloat EstabVehicle::GetFuelUsage(std::int32_t mode) const noexcept
{
    return IsIndex(mode, kSpeedModeCount) ? m_fuelUsage[static_cast<std::size_t>(mode)] : CPodFloat();
}

void EstabVehicle::SetFuelUsage(std::int32_t mode, CPodFloat usage)
{
    if (!IsIndex(mode, kSpeedModeCount))
        return;
    m_fuelUsage[static_cast<std::size_t>(mode)] = usage;
    MarkModified();
}

CPodFloat EstabVehicle::GetArmour(std::int32_t facing) const noexcept
{
    return IsIndex(facing, kFacingCount) ? m_armour[static_cast<std::size_t>(facing)] : CPodFloat();
}

void EstabVehicle::SetArmour(std::int32_t facing, CPodFloat millimetres)
{
    if (!IsIndex(facing, kFacingCount))
        return;
    m_armour[static_cast<std::size_t>(facing)] = millimetres;
    MarkModified();
}

// Writes out a setter that stores its argument unchecked and marks the record modified. Members
// that need an index check have handwritten setters above.
#define ESTAB_VEHICLE_SETTER(Name, Type, member) \
    void EstabVehicle::Name(Type value)          \
    {                                            \
        member = value;                          \
        MarkModified();                          \
    }

ESTAB_VEHICLE_SETTER(SetFuelCapacity, CPodFloat, m_fuelCapacity)
ESTAB_VEHICLE_SETTER(SetRonsonability, CPodFloat, m_ronsonability)
ESTAB_VEHICLE_SETTER(SetMaxGradient, std::int32_t, m_maxGradient)
ESTAB_VEHICLE_SETTER(SetFordingDepth, std::int32_t, m_fordingDepth)
ESTAB_VEHICLE_SETTER(SetTrenchCrossing, std::int32_t, m_trenchCrossing)
ESTAB_VEHICLE_SETTER(SetTowingCapacity, CPodFloat, m_towingCapacity)
ESTAB_VEHICLE_SETTER(SetTroopCapacity, std::int32_t, m_troopCapacity)
ESTAB_VEHICLE_SETTER(SetBulkFuelCapacity, CPodFloat, m_bulkFuelCapacity)
ESTAB_VEHICLE_SETTER(SetPayloadCapacity, CPodFloat, m_payloadCapacity)
ESTAB_VEHICLE_SETTER(SetTakeCoverModifier, CPodFloat, m_takeCoverModifier)
ESTAB_VEHICLE_SETTER(SetHasTurret, bool, m_hasTurret)
ESTAB_VEHICLE_SETTER(SetOpenTop, bool, m_openTop)
ESTAB_VEHICLE_SETTER(SetBattleWeight, CPodFloat, m_battleWeight)

#undef ESTAB_VEHICLE_SETTER

std::int32_t EstabVehicle::GetRange(std::int32_t mode) const noexcept
{
    const CPodFloat usage = GetFuelUsage(mode);
    // Guards the division below. It also catches a mode outside 0..1, for which GetFuelUsage
    // answers 0.
    if (usage <= CPodFloat())
        return 0;
    // Capacity over usage gives running time, and the road speed (going 0) turns it into distance:
    // 300 / 60 = 5, times 40 gives 200.
    return ((m_fuelCapacity / usage) * GetSpeed(mode, 0)).ToInt();
}

bool EstabVehicle::IsAFV() const noexcept
{
    // Relies on the armoured types being consecutive numbers; Dummy (0) and everything from Truck
    // (7) up fall outside.
    return m_vehicleType >= kEstabVehicleTank && m_vehicleType <= kEstabVehicleOther;
}

bool EstabVehicle::UsesFuel() const noexcept
{
    return m_fuelUsage[1] > CPodFloat();
}

CPodFloat EstabVehicle::GetBestAntiArmourAccuracy(std::int32_t range) const
{
    CPodFloat best = kLeastAntiArmourAccuracy;
    // Only the best weapon counts, not how many are carried. Accuracies of 0.005 and 0.3 give 0.3,
    // while 0.005 alone gives 0.01.
    for (const EstabSubEquipment& entry : GetSubEquipment()) {
        // A missing record and equipment that is no weapon both come out of the cast as null and
        // are skipped.
        const auto* weapon = dynamic_cast<const EstabWeapon*>(entry.GetEquipment());
        if (weapon == nullptr)
            continue;
        const CPodFloat accuracy = weapon->GetAntiArmourAccuracy(range);
        if (accuracy > best)
            best = accuracy;
    }
    return best;
}
