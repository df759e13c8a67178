/*
 * Spreads one blast or bombardment over the forces listed for a square, using whole-number
 * rectangle areas and fixed-point shares. For each record the overlap of footprint and square
 * gives two shares: the one of the square scales the intensity, the one of the footprint scales
 * the men hit. Results are written back into the records, and losses are passed on to the unit in
 * the same pass.
 */
#include "events/ApplyBombardmentToArea.h"

#include "estab/EstabWeapon.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodFloat.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenForceInArea.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::int32_t kBombardmentLossCause = 2;
constexpr std::int64_t kBombardmentEffectPercent = 100;

std::int64_t BombardmentArea(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    // Each side stops at 0 before multiplying: rectangles that miss each other on both axes give
    // sides such as -3 and -4, whose product would pass for an overlap of 12.
    return std::max<std::int64_t>(0, right - left) * std::max<std::int64_t>(0, bottom - top);
}

// num / den as a fraction 0..1; 1 for an empty denominator (a footprint
// without extent lies wholly under the square it meets).
CPodFloat BombardmentShare(std::int64_t num, std::int64_t den)
{
    if (den <= 0)
        return CPodFloat(1);
    // Raw 4096 is 1, so 50 of 200 gives 1024, a quarter.
    return CPodFloat::FromRaw(static_cast<std::int32_t>(std::min<std::int64_t>(num, den) * 4096 / den));
}
} // namespace

void ApplyBombardmentToArea(std::vector<ScenForceInArea>& forces, const ScenBlastEffect& blast,
                            const FPRect<std::int32_t>& square, std::int32_t strength, std::int32_t rounds)
{
    const std::int64_t squareArea =
        BombardmentArea(square.GetLeft(), square.GetTop(), square.GetRight(), square.GetBottom());
    for (ScenForceInArea& record : forces) {
        ScenRealForce* unit = record.unit.Get();
        if (unit == nullptr)
            continue;
        const FPRect<std::int32_t>& footprint = record.footprint;
        const std::int64_t overlap = BombardmentArea(
            std::max(footprint.GetLeft(), square.GetLeft()), std::max(footprint.GetTop(), square.GetTop()),
            std::min(footprint.GetRight(), square.GetRight()), std::min(footprint.GetBottom(), square.GetBottom()));
        const std::int64_t footprintArea =
            BombardmentArea(footprint.GetLeft(), footprint.GetTop(), footprint.GetRight(), footprint.GetBottom());
        record.footprintFraction = BombardmentShare(overlap, footprintArea);
        record.areaFraction = BombardmentShare(overlap, squareArea);
        // Both shares must be set before this call, which takes the record; the men counted below
        // are read only after it.
        unit->FillStrikeExposure(record);

        // The cap keeps the fixed-point value within 32 bits: 500000 x 4096 is 2,048,000,000.
        const std::int64_t weight = std::clamp<std::int64_t>(std::int64_t{strength} * std::max(rounds, 0), 0, 500000);
        record.intensity = CPodFloat(static_cast<std::int32_t>(weight)) * record.areaFraction;

        // Men under the square, times the effect of the rounds in hundredths.
        const std::int64_t exposed = std::int64_t{record.exposedMen} + record.openTopOccupants;
        // Rounded down here and again below: 150 exposed at raw 1024 gives 37 men, and an effect
        // of 30 then costs 11.
        const std::int64_t under = exposed * record.footprintFraction.GetRaw() / 4096;
        const std::int64_t effect = std::clamp<std::int64_t>(
            std::int64_t{blast.effect.ToInt()} * std::max(rounds, 0), 0, kBombardmentEffectPercent);
        const std::int64_t casualties = under * effect / kBombardmentEffectPercent;
        record.casualties = static_cast<std::int32_t>(std::min<std::int64_t>(casualties, std::numeric_limits<std::int32_t>::max()));
        if (record.casualties > 0)
            unit->ApplyPersonnelLosses(record.casualties, kBombardmentLossCause);
    }
}
