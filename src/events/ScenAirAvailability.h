#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"

#include <array>
#include <cstdint>

class CPodArchive;

// The air support a side has on one battle day: one record per aircraft type.
// Stored inside its side's record.
class ScenAirAvailability final : public CPodStorable
{
public:
    static constexpr int kAircraftTypeCount = 3;
    static constexpr int kCountFields = 5;
    static constexpr int kFactorFields = 4;
    static constexpr int kUsedFields = 4;
    static constexpr std::int64_t kMinStoredSize =
        kAircraftTypeCount * (kCountFields + kFactorFields + kUsedFields) * 4;

    // One aircraft type's day: counts (the fourth the close-air-support
    // sorties, the fifth the strike sorties), factors, and used counters (the
    // third and fourth the strikes taken from the first and second pool).
    struct TypeRecord
    {
        std::array<std::int32_t, kCountFields> counts{};
        std::array<CPodFloat, kFactorFields> factors{CPodFloat(1), CPodFloat(1), CPodFloat(1), CPodFloat(1)};
        std::array<std::int32_t, kUsedFields> used{};

        friend bool operator==(const TypeRecord&, const TypeRecord&) = default;
    };

    ScenAirAvailability() = default;
    ScenAirAvailability(const ScenAirAvailability&) = default;
    ScenAirAvailability& operator=(const ScenAirAvailability&) = default;
    ~ScenAirAvailability() = default;

    void Serialize(CPodArchive& archive) override;

    friend bool operator==(const ScenAirAvailability& a, const ScenAirAvailability& b) { return a.types == b.types; }

    std::array<TypeRecord, kAircraftTypeCount> types{};
};
