#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"

#include <cstdint>

class CPodArchive;

// One delivery a unit received: where and when, the amount, the level it
// brought the unit to and its kind. Stored as point, date-time, int32,
// CPodFloat and the kind as one byte.
class ScenResupplyRecord final : public CPodStorable
{
public:
    // Point (8), date-time (4), int32 (4), CPodFloat (4), byte (1).
    static constexpr std::int64_t kMinStoredSize = 21;

    ScenResupplyRecord() = default;
    ScenResupplyRecord(const ScenResupplyRecord&) = default;
    ScenResupplyRecord& operator=(const ScenResupplyRecord&) = default;
    ~ScenResupplyRecord() = default;

    void Serialize(CPodArchive& archive) override;

    FPPoint<std::int32_t> location;
    FPDateTime time;
    std::int32_t amount = 0;
    CPodFloat level;
    std::int32_t kind = 0;

    friend bool operator==(const ScenResupplyRecord& a, const ScenResupplyRecord& b)
    {
        return a.location == b.location && a.time == b.time && a.amount == b.amount && a.level == b.level &&
               a.kind == b.kind;
    }
};
