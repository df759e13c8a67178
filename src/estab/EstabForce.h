#pragma once

#include "estab/Estab.h"
#include "estab/EstabCapability.h"
#include "estab/EstabForceIcon.h"
#include "estab/EstabForceTypes.h"
#include "estab/EstabUnitAmmo.h"
#include "estab/EstabUnitEquipment.h"
#include "foundation/FPDuration.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

#include <array>
#include <cstdint>
#include <set>
#include <vector>

class EstabAmmo;
class EstabEquipment;
class EstabRadio;
class EstabService;
class EstabWeapon;

// The establishment of one kind of unit: what it is, what it holds at full
// strength, how it moves, which tasks it may be given, and the figures derived
// from its equipment (counts, firepower by fire state and range band, bombard
// figures, daily supply needs), which the simulation reads and scales by each
// unit's strength. Code that changes the lists runs ComputeFirepower and
// ComputeSupplyNeeds again.
//
// Fire states: row 0 counts only the weapons that fire without deploying, row
// 1 every weapon. Range bands 0..7 are evaluated at the range points.
class EstabForce : public Estab
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 48; }
    static constexpr const char* GetStaticClassName() { return "EstabForce"; }

    static constexpr std::int32_t kRadioSlotCount = 4;
    static constexpr std::int32_t kFireStateCount = 2;
    static constexpr std::int32_t kRangeBandCount = 8;
    static constexpr std::array<std::int32_t, kRangeBandCount> kRangePoints = {0,    100,  250,  500,
                                                                               1000, 1500, 2000, 3000};
    // Beyond this every firepower query answers 0.
    static constexpr std::int32_t kMaxFireRange = 3000;
    // Carried equipment is followed no deeper than this when the ammunition
    // loads are added up, so that data in which items carry each other ends.
    static constexpr std::int32_t kMaxCarryDepth = 16;

    using FirepowerTable = std::array<std::array<std::int16_t, kRangeBandCount>, kFireStateCount>;
    using BandRow = std::array<std::int16_t, kRangeBandCount>;

    // Accumulators of one firepower computation.
    struct FireSums
    {
        std::array<std::array<CPodFloat, kRangeBandCount>, kFireStateCount> antiPersonnel{};
        std::array<std::array<CPodFloat, kRangeBandCount>, kFireStateCount> antiArmour{};
        std::array<std::array<CPodFloat, kRangeBandCount>, kFireStateCount> antiAircraft{};
        std::array<CPodFloat, kFireStateCount> bombard{};
        std::int32_t bombardWeapons = 0;
    };

    // The defaults of a new establishment: a foot battalion of 120 men in the
    // line role, soft target, no equipment, the seven basic task types.
    EstabForce();

    // The stored form of the archive's data version (see the .cpp).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves its service's force list, then the database.
    void Delete() override;

    // --- What the unit is ---
    EstabForceIcon& GetIcon() noexcept { return m_icon; }
    const EstabForceIcon& GetIcon() const noexcept { return m_icon; }
    void SetIcon(const EstabForceIcon& icon);
    std::int32_t GetArm() const noexcept { return m_arm; }
    void SetArm(std::int32_t arm);
    std::int32_t GetSubType() const noexcept { return m_subType; }
    void SetSubType(std::int32_t subType);
    std::int32_t GetSize() const noexcept { return m_size; }
    void SetSize(std::int32_t size);
    std::int32_t GetRole() const noexcept { return m_role; }
    void SetRole(std::int32_t role);
    std::int32_t GetTargetClass() const noexcept { return m_targetClass; }
    // Marks an establishment a side may show for any enemy unit it cannot
    // place by arm. The stored layout has no room for it, so it is set by the
    // data's builder and not kept in the file.
    bool GetPoolFlag() const noexcept { return m_poolFlag; }
    void SetPoolFlag(bool poolFlag);
    void SetTargetClass(std::int32_t targetClass);
    // Read on first use; null when there is none or it cannot be read.
    EstabService* GetService() const;
    void SetService(EstabService* service);
    // Whether the reference names this service (without reading it).
    bool BelongsTo(const EstabService* service) const noexcept;
    std::int32_t GetFullStrength() const noexcept { return m_fullStrength; }
    void SetFullStrength(std::int32_t personnel);

    // --- Movement ---
    std::int32_t GetMoveType() const noexcept { return m_moveType; }
    void SetMoveType(std::int32_t moveType);
    // Half-tracked, tracked or wheeled.
    bool IsVehicleBorne() const noexcept;
    // Index 0 or 1; another index answers 0 and sets nothing.
    CPodFloat GetBaseSpeed(std::int32_t index) const noexcept;
    // Vehicle-borne establishments are held to 40 (index 0) and 32 (index 1).
    CPodFloat GetSpeed(std::int32_t index) const noexcept;
    void SetSpeed(std::int32_t index, CPodFloat speed);

    // --- Figures entered with the data ---
    std::int16_t GetArmourValue() const noexcept { return m_armourValue; }
    std::int16_t GetSecondValue() const noexcept { return m_secondValue; }
    void SetSecondValue(std::int16_t value);
    std::int16_t GetThirdValue() const noexcept { return m_thirdValue; }
    void SetThirdValue(std::int16_t value);
    std::int16_t GetEngineerValue() const noexcept { return m_engineerValue; }
    void SetEngineerValue(std::int16_t value);
    std::int32_t GetCommandValue() const noexcept { return m_commandValue; }
    void SetCommandValue(std::int32_t value);
    CPodFloat GetUnitFactor() const noexcept { return m_unitFactor; }
    void SetUnitFactor(CPodFloat factor);
    std::int32_t GetExtraCount() const noexcept { return m_extraCount; }
    void SetExtraCount(std::int32_t count);
    // Kept with the record for the data panes; index 0..3 and 0..1.
    FPDuration GetDuration(std::int32_t index) const noexcept;
    void SetDuration(std::int32_t index, FPDuration duration);
    FPDuration GetSecondDuration(std::int32_t index) const noexcept;
    // The time a unit of the establishment needs to set up a fire mission:
    // the first of the two second durations.
    FPDuration GetFireSetupTime() const noexcept { return GetSecondDuration(0); }
    void SetSecondDuration(std::int32_t index, FPDuration duration);

    // --- Task types ---
    // Task type 0..26; another index gets a scratch record that nothing reads.
    EstabCapability& GetCapability(std::int32_t taskType) noexcept;
    const EstabCapability& GetCapability(std::int32_t taskType) const noexcept;
    // Formations allowed for the task type in plans and in tasks, ascending.
    void GetPlanFormations(std::int32_t taskType, std::vector<std::int32_t>& formations) const;
    void GetTaskFormations(std::int32_t taskType, std::vector<std::int32_t>& formations) const;

    // --- Supply ---
    CPodFloat GetBasicSupplyNeed() const noexcept { return m_basicSupplyNeed; }
    void SetBasicSupplyNeed(CPodFloat need);
    CPodFloat GetSupplyMultiplier() const noexcept { return m_supplyMultiplier; }
    void SetSupplyMultiplier(CPodFloat multiplier);
    CPodFloat GetFuelNeed() const noexcept { return m_fuelNeed; }
    void SetFuelNeed(CPodFloat need);
    CPodFloat GetVehicleHoursPerDay() const noexcept { return m_vehicleHoursPerDay; }
    void SetVehicleHoursPerDay(CPodFloat hours);
    // The side's basic supply rate x the supply multiplier; 0 when the chain
    // service, nation, side is broken.
    CPodFloat GetBasicSupplyRate() const;

    // --- Lists ---
    CPodVectorIterator<EstabUnitAmmo> GetUnitAmmoIterator() { return m_ammunition.GetIterator(); }
    CPodVectorIterator<EstabUnitEquipment> GetUnitEquipmentIterator() { return m_equipment.GetIterator(); }
    const CPodVector<EstabUnitAmmo>& GetAmmoList() const noexcept { return m_ammunition; }
    const CPodVector<EstabUnitEquipment>& GetEquipmentList() const noexcept { return m_equipment; }
    // Quantity of the first entry for the ammunition; 0 when none.
    std::int32_t GetAmmoQuantity(const EstabAmmo* ammo) const noexcept;
    // Sets the number of the first entry for the record; 0 removes the entry,
    // a record not yet listed is appended. Nothing changes (and the record is
    // not marked) for 0 of a record that is not listed.
    void SetAmmoQuantity(EstabAmmo* ammo, std::int32_t quantity);
    void ClearAmmoList();
    void SetEquipmentCount(EstabEquipment* equipment, std::int32_t count);
    // Listed count of the item, plus, when asked, what each listed item carries
    // of it (one level).
    std::int32_t CountItem(const EstabEquipment* item, bool includeCarried) const;

    // --- Radios ---
    // Slot 0..3; another slot answers null and sets nothing.
    EstabRadio* GetRadio(std::int32_t slot) const;
    void SetRadio(std::int32_t slot, EstabRadio* radio);
    // Whether the slot names this radio (without reading it).
    bool HoldsRadio(std::int32_t slot, const EstabRadio* radio) const noexcept;

    // --- Derived figures ---
    void ComputeFirepower();
    // One weapon entry's share of the sums (n weapons).
    void AddWeaponFire(FireSums& sums, const EstabWeapon& weapon, std::int32_t count);
    void ComputeSupplyNeeds();
    // Listed vehicles that use fuel (carried ones do not count).
    std::int32_t CountFuelVehicles() const;

    std::int32_t GetDismountedPersonnel() const noexcept { return m_dismountedPersonnel; }
    std::int32_t GetTotalAmmunition() const noexcept { return m_totalAmmunition; }
    std::int32_t GetBombardAmmunition() const noexcept { return m_bombardAmmunition; }
    // Infantry weapons: small arms, RPGs and others.
    std::int32_t GetWeaponCount() const noexcept { return m_infantryWeaponCount; }
    std::int32_t GetArmouredVehicleCount() const noexcept { return m_armouredVehicleCount; }
    std::int32_t GetOtherVehicleCount() const noexcept { return m_otherVehicleCount; }
    std::int32_t GetFuelVehicleCount() const noexcept { return m_fuelVehicleCount; }
    std::int32_t GetHeavyWeaponCount() const noexcept { return m_heavyWeaponCount; }
    // State 0 or 1; another state answers 0.
    std::int16_t GetBombardFirepower(std::int32_t state) const noexcept;
    std::int32_t GetBombardMinRange(std::int32_t state) const noexcept;
    std::int32_t GetBombardMaxRange(std::int32_t state) const noexcept;
    CPodFloat GetBombardAccuracy() const noexcept { return m_bombardAccuracy; }
    std::int32_t GetBombardRadius() const noexcept { return m_bombardRadius; }

    // Firepower at a range: 0 beyond 3000 m (and for a state outside 0..1).
    std::int16_t GetAPerFirepower(std::int32_t state, std::int32_t range) const noexcept;
    std::int16_t GetAArmFirepower(std::int32_t state, std::int32_t range) const noexcept;
    std::int16_t GetAAirFirepower(std::int32_t state, std::int32_t range) const noexcept;
    void GetAPerTable(std::int32_t state, BandRow& bands) const noexcept;
    void GetAArmTable(std::int32_t state, BandRow& bands) const noexcept;
    void GetAAirTable(std::int32_t state, BandRow& bands) const noexcept;
    // The range point before the first band without fire; 3000 when every band has fire.
    std::int32_t GetAPerMaxRange(std::int32_t state) const noexcept;
    std::int32_t GetAArmMaxRange(std::int32_t state) const noexcept;
    std::int32_t GetAAirMaxRange(std::int32_t state) const noexcept;
    // Ranges of the deployed state up to which the fire stays above a fraction
    // of its band-1 value (effective, default 0.67) or of its best value
    // (useful, default 0.33). A fraction of 0 or less takes the default.
    std::int32_t GetAPerEffectiveRange(CPodFloat fraction) const noexcept;
    std::int32_t GetAArmEffectiveRange(CPodFloat fraction) const noexcept;
    std::int32_t GetAPerUsefulRange(CPodFloat fraction) const noexcept;
    std::int32_t GetAArmUsefulRange(CPodFloat fraction) const noexcept;

    // Weapons by kind, listed and carried one level deep.
    std::int32_t CountFlakGuns() const;
    std::int32_t CountGuns() const;
    std::int32_t CountHowitzers() const;
    std::int32_t CountMortars() const;
    std::int32_t CountCarriedHeavyWeapons() const;
    std::int32_t CountCarriedInfantryWeapons() const;
    std::int32_t CountWeaponsUsing(const EstabAmmo* ammo) const;
    std::int32_t CountSingleShotWeaponsUsing(const EstabAmmo* ammo) const;

    // --- Load-time upgrade of old data ---
    // Arm, then sub-type, from the icon's symbol code.
    void DeriveArmFromSymbol();
    void DeriveSubTypeFromSymbol();
    // Sets the task types that follow from role and engineering capacity.
    void ResetCapabilities();

