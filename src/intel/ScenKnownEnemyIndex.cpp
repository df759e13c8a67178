/*
 * Answers which known enemies lie near a place without walking the side's whole list. Each query
 * first calls Update, which catches up with the placement log or files everything afresh, then
 * gathers list positions from the grid cells a square touches, adds the positions that must be
 * read whatever the place, and puts them in list order. The grids may gather too much but must not
 * miss a picture; the exact test runs afterwards on the live pictures, here or in the caller.
 * Filing goes by position in the side's list, so a position means something only while that list
 * stays as it was filed.
 */
#include "intel/ScenKnownEnemyIndex.h"

#include "forces/ScenRealForce.h"
#include "intel/ScenForcePlacementLog.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace
{
using Cells = ScenForcePlacementReader;

// The length a test of "plainly farther than the distance" allows on
// either axis: the distance and its rounding (a fraction of a metre in a
// thousand).
std::int64_t PlainLimit(std::int64_t distance) noexcept
{
    // The slack errs towards "not plainly farther", so a picture close to the limit still gets the
    // look's own test. A distance of 500 gives 500 + 1 + 16 = 517, and 3000 gives 3000 + 11 + 16 =
    // 3027.
    return distance + distance / 256 + 16;
}

bool IsPlainlyFartherThan(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b, std::int64_t distance)
{
    // Widened before subtracting, because two 32-bit coordinates can differ by more than 32 bits
    // hold.
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    const std::int64_t limit = PlainLimit(distance);
    // One axis past the limit proves the distance is greater, and no root is needed. The converse
    // does not hold: with a limit of 3027, a point 3000 off on both axes passes as near although
    // it stands some 4240 away.
    return dx > limit || -dx > limit || dy > limit || -dy > limit;
}

} // namespace

bool ScenKnownEnemyIndex::IsLookedAt(ScenIntelEnemyForce* picture, const FPPoint<std::int32_t>& here,
                                     std::int32_t unitRadius, const std::vector<const ScenIntelEnemyForce*>& listed)
{
    if (picture == nullptr)
        return false;
    ScenRealForce* real = picture->GetRealForce();
    // The search needs the list sorted by the same pointer order, std::less. Testing the missing
    // real unit first also keeps the lines below free to use it.
    if (real == nullptr || std::binary_search(listed.begin(), listed.end(), picture, std::less<>()))
        return true;
    const std::int64_t reach = std::int64_t{unitRadius} + picture->GetRadius();
    // With a unit radius of 200 and a picture radius of 300 the reach is 500, so a believed place
    // up to PlainLimit(1000) = 1019 metres off on each axis is looked at.
    if (!IsPlainlyFartherThan(here, picture->GetLocation(), reach + kInSightDistance))
        return true;
    // A real unit off the map has no place to test, so the believed place alone has decided.
    if (!real->IsOnMap())
        return false;
    // The contact test comes first because asking for the visibility range may make the unit work
    // it out; a unit within contact distance is accepted without that.
    return !IsPlainlyFartherThan(here, real->GetLocation(), reach + kContactDistance) ||
           !IsPlainlyFartherThan(here, real->GetLocation(), reach + real->GetVisibilityRange());
}

