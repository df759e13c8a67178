#pragma once

#include "net/GNSideOptions.h"
#include "pod/CPodFloat.h"
#include "pod/CPodVector.h"

#include <array>
#include <cstdint>
#include <string_view>

// The choices that change the scenario. Stored in another order than held:
// sides (int32 count, options), weather (one byte), ordersDelay (raw int32).
class ScenScenario;

class GNScenarioOptions final : public CPodStorable
{
public:
    static constexpr std::int32_t kHistoricalWeather = 3;
    static constexpr std::int32_t kOrdersDelayLevels = 5;

    void Serialize(CPodArchive& archive) override;

    // Back to the defaults, with one default entry per side and the orders
    // delay the player last chose (LoadStoredOrdersDelay). The scenario's own
    // reset gives its side count here.
    void ResetForSides(std::int32_t sideCount);
    // The same, sized for the scenario's sides.
    void ResetForScenario(const ScenScenario& scenario);
    // The options the scenario holds now.
    void ReadFromScenario(const ScenScenario& scenario);
    // Writes the options into the scenario: each side's entry to its side
    // (sides beyond the entries keep theirs), then weather and orders delay.
    void ApplyToScenario(ScenScenario& scenario) const;

    // The level (0..4) whose value is nearest; on equal distance the lower.
    static std::int32_t OrdersDelayLevel(CPodFloat value);
    // The value and name of a level; levels outside 0..4 are taken as the nearest end.
    static CPodFloat OrdersDelayValue(std::int32_t level);
    static std::string_view OrdersDelayName(std::int32_t level);

    // 0 better, 1 worse, 2 seasonal, 3 historical weather.
    std::int32_t weather = kHistoricalWeather;
    // The factor by which orders are delayed.
    CPodFloat ordersDelay;
    CPodVector<GNSideOptions> sides;
};

// The orders delay chosen for a new game is kept in the profile, section
// "Scenario Settings", key "Orders Delay", as a whole percentage.
void StoreOrdersDelay(const GNScenarioOptions& options);
// Takes the stored percentage as the options' orders delay. No key, -1, or a
// value outside 0..400 leaves the options as they are.
void LoadStoredOrdersDelay(GNScenarioOptions& options);
