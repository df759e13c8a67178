#include "intel/ScenSideIntelCover.h"

#include "events/CoverageKept.h"
#include "intel/ScenSideIntel.h"
#include "intel/ScenSideIntelLanes.h"

#include <algorithm>
#include <cstring>
#include <functional>

void ScenSideIntelCover::Hold(const void* force, bool enemy, const GridLoc& origin,
                              std::shared_ptr<const CoverageKept> kept)
{
    if (m_next == nullptr || kept == nullptr)
        return;
    m_held.push_back({Key(force, enemy), static_cast<std::uint32_t>(m_held.size()), origin, std::move(kept)});
    if (m_held.size() >= kMostHeld)
        AddHeldTo(*m_next);
}

void ScenSideIntelCover::AddHeldTo(const ScenSideIntel& map)
{
    if (m_next != &map || m_held.empty())
        return;
    ScenSideIntel& next = *m_next;
    for (const Held& held : m_held)
        ForEachCoverageKeptRow(*held.kept, held.origin, next.GetWidth(), next.GetHeight(),
                               [&next, enemy = held.key.second](int layer, std::int32_t index,
                                                                const auto* amounts, std::int32_t count) {
                                   next.AddToRow((enemy ? ScenSideIntel::kEnemyAntiPersonnelCoverLayer
                                                        : ScenSideIntel::kOwnAntiPersonnelCoverLayer) +
                                                     layer,
                                                 index, amounts, count);
                               });
    // The map's cover has been written to: the exchange puts the cover
    // together anew, and what is held from now on is added after.
    m_held.clear();
}

void ScenSideIntelCover::Replaced(const ScenSideIntel& map)
{
    if (&map == m_next) {
        // What was held was added to the map's old cells, which are gone.
        m_held.clear();
    }
    if (&map == m_current)
        m_summed = false;
}

void ScenSideIntelCover::Forget(const ScenSideIntel& map) noexcept
{
    if (&map == m_next) {
        m_next = nullptr;
        m_holding = false;
        m_held.clear();
    }
    if (&map == m_current) {
        m_current = nullptr;
        m_summed = false;
    }
}

bool ScenSideIntelCover::KeyLess(const Key& a, const Key& b) noexcept
{
    if (a.first != b.first)
        return std::less<const void*>()(a.first, b.first);
    return a.second < b.second;
}

void ScenSideIntelCover::SortByUnit(HeldSpreads& spreads)
{
    std::sort(spreads.begin(), spreads.end(), [](const Held& a, const Held& b) {
        if (a.key != b.key)
            return KeyLess(a.key, b.key);
        return a.order < b.order;
    });
}

namespace
{
// One cell whose exact sum may lie at or past the largest value: its sum
// taken from the kept overflow when the cell stopped there, else from the
// cell itself, and put back the same way.
template <bool kTakeAway>
void ScenSideIntelCoverAddCell(ScenSideIntelCover::Overflow& overflow, std::uint64_t key, std::uint16_t& cell,
                               std::uint16_t amount)
{
    std::uint32_t sum = cell;
    const auto found = cell == ScenSideIntel::kLargestValue ? overflow.find(key) : overflow.end();
    if (found != overflow.end())
        sum = found->second;
    if constexpr (kTakeAway)
        sum -= amount;
    else
        sum += amount;
    if (sum < ScenSideIntel::kLargestValue) {
        cell = static_cast<std::uint16_t>(sum);
        if (found != overflow.end())
            overflow.erase(found);
        return;
    }
    cell = ScenSideIntel::kLargestValue;
    if (found != overflow.end())
        found->second = sum;
    else
        overflow.emplace(key, sum);
}

// Adds (or takes away) a stretch of amounts to the exact sums of cells,
// eight cells at a time as vectors of lanes where none of them is at or
// reaches the largest value, one by one otherwise. A sum never falls below
// what was added to it, nor grows past what 32 bits hold.
template <bool kTakeAway, class Amount>
void ScenSideIntelCoverAddRow(ScenSideIntelCover::Overflow& overflow, std::uint64_t firstKey, std::uint16_t* cells,
                              const Amount* amounts, std::int32_t count)
{
    using Lanes = ScenSideIntelLanes;
    constexpr std::int32_t kLanes = 8;
    constexpr Lanes top = {ScenSideIntel::kLargestValue, ScenSideIntel::kLargestValue,
                           ScenSideIntel::kLargestValue, ScenSideIntel::kLargestValue,
                           ScenSideIntel::kLargestValue, ScenSideIntel::kLargestValue,
                           ScenSideIntel::kLargestValue, ScenSideIntel::kLargestValue};
    std::int32_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        const Lanes value = ScenSideIntelLoadLanes(cells + k);
        const Lanes amount = ScenSideIntelLoadLanes(amounts + k);
        Lanes sum;
        Lanes uncertain;
        if constexpr (kTakeAway) {
            sum = value - amount;
            uncertain = reinterpret_cast<Lanes>(value == top);
        } else {
            // A lane that wrapped or reached the top (a cell at the top
            // does either) needs its exact sum.
            sum = value + amount;
            uncertain = reinterpret_cast<Lanes>(sum < value) | reinterpret_cast<Lanes>(sum == top);
        }
        std::uint64_t halves[2];
        std::memcpy(halves, &uncertain, sizeof halves);
        if ((halves[0] | halves[1]) == 0) {
            std::memcpy(cells + k, &sum, sizeof sum);
            continue;
        }
        for (std::int32_t lane = k; lane < k + kLanes; ++lane)
            ScenSideIntelCoverAddCell<kTakeAway>(overflow, firstKey + static_cast<std::uint64_t>(lane), cells[lane],
                                                 amounts[lane]);
    }
    for (; k < count; ++k)
        ScenSideIntelCoverAddCell<kTakeAway>(overflow, firstKey + static_cast<std::uint64_t>(k), cells[k], amounts[k]);
}
} // namespace