void ScenKnownEnemyIndex::CollectLookedAt(const FPPoint<std::int32_t>& here, std::int32_t unitRadius,
                                          const std::vector<const ScenIntelEnemyForce*>& listed,
                                          std::vector<CPtr<ScenIntelEnemyForce>>& out)
{
    // Update must come before the list and the entries are read, since every position gathered
    // below indexes both.
    Update();
    const auto& known = m_side.GetKnownEnemies();
    std::vector<std::int32_t>& positions = m_scratch;
    positions.clear();
    // Reaches as wide as the widest the look's tests can take with any
    // picture filed now: what lies beyond both is passed over by the test.
    const std::int64_t reach = std::int64_t{unitRadius} + m_largestRadius;
    const std::int64_t believedReach = PlainLimit(reach + kInSightDistance);
    // PlainLimit grows with its argument, so the larger of the two distances bounds both
    // real-place tests of IsLookedAt. Units whose visibility is not yet known are missing from
    // that maximum and come in through m_always.
    const std::int64_t realReach = PlainLimit(reach + std::max(kContactDistance, m_largestVisibility));
    CollectWithin(m_believed, here, believedReach, positions);
    CollectWithin(m_real, here, realReach, positions);
    // The cells reach a good way past those squares (on a large map, into
    // other forces' country): what the filed places show to lie beyond both
    // is passed over before any picture or unit is read.
    KeepFiledWithin(positions, here, believedReach, realReach);
    // Added after the filter on purpose: a picture without a real unit has no cell filed, and
    // KeepFiledWithin would drop it. The same holds for the listed pictures added next.
    positions.insert(positions.end(), m_always.begin(), m_always.end());
    for (const ScenIntelEnemyForce* picture : listed) {
        if (picture == nullptr)
            continue;
        const std::int64_t key = ScenForcePlacementLog::KeyOf(*picture);
        // Pairs sort by key and then by position, so the smallest position finds the first entry
        // of this key, and the loop takes each further entry with the same key.
        for (auto it = std::lower_bound(m_byKey.begin(), m_byKey.end(), std::pair{key, INT32_MIN});
             it != m_byKey.end() && it->first == key; ++it)
            positions.push_back(it->second);
    }
    // A position can come from both grids, from m_always and from the listed pictures; this leaves
    // it once, so no picture is appended twice.
    PutInListOrder(positions);
    bool visibilityLearnt = false;
    for (const std::int32_t position : positions) {
        ScenIntelEnemyForce* picture = known[static_cast<std::size_t>(position)].Get();
        if (IsLookedAt(picture, here, unitRadius, listed))
            out.emplace_back(picture);
        visibilityLearnt = visibilityLearnt || m_entries[static_cast<std::size_t>(position)].always;
    }
    // The test may have worked out how far a real unit is seen: such a unit
    // leaves the pictures read at every look.
    if (visibilityLearnt)
        for (const std::int32_t position : std::vector<std::int32_t>(m_always))
            if (!File(position))
                m_reader.Invalidate();
}

void ScenKnownEnemyIndex::KeepFiledWithin(std::vector<std::int32_t>& positions, const FPPoint<std::int32_t>& here,
                                          std::int64_t believedReach, std::int64_t realReach) const
{
    // The reaches passed in have already been through PlainLimit, so this accepts exactly the
    // places that IsPlainlyFartherThan would not reject for the same distance.
    const auto within = [&here](const FPPoint<std::int32_t>& place, std::int64_t reach) {
        const std::int64_t dx = std::int64_t{place.x} - here.x;
        const std::int64_t dy = std::int64_t{place.y} - here.y;
        return dx <= reach && -dx <= reach && dy <= reach && -dy <= reach;
    };
    // Compacts in place: kept never runs ahead of i, so no position is overwritten before it is
    // read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::int32_t position = positions[i];
        const Entry& entry = m_entries[static_cast<std::size_t>(position)];
        if ((entry.believedCell != kNoCell && within(entry.believed, believedReach)) ||
            (entry.realCell != kNoCell && within(entry.real, realReach)))
            positions[kept++] = position;
    }
    positions.resize(kept);
}

std::int32_t ScenKnownEnemyIndex::GetDistanceToNearest(const FPPoint<std::int32_t>& point, std::int32_t maxRange)
{
    Update();
    const auto& known = m_side.GetKnownEnemies();
    std::vector<std::int32_t>& positions = m_scratch;
    positions.clear();
    // Every picture not farther than maxRange lies within maxRange on both
    // axes; pictures without a real unit have no believed cell filed.
    CollectWithin(m_believed, point, maxRange, positions);
    positions.insert(positions.end(), m_always.begin(), m_always.end());
    PutInListOrder(positions);
    // Starting at maxRange makes it the answer when nothing qualifies, so a caller cannot tell
    // "none" from "exactly at maxRange".
    std::int32_t best = maxRange;
    for (const std::int32_t position : positions) {
        const ScenIntelEnemyForce* picture = known[static_cast<std::size_t>(position)].Get();
        // Tested again on the live picture, since the cells reach beyond maxRange and also hold
        // pictures that are not on the map.
        if (picture == nullptr || !picture->IsOnMap() || picture->GetLocation().IsFartherThan(point, maxRange))
            continue;
        if (!picture->GetLocation().IsFartherThan(point, best))
            best = picture->GetLocation().DistanceTo(point);
    }
    return best;
}

// Adds to what the caller already holds in positions; list order and the absence of repeats cover
// the added part alone. A negative range counts as 0, which still reads the cell of the point.
void ScenKnownEnemyIndex::CollectPlacedNear(const FPPoint<std::int32_t>& point, std::int32_t range,
                                            std::vector<std::int32_t>& positions)
{
    Update();
    std::vector<std::int32_t>& found = m_scratch;
    found.clear();
    // As for the nearest picture: a place within range lies within range on
    // both axes, and pictures without a real unit are always read.
    CollectWithin(m_believed, point, std::max(range, 0), found);
    found.insert(found.end(), m_always.begin(), m_always.end());
    PutInListOrder(found);
    positions.insert(positions.end(), found.begin(), found.end());
}

