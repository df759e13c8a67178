#pragma once

#include "intel/ScenForcePlacementLog.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// How far a filing of forces by place has read this thread's placement log,
// and whether what it filed still holds: the indexes that file a side's
// units or pictures by place catch up through it before each question.
class ScenForcePlacementReader
{
public:
    // Forces by placement key, each with its position in the filed list,
    // sorted.
    using ByKey = std::vector<std::pair<ScenForcePlacementLog::Key, std::int32_t>>;

    // The cells a filing keeps its forces in: square, of a side in metres,
    // keyed with the rows in the high half and the columns (offset to stay
    // positive) in the low, so that one row's cells are consecutive keys in
    // column order.
    static std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) noexcept
    {
        const std::int64_t quotient = value / divisor;
        return quotient * divisor > value ? quotient - 1 : quotient;
    }
    static std::int64_t CellKeyOf(std::int64_t row, std::int64_t column) noexcept
    {
        return row * (std::int64_t{1} << 32) + (column + (std::int64_t{1} << 31));
    }

    // The filing reads everything afresh at the next catch-up.
    void Invalidate() noexcept { m_valid = false; }

    // Files again, through refile(position), every position whose force the
    // log names since the last catch-up; refile returns false when the
    // position holds another force than the one filed. Everything is filed
    // afresh through rebuild() instead when the filing was invalidated, when
    // the list's length is not the filing's (sameLength false), when the
    // log is another than the one last read or has dropped changes not yet
    // read, or when a refile fails.
    template <class Refile, class Rebuild>
    void CatchUp(bool sameLength, const ByKey& byKey, Refile refile, Rebuild rebuild)
    {
        const ScenForcePlacementLog& log = ScenForcePlacementLog::ForThisThread();
        if (m_valid && (log.GetSerial() != m_serial || m_read < log.GetFirst() || !sameLength))
            m_valid = false;
        if (m_valid) {
            const std::uint64_t end = log.GetEnd();
            for (std::uint64_t at = m_read; at < end && m_valid; ++at) {
                const ScenForcePlacementLog::Key key = log.At(at);
                for (auto it = std::lower_bound(byKey.begin(), byKey.end(), std::pair{key, INT32_MIN});
                     it != byKey.end() && it->first == key && m_valid; ++it)
                    m_valid = refile(it->second);
            }
        }
        if (!m_valid) {
            m_valid = true;
            rebuild();
        }
        m_serial = log.GetSerial();
        m_read = log.GetEnd();
    }

private:
    bool m_valid = false;
    std::uint64_t m_serial = 0;
    std::uint64_t m_read = 0;
};
