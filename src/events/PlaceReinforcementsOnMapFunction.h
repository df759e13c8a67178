#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class ScenRealForce;

// Places the units of an arriving group, walked in pre-order: each comes
// into play at the current minute with a look at its task ahead, lands at
// the centre (the head) or scattered around the unit above it, takes its
// arrival strength and landing losses, plans to hold where it lands and may
// be noticed by the enemy. Draws, per unit: the reassessment delay, the two
// scatter offsets below the head, the cohesion (airborne kinds), the
// strength (when bounds apply), the landing loss (when there is one) and
// the enemy's notice (airborne kinds).
class PlaceReinforcementsOnMapFunction final : public ForceGroupProcessFunction
{
public:
    struct Settings
    {
        FPPoint<std::int32_t> centre;
        std::int32_t kind = 1;
        CPodFloat minimumStrength;
        CPodFloat maximumStrength;
        std::int32_t scatterRadius = 0;
        CPodFloat dropLoss;
    };

    explicit PlaceReinforcementsOnMapFunction(const Settings& settings) : m_settings(settings) {}

    // Never stops the walk.
    bool operator()(const ScenForceNode*, ScenRealForce& unit, std::int32_t depth) override;

    // Scatter radius of a kind for the group's men and unit count.
    static std::int32_t ScatterRadius(std::int32_t kind, std::int32_t personnel, std::int32_t unitCount);
    // The offset along one axis below a unit at depth d: a draw over q =
    // radius / d, centred, then pushed a quarter of q away from 0.
    static std::int32_t DrawScatterOffset(std::int32_t q);

private:
    FPPoint<std::int32_t> DrawPosition(const ScenRealForce& unit, std::int32_t depth);
    void ApplyStrength(ScenRealForce& unit) const;

    Settings m_settings;
    // Where the last unit placed at each depth landed: the superior of the
    // next unit one level down.
    std::vector<FPPoint<std::int32_t>> m_placedAtDepth;
};