void ScenKnownEnemyIndex::PutInListOrder(std::vector<std::int32_t>& positions)
{
    // A mark per list position, read back in order: what sorting the
    // positions and dropping repeats gives, at a cost of the candidates and a
    // word per 64 pictures instead of a sort of the candidates.
    m_marks.assign((m_entries.size() + 63) / 64, 0);
    // Position 130 sets bit 2 of word 2 and is read back below as 2 * 64 + 2. A position outside
    // the entries would write past the marks.
    for (const std::int32_t position : positions)
        m_marks[static_cast<std::size_t>(position) / 64] |= std::uint64_t{1} << (static_cast<unsigned>(position) % 64);
    positions.clear();
    for (std::size_t word = 0; word < m_marks.size(); ++word)
        for (std::uint64_t bits = m_marks[word]; bits != 0; bits &= bits - 1) {
            const std::size_t bit = static_cast<std::size_t>(std::countr_zero(bits));
            positions.push_back(static_cast<std::int32_t>(word * 64 + bit));
        }
}

ScenKnownEnemyIndex::CellKey ScenKnownEnemyIndex::CellOf(const FPPoint<std::int32_t>& point) noexcept
{
    // The row leads the key, so the cells of one row follow each other in the ordered map;
    // CollectWithin's range lookup depends on that. Flooring keeps x = -1 in column -1 instead of
    // sharing column 0.
    return Cells::CellKeyOf(Cells::FloorDivide(point.y, kCellSize), Cells::FloorDivide(point.x, kCellSize));
}

void ScenKnownEnemyIndex::AddTo(Grid& grid, CellKey cell, std::int32_t position)
{
    grid[cell].push_back(position);
}

void ScenKnownEnemyIndex::RemoveFrom(Grid& grid, CellKey cell, std::int32_t position)
{
    const auto found = grid.find(cell);
    if (found == grid.end())
        return;
    std::vector<std::int32_t>& positions = found->second;
    positions.erase(std::remove(positions.begin(), positions.end(), position), positions.end());
    // Emptied cells go, so that the grid's size counts cells in use, which CollectWithin weighs
    // against the number of rows.
    if (positions.empty())
        grid.erase(found);
}

void ScenKnownEnemyIndex::CollectWithin(const Grid& grid, const FPPoint<std::int32_t>& here, std::int64_t reach,
                                        std::vector<std::int32_t>& out)
{
    if (reach < 0 || grid.empty())
        return;
    // Worked out in 64 bits, as a place near the edge of the 32-bit range plus the reach would
    // overflow. With y = 5000 and a reach of 10000 the rows run from -2 to 3.
    const std::int64_t left = Cells::FloorDivide(std::int64_t{here.x} - reach, kCellSize);
    const std::int64_t right = Cells::FloorDivide(std::int64_t{here.x} + reach, kCellSize);
    const std::int64_t top = Cells::FloorDivide(std::int64_t{here.y} - reach, kCellSize);
    const std::int64_t bottom = Cells::FloorDivide(std::int64_t{here.y} + reach, kCellSize);
    // Coordinates are 32-bit: no cell lies outside these.
    constexpr std::int64_t kFirstCell = INT32_MIN / kCellSize - 1;
    constexpr std::int64_t kLastCell = INT32_MAX / kCellSize + 1;
    const std::int64_t firstColumn = std::max(left, kFirstCell);
    const std::int64_t lastColumn = std::min(right, kLastCell);
    const std::int64_t firstRow = std::max(top, kFirstCell);
    const std::int64_t lastRow = std::min(bottom, kLastCell);
    // A reach wider than the filed rows reads every cell instead.
    if (lastRow - firstRow >= static_cast<std::int64_t>(grid.size())) {
        for (const auto& [cell, positions] : grid) {
            const std::int64_t rowStep = std::int64_t{1} << 32;
            // Undoes the key, taken as row * 2^32 + column + 2^31. Row -1, column 3 comes back as
            // such because the division floors. This must change together with CellKeyOf.
            const std::int64_t column = cell - Cells::FloorDivide(cell, rowStep) * rowStep - (std::int64_t{1} << 31);
            const std::int64_t row = (cell - column - (std::int64_t{1} << 31)) / (std::int64_t{1} << 32);
            if (row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn)
                out.insert(out.end(), positions.begin(), positions.end());
        }
        return;
    }
    for (std::int64_t row = firstRow; row <= lastRow; ++row)
        for (auto it = grid.lower_bound(Cells::CellKeyOf(row, firstColumn));
             it != grid.end() && it->first <= Cells::CellKeyOf(row, lastColumn); ++it)
            out.insert(out.end(), it->second.begin(), it->second.end());
}

