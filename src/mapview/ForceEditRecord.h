#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class EstabAmmo;
class EstabEquipment;
class EstabForce;
class ScenBaseForce;

// The quotient of two whole numbers as a fixed-point value: 0 for a zero
// denominator; numbers beyond the fixed-point range are halved together
// until they fit, and a denominator halved to 0 gives the largest whole.
CPodFloat RatioOf(std::int32_t numerator, std::int32_t denominator);

// A working copy of every value of one unit that the force data window
// shows: loaded from the unit, exchanged with the pages' controls,
// reconciled after an edit (values that depend on the edited one are
// rebuilt from the establishment) and, on the editable path, written back
// as a whole. The unit is never changed by loading or reconciling.
class ForceEditRecord
{
public:
    struct EquipmentEntry
    {
        EstabEquipment* item = nullptr;
        std::int32_t count = 0;
        friend bool operator==(const EquipmentEntry&, const EquipmentEntry&) = default;
    };
    struct AmmoEntry
    {
        EstabAmmo* ammo = nullptr;
        std::int32_t count = 0;
        friend bool operator==(const AmmoEntry&, const AmmoEntry&) = default;
    };

    static constexpr const char* kUnknown = "UNKNOWN";
    static constexpr std::int32_t kRatingCount = 8;
    static constexpr std::int32_t kCommanderRatingCount = 5;

    ForceEditRecord();
    ~ForceEditRecord();

    // Fills every value from the unit (its enemy picture's real-unit values
    // are 0) and keeps the unit; then works out the two derived values.
    void Load(ScenBaseForce* unit);
    // Saves the compared values, against which Reconcile finds edits.
    void Snapshot();
    // Rebuilds what depends on each compared value that was edited since the
    // snapshot; true when any was.
    bool Reconcile();
    // Writes the record into its unit (a real unit only).
    void Apply();

    ScenBaseForce* GetUnit() const { return m_unit.Get(); }
    EstabForce* GetEstab() const { return establishment.Get(); }

    // The current values, in the order of the pages' fields.
    std::string name;
    std::string secondName;
    CPtr<EstabForce> establishment;
    std::string commandName;
    std::int32_t deployment = 0;
    std::int32_t formation = 0;
    CPodFloat equipmentStrength;
    CPodFloat supplyFullness;
    std::int32_t personnel = 0;
    CPodFloat percentOfEstab;
    std::vector<EquipmentEntry> equipment;
    CPodFloat scaledRating;
    CPodFloat effectiveStaffQuality;
    CPodFloat staffQuality;
    CPodFloat staffCapacity;
    CPodFloat groupValue;
    CPodFloat basicsQuantity;
    CPodFloat fuelQuantity;
    std::int32_t bridgeCount = 0;
    std::vector<AmmoEntry> ammo;
    CPodFloat unitAmmoLevel;
    CPodFloat unitBasicsLevel;
    CPodFloat unitFuelLevel;
    CPodFloat depotAmmoLevel;
    CPodFloat depotBasicsLevel;
    CPodFloat depotFuelLevel;
    std::string unitHistory;
    std::int32_t status = 0;
    // Cohesion, freshness, morale, experience, training, fitness,
    // aggression, stubbornness: the order of the Summary page's controls.
    CPodFloat ratings[kRatingCount];
    std::string commanderName;
    std::int32_t commanderRank = -1;
    // Leadership, aggression, determination, efficiency, judgement.
    CPodFloat commanderRatings[kCommanderRatingCount];
    std::string biography;

    // Rebuilding steps, public for the tests of each.
    void RecomputeEquipmentStrength();
    void RecomputeSupplyFullness();
    void RebuildFromEstab();
    void RebuildSupplies(bool roundAmmoUp);
    // Sets each weapon's count to the largest count the ammunition list
    // holds of its ammunition; true when a count changed.
    bool RefreshWeaponAmmoLinks();

private:
    struct Saved
    {
        CPtr<EstabForce> establishment;
        std::vector<EquipmentEntry> equipment;
        CPodFloat percentOfEstab;
        CPodFloat basicsQuantity;
        CPodFloat fuelQuantity;
        std::int32_t bridgeCount = 0;
        std::vector<AmmoEntry> ammo;
        CPodFloat unitAmmoLevel;
        CPodFloat unitBasicsLevel;
        CPodFloat unitFuelLevel;
        CPodFloat depotAmmoLevel;
        CPodFloat depotBasicsLevel;
        CPodFloat depotFuelLevel;
    };

    Saved m_saved;
    CPtr<ScenBaseForce> m_unit;
};
