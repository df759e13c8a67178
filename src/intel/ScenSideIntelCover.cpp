#include "intel/ScenSideIntelCover.h"

#include "events/CoverageKept.h"
#include "intel/ScenSideIntel.h"

#include <algorithm>
#include <cstring>

void ScenSideIntelCover::Hold(const void* force, bool enemy, const GridLoc& origin,
                              std::shared_ptr<const CoverageKept> kept)
{
    if (m_next == nullptr || kept == nullptr)
        return;
    m_held[Key(force, enemy)].push_back({origin, std::move(kept)});
    if (++m_heldCount >= kMostHeld)
        AddHeldTo(*m_next);
}

void ScenSideIntelCover::AddHeldTo(const ScenSideIntel& map)
{
    if (m_next != &map || m_held.empty())
        return;
    ScenSideIntel& next = *m_next;
    for (const auto& [key, spreads] : m_held)
        for (const Held& held : spreads)
            ForEachCoverageKeptRow(*held.kept, held.origin, next.GetWidth(), next.GetHeight(),
                                   [&next, enemy = key.second](int layer, std::int32_t index,
                                                               const std::uint16_t* amounts, std::int32_t count) {
                                       next.AddToRow((enemy ? ScenSideIntel::kEnemyAntiPersonnelCoverLayer
                                                            : ScenSideIntel::kOwnAntiPersonnelCoverLayer) +
                                                         layer,
                                                     index, amounts, count);
                                   });
    // The map's cover has been written to: the exchange puts the cover
    // together anew, and what is held from now on is added after.
    m_held.clear();
    m_heldCount = 0;
}

void ScenSideIntelCover::Replaced(const ScenSideIntel& map)
{
    if (&map == m_next) {
        // What was held was added to the map's old cells, which are gone.
        m_held.clear();
        m_heldCount = 0;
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
        m_heldCount = 0;
    }
    if (&map == m_current) {
        m_current = nullptr;
        m_summed = false;
    }
}

namespace
{
// Adds (or takes away) a stretch of amounts to exact sums and puts each sum,
// stopped at the largest value, in its cell; eight cells at a time as
// vectors of lanes, then the rest. A sum never falls below what was added
// to it, nor grows past what 32 bits hold.
template <bool kTakeAway>
void ScenSideIntelCoverAddRow(std::uint32_t* sums, std::uint16_t* cells, const std::uint16_t* amounts,
                              std::int32_t count)
{
    using Amounts = std::uint16_t __attribute__((vector_size(16)));
    using Sums = std::uint32_t __attribute__((vector_size(32)));
    constexpr std::int32_t kLanes = 8;
    const Sums top = {ScenSideIntel::kLargestValue, ScenSideIntel::kLargestValue, ScenSideIntel::kLargestValue,
                      ScenSideIntel::kLargestValue, ScenSideIntel::kLargestValue, ScenSideIntel::kLargestValue,
                      ScenSideIntel::kLargestValue, ScenSideIntel::kLargestValue};
    std::int32_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        Amounts amount;
        Sums sum;
        std::memcpy(&amount, amounts + k, sizeof amount);
        std::memcpy(&sum, sums + k, sizeof sum);
        if constexpr (kTakeAway)
            sum -= __builtin_convertvector(amount, Sums);
        else
            sum += __builtin_convertvector(amount, Sums);
        std::memcpy(sums + k, &sum, sizeof sum);
        const Amounts stopped = __builtin_convertvector(sum < top ? sum : top, Amounts);
        std::memcpy(cells + k, &stopped, sizeof stopped);
    }
    for (; k < count; ++k) {
        if constexpr (kTakeAway)
            sums[k] -= amounts[k];
        else
            sums[k] += amounts[k];
        cells[k] = static_cast<std::uint16_t>(std::min<std::uint32_t>(sums[k], ScenSideIntel::kLargestValue));
    }
}
} // namespace

void ScenSideIntelCover::AddSpread(ScenSideIntel& map, const Held& held, bool enemy, bool takeAway)
{
    const int firstLayer = enemy ? ScenSideIntel::kEnemyAntiPersonnelCoverLayer
                                 : ScenSideIntel::kOwnAntiPersonnelCoverLayer;
    const std::size_t firstSum = enemy ? 3 : 0;
    const auto cells = static_cast<std::size_t>(map.GetCellCount());
    ForEachCoverageKeptRow(*held.kept, held.origin, map.GetWidth(), map.GetHeight(),
                           [&](int layer, std::int32_t index, const std::uint16_t* amounts, std::int32_t count) {
                               std::uint32_t* sums =
                                   m_sums.Data() + (firstSum + static_cast<std::size_t>(layer)) * cells + index;
                               std::uint16_t* cells =
                                   map.LayerCells(firstLayer + layer) + index;
                               if (takeAway)
                                   ScenSideIntelCoverAddRow<true>(sums, cells, amounts, count);
                               else
                                   ScenSideIntelCoverAddRow<false>(sums, cells, amounts, count);
                               map.MarkRowWritten(firstLayer + layer, index, count);
                           });
}

void ScenSideIntelCover::AddAllHeld(ScenSideIntel& map)
{
    for (const auto& [key, spreads] : m_held)
        for (const Held& held : spreads)
            AddSpread(map, held, key.second, false);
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
    const bool fromSums = cover->m_summed && !current->m_coverWritten && cover->m_sums.Size() == kSumLayers * cells;
    std::swap(current, next);
    // The map filled during the minute, whose cover layers hold nothing,
    // becomes the current one.
    if (fromSums) {
        // It takes over the last minute's cover, and only what changed is
        // taken away and added.
        current->TakeCoverFrom(*next);
        for (auto& [key, spreads] : cover->m_held) {
            const auto before = cover->m_added.find(key);
            if (before != cover->m_added.end() && before->second == spreads) {
                cover->m_added.erase(before);
                continue;
            }
            if (before != cover->m_added.end()) {
                for (const Held& held : before->second)
                    cover->AddSpread(*current, held, key.second, true);
                cover->m_added.erase(before);
            }
            for (const Held& held : spreads)
                cover->AddSpread(*current, held, key.second, false);
        }
        for (const auto& [key, spreads] : cover->m_added)
            for (const Held& held : spreads)
                cover->AddSpread(*current, held, key.second, true);
    } else {
        cover->m_sums.Assign(kSumLayers * cells);
        cover->AddAllHeld(*current);
    }
    next->ClearCells();
    current->m_coverWritten = false;
    next->m_coverWritten = false;
    cover->m_current = current.get();
    cover->m_next = next.get();
    cover->m_added = std::move(cover->m_held);
    cover->m_held.clear();
    cover->m_heldCount = 0;
    cover->m_summed = true;
}
