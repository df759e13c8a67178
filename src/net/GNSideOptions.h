#pragma once

#include "pod/CPodStorable.h"

#include <cstdint>

// The choices for one side. Stored: reinforcementSchedule (int32), then
// supplySchedule (one byte).
class GNSideOptions final : public CPodStorable
{
public:
    static constexpr int kMinStoredSize = 5;

    void Serialize(CPodArchive& archive) override;

    // Index into the side's list of available reinforcement schedule kinds.
    std::int32_t reinforcementSchedule = 0;
    // 0 "Normal Supply", 1 "More Supply", 2 "Less Supply".
    std::int32_t supplySchedule = 0;
};