void ScenKnownEnemyIndex::Update()
{
    // Compares the list's length here because the log notes changes to forces, not to the list.
    m_reader.CatchUp(m_entries.size() == m_side.GetKnownEnemies().size(), m_byKey,
                     [this](std::int32_t position) { return File(position); }, [this] { Rebuild(); });
}

void ScenKnownEnemyIndex::Rebuild()
{
    const auto& known = m_side.GetKnownEnemies();
    // Fresh entries have a picture key of 0 and no cells, so File finds nothing to take out and
    // accepts whatever keys it meets; its result can be ignored in the loop below.
    m_entries.assign(known.size(), Entry());
    m_believed.clear();
    m_real.clear();
    m_always.clear();
    m_byKey.clear();
    m_largestRadius = 0;
    m_largestVisibility = 0;
    for (std::size_t i = 0; i < known.size(); ++i) {
        const std::int32_t position = static_cast<std::int32_t>(i);
        File(position);
        const Entry& entry = m_entries[i];
        if (known[i].Get() != nullptr) {
            m_byKey.emplace_back(entry.pictureKey, position);
            if (entry.realKey != 0)
                m_byKey.emplace_back(entry.realKey, position);
        }
    }
    // CollectLookedAt looks keys up by binary search, so the order must be restored after filling.
    std::sort(m_byKey.begin(), m_byKey.end());
}

// Takes the position out of the cells noted in its entry, not those of the present place, which
// may have moved since. The keys stay, so that File can compare them.
void ScenKnownEnemyIndex::Unfile(std::int32_t position)
{
    Entry& entry = m_entries[static_cast<std::size_t>(position)];
    if (entry.believedCell != kNoCell)
        RemoveFrom(m_believed, entry.believedCell, position);
    if (entry.realCell != kNoCell)
        RemoveFrom(m_real, entry.realCell, position);
    if (entry.always)
        m_always.erase(std::remove(m_always.begin(), m_always.end(), position), m_always.end());
    entry.believedCell = kNoCell;
    entry.realCell = kNoCell;
    entry.always = false;
}

bool ScenKnownEnemyIndex::File(std::int32_t position)
{
    // Without this a moved force would stay in its old cell as well as the new one.
    Unfile(position);
    Entry& entry = m_entries[static_cast<std::size_t>(position)];
    ScenIntelEnemyForce* picture = m_side.GetKnownEnemies()[static_cast<std::size_t>(position)].Get();
    // The look passes over a null picture.
    if (picture == nullptr)
        return true;
    const std::int64_t pictureKey = ScenForcePlacementLog::KeyOf(*picture);
    const ScenRealForce* real = picture->GetRealForce();
    const std::int64_t realKey = real != nullptr ? ScenForcePlacementLog::KeyOf(*real) : 0;
    // The keys are filed as they were at the last fresh filing.
    const bool sameKeys = entry.pictureKey == 0 || (entry.pictureKey == pictureKey && entry.realKey == realKey);
    entry.pictureKey = pictureKey;
    entry.realKey = realKey;
    if (real == nullptr) {
        entry.always = true;
        m_always.push_back(position);
        return sameKeys;
    }
    // Both maxima only grow until the next Rebuild. A bound that has become too large costs extra
    // reads but loses no picture.
    m_largestRadius = std::max(m_largestRadius, picture->GetRadius());
    entry.believed = picture->GetLocation();
    entry.believedCell = CellOf(entry.believed);
    AddTo(m_believed, entry.believedCell, position);
    if (real->IsOnMap()) {
        const std::int32_t visibility = real->GetVisibilityRangeIfKnown();
        // A negative range stands for "not worked out yet". No reach can bound such a unit, so it
        // goes to m_always, while its believed place stays in the grid.
        if (visibility < 0) {
            entry.always = true;
            m_always.push_back(position);
        } else {
            m_largestVisibility = std::max(m_largestVisibility, visibility);
            entry.real = real->GetLocation();
            entry.realCell = CellOf(entry.real);
            AddTo(m_real, entry.realCell, position);
        }
    }
    return sameKeys;
}