private:
    template <class Predicate>
    std::int32_t CountWeapons(Predicate predicate) const;
    void AddWeaponLoads(const EstabWeapon& weapon, CPodFloat count);
    void AddCarriedLoads(const EstabEquipment& item, CPodFloat count, std::vector<const EstabEquipment*>& path,
                         bool& cutShort);
    static std::int32_t MaxRangeOf(const BandRow& row) noexcept;
    static std::int32_t RangeWhereBelow(const BandRow& row, std::int32_t threshold) noexcept;
    std::int32_t EffectiveRange(const FirepowerTable& table, CPodFloat fraction) const noexcept;
    std::int32_t UsefulRange(const FirepowerTable& table, CPodFloat fraction) const noexcept;
    static std::int16_t FirepowerAt(const FirepowerTable& table, std::int32_t state, std::int32_t range) noexcept;

    EstabForceIcon m_icon;
    std::int32_t m_arm = kEstabArmInfantry;
    std::int32_t m_subType = 0;
    std::int32_t m_size = kEstabSizeBattalion;
    std::int32_t m_role = kEstabRoleLine;
    std::int32_t m_targetClass = kEstabTargetSoft;
    bool m_poolFlag = false;
    CPodIDPtr<EstabService> m_service;
    std::int32_t m_dismountedPersonnel = 0;
    std::int32_t m_totalAmmunition = 0;
    std::int32_t m_bombardAmmunition = 0;
    std::int32_t m_infantryWeaponCount = 0;
    std::int32_t m_armouredVehicleCount = 0;
    std::int32_t m_otherVehicleCount = 0;
    std::int32_t m_fuelVehicleCount = 0;
    std::int32_t m_heavyWeaponCount = 0;
    FirepowerTable m_antiPersonnel{};
    FirepowerTable m_antiArmour{};
    FirepowerTable m_antiAircraft{};
    std::array<std::int16_t, kFireStateCount> m_bombardFirepower{};
    std::array<std::int32_t, kFireStateCount> m_bombardMinRange{};
    std::array<std::int32_t, kFireStateCount> m_bombardMaxRange{};
    CPodFloat m_bombardAccuracy;
    std::int32_t m_bombardRadius = 0;
    std::int16_t m_armourValue = 0;
    std::int16_t m_secondValue = 0;
    std::int16_t m_thirdValue = 0;
    std::int16_t m_engineerValue = 0;
    std::int32_t m_moveType = kEstabMoveFoot;
    std::array<CPodFloat, 2> m_speed{};
    std::array<FPDuration, 4> m_durations{};
    std::array<EstabCapability, kEstabTaskTypeCount> m_capabilities;
    std::array<FPDuration, 2> m_secondDurations{};
    std::int32_t m_fullStrength = 120;
    CPodFloat m_basicSupplyNeed;
    CPodFloat m_supplyMultiplier = CPodFloat(1);
    CPodFloat m_fuelNeed;
    CPodFloat m_vehicleHoursPerDay = CPodFloat(12);
    CPodVector<EstabUnitAmmo> m_ammunition;
    CPodVector<EstabUnitEquipment> m_equipment;
    std::int32_t m_commandValue = 100;
    CPodFloat m_unitFactor = CPodFloat(1);
    std::int32_t m_extraCount = 0;
    std::array<CPodIDPtr<EstabRadio>, kRadioSlotCount> m_radios;
};
