#pragma once

#include <vector>

#include "pod/CPodStorable.h"

#include <cstdint>

// The choices for one side. Stored: reinforcementSchedule (int32), then
// supplySchedule (one byte).
class ScenSide;

class GNSideOptions final : public CPodStorable
{
public:
    static constexpr int kMinStoredSize = 5;

    void Serialize(CPodArchive& archive) override;

    // The reinforcement schedule kinds the side offers, in the order the
    // set-up lists them: 0 historical, 1 standard, 2 favour this side and 3
    // favour the other (each when the side has a schedule of that kind), then
    // 4 no reinforcements (when a reinforcement of the side may be withheld).
    static std::vector<std::int32_t> AvailableReinforcementKinds(const ScenSide& side);
    // Takes the side's current choices. A current schedule kind the side
    // does not list keeps the index as it was.
    void ReadFromSide(const ScenSide& side);
    // Gives the side the chosen schedule kind and supply schedule; an index
    // outside the side's list leaves its reinforcements as they are.
    void ApplyToSide(ScenSide& side) const;

    // Index into the side's list of available reinforcement schedule kinds.
    std::int32_t reinforcementSchedule = 0;
    // 0 "Normal Supply", 1 "More Supply", 2 "Less Supply".
    std::int32_t supplySchedule = 0;
};
