#pragma once

// Units whose fire, armour and equipment the intelligence tests choose, so
// that what the influence maps and the coverage receive can be worked out
// by hand.

#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"

#include <algorithm>
#include <cstdint>

// The values both kinds of test unit answer with.
struct IntelTestValues
{
    ScenBaseForce::BandRow antiPersonnel{};
    ScenBaseForce::BandRow antiArmour{};
    std::int16_t bombard = 0;
    std::int16_t armour = 0;
    std::int32_t afvs = 0;
    std::int32_t otherVehicles = 0;
    std::int32_t heavyWeapons = 0;

    // The band of a range as the units read it: 100 m is band 1, 500 m band 3.
    static std::size_t BandOf(std::int32_t range)
    {
        return static_cast<std::size_t>(std::max(ScenBaseForce::GetRangeBand(range), 0));
    }
};

// Ratings whose mean makes ScaleByEfficiency(0.7, 1.2) exactly 1.0, so that
// a unit's values reach the maps unscaled.
template <class Force>
void IntelTestSetUnitEfficiency(Force& force)
{
    force.SetCohesion(CPodFloat(1));
    force.SetFatigue(CPodFloat());
    force.SetMorale(CPodFloat::FromRaw(1366));
    force.SetExperience(CPodFloat::FromRaw(1366));
    force.SetTraining(CPodFloat::FromRaw(1366));
}

class IntelTestPicture final : public ScenIntelEnemyForce
{
public:
    void GetAPerFirepowerTable(std::int32_t, BandRow& bands) const override { bands = values.antiPersonnel; }
    std::int16_t GetAPerFirepower(std::int32_t, std::int32_t range) const override
    {
        return values.antiPersonnel[IntelTestValues::BandOf(range)];
    }
    void GetAArmFirepowerTable(std::int32_t, BandRow& bands) const override { bands = values.antiArmour; }
    std::int16_t GetAArmFirepower(std::int32_t, std::int32_t range) const override
    {
        return values.antiArmour[IntelTestValues::BandOf(range)];
    }
    std::int16_t GetBombardFirepower(std::int32_t) const override { return values.bombard; }
    std::int16_t GetAFVArmour() const override { return values.armour; }
    std::int32_t GetAFVCount() const override { return values.afvs; }
    std::int32_t GetOtherVehicleCount() const override { return values.otherVehicles; }
    std::int32_t GetHeavyWeaponCount() const override { return values.heavyWeapons; }

    IntelTestValues values;
};

class IntelTestUnit final : public ScenRealForce
{
public:
    void GetAPerFirepowerTable(std::int32_t, BandRow& bands) const override { bands = values.antiPersonnel; }
    std::int16_t GetAPerFirepower(std::int32_t, std::int32_t range) const override
    {
        return values.antiPersonnel[IntelTestValues::BandOf(range)];
    }
    void GetAArmFirepowerTable(std::int32_t, BandRow& bands) const override { bands = values.antiArmour; }
    std::int16_t GetAArmFirepower(std::int32_t, std::int32_t range) const override
    {
        return values.antiArmour[IntelTestValues::BandOf(range)];
    }
    std::int16_t GetBombardFirepower(std::int32_t) const override { return values.bombard; }
    std::int16_t GetAFVArmour() const override { return values.armour; }

    IntelTestValues values;
};
