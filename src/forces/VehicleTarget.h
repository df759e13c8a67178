#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"

#include <array>
#include <cstdint>

class EstabVehicle;
class EstabWeapon;
class ScenRealForce;

// One vehicle of a target unit that fire can be aimed at, while a fire
// computation runs; never stored. Scores 0 to 3 are the fire code's; score 4
// is the combined score the target list ranks by.
class VehicleTarget
{
public:
    static constexpr std::int32_t kScoreCount = 5;
    static constexpr std::int32_t kCombinedScore = 4;
    // A tank taken out weighs more than any other vehicle.
    static constexpr std::int32_t kTankWeight = 6;
    static constexpr std::int32_t kOtherWeight = 1;

    VehicleTarget() = default;
    explicit VehicleTarget(EstabVehicle* vehicle) : vehicle(vehicle) {}

    CPodPtr<EstabVehicle> vehicle;
    bool taken = false;
    std::int32_t weight = 0;
    std::array<CPodFloat, kScoreCount> scores{};
    // The unit that took the vehicle; not owned.
    ScenRealForce* takenBy = nullptr;
    // The weapon that knocked it out and the loss cause booked with it (6
    // for a hand-held anti-tank weapon, else 1); set by RecordKill only.
    const EstabWeapon* killer = nullptr;
    std::int32_t cause = 0;
};
