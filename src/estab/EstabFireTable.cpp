/*
 * Computes accuracy, penetration, fire value and useful ranges from one weapon table of rates and
 * range points. Lookups walk the points from the first and stop at the first one at or beyond the
 * range, so the points must be entered in rising order of range; unused points at range 0 after
 * them are passed over. GetFireValue builds on the rate, accuracy and penetration lookups and
 * picks a formula by kind of fire. Results depend on rounding at each step, so regrouping the
 * arithmetic changes them.
 */
#include "estab/EstabFireTable.h"

#include "estab/EstabAmmo.h"
#include "foundation/FPMath.h"
#include "pod/CPodArchive.h"

#include <algorithm>

namespace
{
// Indexed by EstabFireTableKind, so the order must follow that enum.
constexpr std::array<const char*, kEstabFireTableCount> kKindNames = {
    "Anti Aircraft", "Anti Armour", "Anti Personnel", "Bombard", "Smoke",
};

// a - b as 32-bit arithmetic gives it, without signed overflow.
constexpr std::int32_t Difference(std::int32_t a, std::int64_t b)
{
    return CPodFloat::Wrap(std::int64_t{a} - b);
}

// v_p moved toward v_j by the fraction of the way from r_p to r_j that range
// has gone. Reached only with r_p < range < r_j, so the divisor is positive.
CPodFloat Interpolate(std::int32_t range, std::int32_t previousRange, CPodFloat previousValue,
                      std::int32_t nextRange, CPodFloat nextValue)
{
    const CPodFloat fraction =
        CPodFloat(Difference(range, previousRange)) / CPodFloat(Difference(nextRange, previousRange));
    // The size of the step is taken without sign and the branch below picks the direction. From
    // 0.8 at 400 to 0.4 at 800, range 500 gives a fraction of 0.25 and a step of 0.1, hence 0.7.
    const CPodFloat difference = abs(nextValue - previousValue);
    if (previousValue >= nextValue)
        return previousValue - difference * fraction;
    return previousValue + difference * fraction;
}
} // namespace

const char* GetFireTableKindName(std::int32_t kind)
{
    if (kind < 0 || kind >= kEstabFireTableCount)
        return "";
    return kKindNames[static_cast<std::size_t>(kind)];
}

void EstabFireTable::Serialize(CPodArchive& archive)
{
    archive.SerializeIntAsByte(m_kind);
    archive.SerializeStorable(m_ammunition);
    archive.SerializeInt32(m_standardLoad);
    archive.SerializeInt32(m_minRange);
    for (CPodFloat& rate : m_rates)
        archive.SerializeFloat(rate);
    archive.SerializeInt32(m_burstRadius);
    archive.SerializeFloat(m_shellWeight);
    for (EstabRangePoint& point : m_points) {
        archive.SerializeInt32(point.range);
        archive.SerializeFloat(point.accuracy);
        archive.SerializeFloat(point.penetration);
    }
    // The byte is zero-extended on loading, so a loaded kind cannot be negative and the upper
    // bound is enough.
    if (archive.IsLoading() && m_kind >= kEstabFireTableCount)
        archive.SetFailed();
}

EstabAmmo* EstabFireTable::GetAmmo() const
{
    return m_ammunition.Get();
}

void EstabFireTable::SetAmmo(EstabAmmo* ammo)
{
    m_ammunition.SetObject(ammo);
}

bool EstabFireTable::UsesAmmo(const EstabAmmo* ammo) const noexcept
{
    return m_ammunition == ammo;
}

CPodFloat EstabFireTable::GetRate(std::int32_t mode) const noexcept
{
    if (mode < 0 || mode >= kRateModeCount)
        return CPodFloat();
    return m_rates[static_cast<std::size_t>(mode)];
}

void EstabFireTable::SetRate(std::int32_t mode, CPodFloat rate) noexcept
{
    if (mode >= 0 && mode < kRateModeCount)
        m_rates[static_cast<std::size_t>(mode)] = rate;
}

void EstabFireTable::SetPoint(std::int32_t index, const EstabRangePoint& point) noexcept
{
    if (index >= 0 && index < kPointCount)
        m_points[static_cast<std::size_t>(index)] = point;
}

