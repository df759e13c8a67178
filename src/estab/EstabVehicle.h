#pragma once

#include "estab/EstabEquipment.h"

#include <array>

// Vehicle types; 1 to 6 are armoured fighting vehicles.
enum EstabVehicleType : std::int32_t
{
    kEstabVehicleDummy = 0,
    kEstabVehicleTank = 1,
    kEstabVehicleTankDestroyer = 2,
    kEstabVehicleAssaultGun = 3,
    kEstabVehicleSelfPropelledArtillery = 4,
    kEstabVehicleArmouredCar = 5,
    kEstabVehicleOther = 6,
    kEstabVehicleTruck = 7,
    kEstabVehicleCar = 8,
    kEstabVehicleMotorCycle = 9,
    kEstabVehicleConstruction = 10,
};
inline constexpr std::int32_t kEstabVehicleTypeCount = 11;

// "Dummy", "AFV Tank", ...; "" for a type outside the list.
const char* GetVehicleTypeName(std::int32_t type);

// A vehicle: speeds, fuel, capacities, protection and its armament (the
// carried equipment of its base).
class EstabVehicle : public EstabEquipment
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 57; }
    static constexpr const char* GetStaticClassName() { return "EstabVehicle"; }

    static constexpr std::int32_t kSpeedModeCount = 2; // 0 and 1
    static constexpr std::int32_t kGoingCount = 2;     // 0 road, 1 cross country
    static constexpr std::int32_t kFacingCount = 4;    // front, side, rear, top

    EstabVehicle() = default;

    // After the equipment fields, in this order: type (one byte), ronsonability,
    // fuel capacity, speeds mode by mode, fuel usages, maximum gradient, fording
    // depth, trench crossing, towing capacity, troop capacity, bulk fuel
    // capacity, payload capacity, take-cover modifier, turret and open top (one
    // byte each), battle weight, armour by facing.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    const char* GetKindName() const override { return "Vehicle"; }

    std::int32_t GetVehicleType() const noexcept { return m_vehicleType; }
    void SetVehicleType(std::int32_t type);
    // A mode, going or facing outside its range answers 0.
    CPodFloat GetSpeed(std::int32_t mode, std::int32_t going) const noexcept;
    void SetSpeed(std::int32_t mode, std::int32_t going, CPodFloat speed);
    CPodFloat GetFuelUsage(std::int32_t mode) const noexcept;
    void SetFuelUsage(std::int32_t mode, CPodFloat usage);
    CPodFloat GetArmour(std::int32_t facing) const noexcept;
    void SetArmour(std::int32_t facing, CPodFloat millimetres);
    CPodFloat GetFuelCapacity() const noexcept { return m_fuelCapacity; }
    void SetFuelCapacity(CPodFloat litres);
    CPodFloat GetRonsonability() const noexcept { return m_ronsonability; }
    void SetRonsonability(CPodFloat fraction);
    std::int32_t GetMaxGradient() const noexcept { return m_maxGradient; }
    void SetMaxGradient(std::int32_t gradient);
    std::int32_t GetFordingDepth() const noexcept { return m_fordingDepth; }
    void SetFordingDepth(std::int32_t metres);
    std::int32_t GetTrenchCrossing() const noexcept { return m_trenchCrossing; }
    void SetTrenchCrossing(std::int32_t metres);
    CPodFloat GetTowingCapacity() const noexcept { return m_towingCapacity; }
    void SetTowingCapacity(CPodFloat kilograms);
    std::int32_t GetTroopCapacity() const noexcept { return m_troopCapacity; }
    void SetTroopCapacity(std::int32_t men);
    CPodFloat GetBulkFuelCapacity() const noexcept { return m_bulkFuelCapacity; }
    void SetBulkFuelCapacity(CPodFloat litres);
    CPodFloat GetPayloadCapacity() const noexcept { return m_payloadCapacity; }
    void SetPayloadCapacity(CPodFloat kilograms);
    CPodFloat GetTakeCoverModifier() const noexcept { return m_takeCoverModifier; }
    void SetTakeCoverModifier(CPodFloat fraction);
    bool HasTurret() const noexcept { return m_hasTurret; }
    void SetHasTurret(bool turret);
    bool IsOpenTop() const noexcept { return m_openTop; }
    void SetOpenTop(bool openTop);
    CPodFloat GetBattleWeight() const noexcept { return m_battleWeight; }
    void SetBattleWeight(CPodFloat kilograms);

    // Kilometres on a full tank at the mode's road speed; 0 when the mode uses
    // no fuel.
    std::int32_t GetRange(std::int32_t mode) const noexcept;
    // Types 1 to 6.
    bool IsAFV() const noexcept;
    // Mode 1 uses fuel.
    bool UsesFuel() const noexcept;
    // The best anti-armour accuracy at the range of the weapons the vehicle
    // carries, at least 0.01.
    CPodFloat GetBestAntiArmourAccuracy(std::int32_t range) const;

private:
    static bool IsIndex(std::int32_t index, std::int32_t count) noexcept { return index >= 0 && index < count; }

    std::int32_t m_vehicleType = kEstabVehicleTank;
    CPodFloat m_fuelCapacity;
    std::array<std::array<CPodFloat, kGoingCount>, kSpeedModeCount> m_speeds{};
    std::array<CPodFloat, kSpeedModeCount> m_fuelUsage{};
    CPodFloat m_ronsonability;
    std::int32_t m_maxGradient = 0;
    std::int32_t m_fordingDepth = 0;
    std::int32_t m_trenchCrossing = 0;
    CPodFloat m_towingCapacity;
    std::int32_t m_troopCapacity = 0;
    CPodFloat m_bulkFuelCapacity;
    CPodFloat m_payloadCapacity;
    CPodFloat m_takeCoverModifier = CPodFloat(1);
    bool m_hasTurret = false;
    bool m_openTop = false;
    CPodFloat m_battleWeight;
    std::array<CPodFloat, kFacingCount> m_armour{};
};
