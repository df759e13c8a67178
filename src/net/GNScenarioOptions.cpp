/*
 * Moves the scenario's choices between an archive, the scenario itself and the player's profile. A
 * new set-up starts from the defaults plus the orders delay stored in the profile, while
 * ReadFromScenario takes what the scenario already holds and ApplyToScenario writes the choices
 * back. The orders delay is a fixed-point value; the level functions map it to and from five named
 * steps.
 */
#include "net/GNScenarioOptions.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"
#include "platform/FPSettingsStore.h"
#include "pod/CPodArchive.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <cstdlib>

namespace
{
struct GNOrdersDelayLevel {
    std::int32_t raw;
    std::string_view name;
};

// The index is the level, so the order matters: it must stay in step with the names and with the
// ends used by the clamp.
constexpr std::array<GNOrdersDelayLevel, GNScenarioOptions::kOrdersDelayLevels> kGNOrdersDelayLevels = {{
    {0, "None"},
    {1024, "Partial"},
    {2048, "Regular"},
    {3072, "Realistic"},
    {4096, "Painfully Realistic"},
}};

constexpr std::string_view kGNOrdersDelaySection = "Scenario Settings";
constexpr std::string_view kGNOrdersDelayKey = "Orders Delay";
constexpr std::int32_t kGNNoStoredOrdersDelay = -1;
// The raw limit expressed as a percentage, so the profile cannot bring in a delay above the one
// Serialize accepts.
constexpr std::int32_t kGNMaxStoredOrdersDelayPercent = GNSetupLimits::kMaxOrdersDelayRaw * 100 / CPodFloat::kOne;

std::int32_t GNClampOrdersDelayLevel(std::int32_t level)
{
    // Keeps table lookups in bounds: level -1 becomes 0 and level 7 becomes 4.
    return std::clamp(level, 0, GNScenarioOptions::kOrdersDelayLevels - 1);
}
} // namespace

void GNScenarioOptions::Serialize(CPodArchive& archive)
{
    NetFieldLimits::SerializeVector(archive, sides, GNSetupLimits::kMaxSides);
    archive.SerializeIntAsByte(weather);
    archive.SerializeFloat(ordersDelay);
    // The checks follow the reads and concern loaded values only; storing writes the fields as
    // they stand.
    if (archive.IsLoading()) {
        NetFieldLimits::CheckRange(weather, 0, GNSetupLimits::kMaxWeather);
        NetFieldLimits::CheckRange(ordersDelay.GetRaw(), 0, GNSetupLimits::kMaxOrdersDelayRaw);
    }
}

void GNScenarioOptions::ResetForSides(std::int32_t sideCount)
{
    *this = GNScenarioOptions();
    // The assignment above dropped the old entries, so this adds default ones only. A negative
    // count is raised to 0 first, because the cast would turn it into a huge size.
    sides.resize(static_cast<std::size_t>(std::max(sideCount, 0)));
    // Must come after the assignment, which would otherwise overwrite the stored delay with the
    // default.
    LoadStoredOrdersDelay(*this);
}

std::int32_t GNScenarioOptions::OrdersDelayLevel(CPodFloat value)
{
    std::int32_t best = 0;
    // A negative distance means that nothing has been compared yet, so level 0 is taken first
    // whatever its distance.
    std::int64_t bestDistance = -1;
    for (std::int32_t level = 0; level < kOrdersDelayLevels; ++level) {
        const std::int64_t distance =
            std::abs(std::int64_t{value.GetRaw()} - kGNOrdersDelayLevels[static_cast<std::size_t>(level)].raw);
        // The strict comparison keeps the lower level on a tie: raw 1536 is 512 away from both
        // 1024 and 2048, so level 1 stays.
        if (bestDistance < 0 || distance < bestDistance) {
            best = level;
            bestDistance = distance;
        }
    }
    return best;
}

CPodFloat GNScenarioOptions::OrdersDelayValue(std::int32_t level)
{
    return CPodFloat::FromRaw(kGNOrdersDelayLevels[static_cast<std::size_t>(GNClampOrdersDelayLevel(level))].raw);
}

std::string_view GNScenarioOptions::OrdersDelayName(std::int32_t level)
{
    return kGNOrdersDelayLevels[static_cast<std::size_t>(GNClampOrdersDelayLevel(level))].name;
}

void StoreOrdersDelay(const GNScenarioOptions& options)
{
    // value * 100 + 0.5, truncated, worked in fixed point.
    const std::int64_t scaled = std::int64_t{options.ordersDelay.GetRaw()} * 100 + CPodFloat::kOne / 2;
    // The added half makes the truncation round to the nearest percent: 25.6 becomes 26.1 and is
    // stored as 26. The product is 64-bit so that a large raw value times 100 does not overflow.
    const auto percent = static_cast<std::int32_t>(scaled / CPodFloat::kOne);
    FPSettingsStore::Get().PutInt(kGNOrdersDelaySection, kGNOrdersDelayKey, percent);
}

void LoadStoredOrdersDelay(GNScenarioOptions& options)
{
    // A missing key is given the same value as a stored -1, so one test below covers both.
    const std::int32_t percent =
        FPSettingsStore::Get().GetInt(kGNOrdersDelaySection, kGNOrdersDelayKey).value_or(kGNNoStoredOrdersDelay);
    // The profile is edited by hand as well: a value no game could use is ignored.
    if (percent == kGNNoStoredOrdersDelay || percent < 0 || percent > kGNMaxStoredOrdersDelayPercent)
        return;
    // Reached for 0 as well: a stored zero is a real choice and replaces the options' delay.
    options.ordersDelay = CPodFloat::FromRatio(percent, 100);
}

void GNScenarioOptions::ResetForScenario(const ScenScenario& scenario)
{
    ResetForSides(scenario.GetSideCount());
}

void GNScenarioOptions::ReadFromScenario(const ScenScenario& scenario)
{
    weather = scenario.GetWeatherOption();
    ordersDelay = scenario.GetOrdersDelay();
    // Sized to the scenario before the loop, so each index written below exists; a side that comes
    // back null leaves its entry as it was.
    sides.resize(static_cast<std::size_t>(std::max(scenario.GetSideCount(), 0)));
    for (std::int32_t i = 0; i < scenario.GetSideCount(); ++i)
        if (const ScenSide* side = scenario.GetSide(i))
            sides[static_cast<std::size_t>(i)].ReadFromSide(*side);
}

void GNScenarioOptions::ApplyToScenario(ScenScenario& scenario) const
{
    // Stops at the shorter of the two lists: with three entries and two sides, only entries 0 and
    // 1 are applied.
    for (std::size_t i = 0; i < sides.size() && static_cast<std::int32_t>(i) < scenario.GetSideCount(); ++i)
        if (ScenSide* side = scenario.GetSide(static_cast<std::int32_t>(i)))
            sides[i].ApplyToSide(*side);
    scenario.SetWeatherOption(weather);
    scenario.SetOrdersDelay(ordersDelay);
}