CPodFloat EstabFireTable::GetRateOfFire(std::int32_t mode) const noexcept
{
    const CPodFloat rate = GetRate(mode);
    // A mode outside 0..2 reads as 0 from GetRate and so takes the normal rate as well; if that is
    // 0 too, the result stays 0.
    return rate == CPodFloat() ? m_rates[1] : rate;
}

CPodFloat EstabFireTable::GetValueAt(std::int32_t range, Column column) const noexcept
{
    // A minimum range of 99 or less has no effect here, whereas GetAccuracyWithFade respects any
    // minimum.
    if (range < m_minRange && m_minRange > 99)
        return CPodFloat();
    for (std::size_t j = 0; j < m_points.size(); ++j) {
        const EstabRangePoint& point = m_points[j];
        if (point.range == range)
            return Value(point, column);
        if (range < point.range) {
            // Nearer than the first point there is nothing to interpolate from, so the first
            // point's value holds all the way in.
            if (j == 0)
                return Value(point, column);
            const EstabRangePoint& previous = m_points[j - 1];
            return Interpolate(range, previous.range, Value(previous, column), point.range, Value(point, column));
        }
    }
    return CPodFloat();
}

CPodFloat EstabFireTable::GetAccuracyAt(std::int32_t range) const noexcept
{
    return GetValueAt(range, Column::Accuracy);
}

CPodFloat EstabFireTable::GetPenetrationAt(std::int32_t range) const noexcept
{
    return GetValueAt(range, Column::Penetration);
}

CPodFloat EstabFireTable::GetAccuracyWithFade(std::int32_t range) const noexcept
{
    if (range < m_minRange)
        return CPodFloat();
    // The minimum range stands as a point of full accuracy before the first.
    std::int32_t previousRange = m_minRange;
    CPodFloat previousValue = CPodFloat(1);
    for (const EstabRangePoint& point : m_points) {
        if (point.range == range)
            return point.accuracy;
        if (range < point.range)
            return Interpolate(range, previousRange, previousValue, point.range, point.accuracy);
        previousRange = point.range;
        previousValue = point.accuracy;
    }
    // Beyond the last point the accuracy jumps to nearly twice the last value and
    // falls back to it at twice the last range, then drops to 0. This is the
    // game's rule as its bombardment results depend on it: not a sign slip.
    const EstabRangePoint& last = m_points.back();
    // Doubled in 64 bits, since twice a large stored range would overflow an int32.
    const std::int64_t twiceLast = std::int64_t{last.range} * 2;
    if (last.range < range && range < twiceLast) {
        // The fraction is negative, from near -1 down to 0 in size, so subtracting it adds
        // accuracy. With a last point of 0.5 at 1000, range 1500 gives -0.5 and a result of 0.75.
        const CPodFloat beyond = CPodFloat(Difference(range, twiceLast)) / CPodFloat(last.range);
        return last.accuracy - last.accuracy * beyond;
    }
    return CPodFloat();
}

std::int32_t EstabFireTable::GetMaxRange() const noexcept
{
    std::int32_t maxRange = 0;
    // Looks at all points rather than the last one, because unused points hold range 0 and points
    // without accuracy do not count.
    for (const EstabRangePoint& point : m_points)
        if (point.accuracy > CPodFloat() && point.range > maxRange)
            maxRange = point.range;
    return maxRange;
}

CPodFloat EstabFireTable::GetPenetrationFactor(CPodFloat penetration, CPodFloat armour) noexcept
{
    // Penetration 40 against armour 80 gives 5 and returns 0.5; the clamp keeps the result from
    // falling below 0.1 or rising above 1.
    CPodFloat factor = (penetration / armour) * 10;
    Clamp(CPodFloat(1), factor, CPodFloat(10));
    return factor / 10;
}

CPodFloat EstabFireTable::GetBombardValue(CPodFloat rate) const noexcept
{
    // The rate is multiplied by the radius twice, so doubling the burst radius gives four times
    // the value.
    return ((rate * m_burstRadius) * m_burstRadius) * kBombardAreaConstant;
}