void ScenSideIntelCover::AddSpread(ScenSideIntel& map, const Held& held, bool enemy, bool takeAway)
{
    const int firstLayer = enemy ? ScenSideIntel::kEnemyAntiPersonnelCoverLayer
                                 : ScenSideIntel::kOwnAntiPersonnelCoverLayer;
    const std::size_t firstSum = enemy ? 3 : 0;
    const auto cellCount = static_cast<std::uint64_t>(map.GetCellCount());
    ForEachCoverageKeptRow(*held.kept, held.origin, map.GetWidth(), map.GetHeight(),
                           [&](int layer, std::int32_t index, const auto* amounts, std::int32_t count) {
                               const std::uint64_t firstKey =
                                   (firstSum + static_cast<std::uint64_t>(layer)) * cellCount +
                                   static_cast<std::uint64_t>(index);
                               std::uint16_t* cells =
                                   map.LayerCells(firstLayer + layer) + index;
                               if (takeAway)
                                   ScenSideIntelCoverAddRow<true>(m_overflow, firstKey, cells, amounts, count);
                               else
                                   ScenSideIntelCoverAddRow<false>(m_overflow, firstKey, cells, amounts, count);
                               map.MarkRowWritten(firstLayer + layer, index, count);
                           });
}

void ScenSideIntelCover::AddAllHeld(ScenSideIntel& map)
{
    for (const Held& held : m_held)
        AddSpread(map, held, held.key.second, false);
}

void ScenSideIntelCover::Exchange(std::unique_ptr<ScenSideIntel>& current, std::unique_ptr<ScenSideIntel>& next)
{
    ScenSideIntelCover* cover = current->m_cover.get();
    const bool shared = cover != nullptr && next->m_cover.get() == cover && cover->m_current == current.get() &&
                        cover->m_next == next.get();
    const bool sameGrid =
        current->GetWidth() == next->GetWidth() && current->GetHeight() == next->GetHeight();
    // Held spreads are turned into the new cover only when nothing else wrote
    // to the next map's cover during the minute.
    if (!shared || !cover->m_holding || !sameGrid || next->m_coverWritten) {
        if (shared)
            cover->AddHeldTo(*next);
        std::swap(current, next);
        next->ClearCells();
        current->m_coverWritten = false;
        next->m_coverWritten = false;
        if (shared) {
            cover->m_current = current.get();
            cover->m_next = next.get();
            cover->m_added.clear();
            cover->m_summed = false;
            cover->m_holding = true;
        }
        return;
    }
    const auto cells = static_cast<std::size_t>(current->GetCellCount());
    const bool fromSums = cover->m_summed && !current->m_coverWritten && cover->m_summedCells == cells;
    std::swap(current, next);
    // The map filled during the minute, whose cover layers hold nothing,
    // becomes the current one.
    // Both lists by unit: the last minute's was sorted at its step.
    SortByUnit(cover->m_held);
    if (fromSums) {
        // It takes over the last minute's cover, and only what changed is
        // taken away and added: each unit's spreads are paired with its
        // spreads of the minute before.
        current->TakeCoverFrom(*next);
        const HeldSpreads& now = cover->m_held;
        const HeldSpreads& before = cover->m_added;
        const auto unitEnd = [](const HeldSpreads& spreads, std::size_t first) {
            std::size_t end = first + 1;
            while (end < spreads.size() && spreads[end].key == spreads[first].key)
                ++end;
            return end;
        };
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < now.size() || j < before.size()) {
            const bool takeOld = i == now.size() || (j < before.size() && KeyLess(before[j].key, now[i].key));
            const bool addNew = j == before.size() || (i < now.size() && KeyLess(now[i].key, before[j].key));
            const std::size_t nowEnd = takeOld ? i : unitEnd(now, i);
            const std::size_t beforeEnd = addNew ? j : unitEnd(before, j);
            const bool same = nowEnd - i == beforeEnd - j &&
                              std::equal(now.begin() + static_cast<std::ptrdiff_t>(i),
                                         now.begin() + static_cast<std::ptrdiff_t>(nowEnd),
                                         before.begin() + static_cast<std::ptrdiff_t>(j),
                                         [](const Held& a, const Held& b) { return a.SameAs(b); });
            if (!same) {
                for (std::size_t k = j; k < beforeEnd; ++k)
                    cover->AddSpread(*current, before[k], before[k].key.second, true);
                for (std::size_t k = i; k < nowEnd; ++k)
                    cover->AddSpread(*current, now[k], now[k].key.second, false);
            }
            i = nowEnd;
            j = beforeEnd;
        }
    } else {
        cover->m_overflow.clear();
        cover->m_summedCells = cells;
        cover->AddAllHeld(*current);
    }
    next->ClearCells();
    current->m_coverWritten = false;
    next->m_coverWritten = false;
    cover->m_current = current.get();
    cover->m_next = next.get();
    // The lists trade places, so that both keep their room.
    std::swap(cover->m_added, cover->m_held);
    cover->m_held.clear();
    cover->m_summed = true;
}