CPodFloat EstabFireTable::GetFireValue(std::int32_t kind, std::int32_t range, std::int32_t mode,
                                       std::int32_t weaponType, std::int32_t muzzleVelocity) const
{
    // Beyond the last point with any accuracy no kind of fire counts, not even smoke or
    // bombardment, whose formulas do not use accuracy.
    if (range > GetMaxRange())
        return CPodFloat();
    CPodFloat rate = GetRateOfFire(mode);
    const CPodFloat accuracy = GetAccuracyAt(range);
    switch (kind) {
    case kEstabTableAntiAircraft:
        return (rate * accuracy) * CPodFloatSqrt(m_shellWeight);
    case kEstabTableAntiArmour: {
        const CPodFloat penetration = GetPenetrationAt(range);
        if (penetration <= CPodFloat())
            return CPodFloat();
        // Penetration 40 gives factor 5 and fraction 0.5, so a rate of 4 drops to 2 and the value
        // is 2 x accuracy x 5. A rate of 1 or less is left as it is.
        CPodFloat factor = (penetration / kReferenceArmour) * 10;
        Clamp(CPodFloat(1), factor, CPodFloat(10));
        const CPodFloat fraction = factor / 10;
        // Underpenetrating fire is slowed as well as weakened, but never below one round.
        if (rate > CPodFloat(1) && fraction < CPodFloat(1))
            rate = std::max(CPodFloat(1), rate * fraction);
        return (rate * accuracy) * factor;
    }
    case kEstabTableAntiPersonnel:
        switch (weaponType) {
        case kEstabWeaponSmallArm: {
            CPodFloat value = (rate * accuracy) * kSmallArmsFactor;
            // Slower rounds lose value in proportion: a muzzle velocity of 350 halves it. Faster
            // ones gain nothing.
            if (muzzleVelocity < kReferenceMuzzleVelocity)
                value = value * (CPodFloat(muzzleVelocity) / kReferenceMuzzleVelocity);
            return value;
        }
        case kEstabWeaponRPG:
        case kEstabWeaponMortar:
        case kEstabWeaponRocketLauncher:
            return GetBombardValue(rate);
        default:
            // Half the burst radius multiplies the fire, but never by less than 1: radius 6
            // triples it, radius 0 leaves it alone.
            return (rate * std::max(CPodFloat(1), CPodFloat(m_burstRadius) / 2)) * accuracy;
        }
    case kEstabTableBombard:
        return GetBombardValue(rate);
    case kEstabTableSmoke:
        return rate * m_shellWeight;
    default:
        return CPodFloat();
    }
}

std::int32_t EstabFireTable::GetEffectiveRange(Column column, CPodFloat threshold) const noexcept
{
    for (std::size_t j = 0; j < m_points.size(); ++j) {
        const CPodFloat value = Value(m_points[j], column);
        // Points with a value of 0 are skipped as unused rather than taken as a drop. The answer
        // is the last point before the drop, or the first point if that one is already too weak.
        if (value > CPodFloat() && value < threshold)
            return m_points[j == 0 ? 0 : j - 1].range;
    }
    return GetMaxRange();
}

std::int32_t EstabFireTable::GetPenetrationEffectiveRange(CPodFloat ratio, bool fixedThreshold) const noexcept
{
    CPodFloat best;
    for (const EstabRangePoint& point : m_points)
        best = std::max(best, point.penetration);
    // Without any penetration there is no effective range, so 0 is returned instead of the
    // fallback to the maximum range.
    if (best <= CPodFloat())
        return 0;
    // A ratio of 0 or less asks for the default of about a third.
    if (ratio <= CPodFloat())
        ratio = kDefaultEffectiveRangeRatio;
    const CPodFloat threshold = fixedThreshold ? CPodFloat(kFixedPenetrationThreshold) : best * ratio;
    return GetEffectiveRange(Column::Penetration, threshold);
}

std::int32_t EstabFireTable::GetAccuracyEffectiveRange(CPodFloat ratio) const noexcept
{
    CPodFloat best;
    for (const EstabRangePoint& point : m_points)
        best = std::max(best, point.accuracy);
    if (ratio <= CPodFloat())
        ratio = kDefaultEffectiveRangeRatio;
    return GetEffectiveRange(Column::Accuracy, best * ratio);
}

bool EstabFireTable::ScalePenetration(CPodFloat factor) noexcept
{
    bool changed = false;
    for (EstabRangePoint& point : m_points) {
        const CPodFloat scaled = point.penetration * factor;
        // Compared after rounding, so a factor too close to 1 to alter the stored value reports no
        // change.
        if (scaled != point.penetration) {
            point.penetration = scaled;
            changed = true;
        }
    }
    return changed;
}
