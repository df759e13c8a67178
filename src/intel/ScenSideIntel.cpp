/*
 * Keeps one side's view of the map as layered grids of 16-bit values, and answers questions about
 * what lies near a cell or along a path. Own units and enemy pictures are spread over a square of
 * cells in the value layers, while the coverage table adds their fire to the cover layers. Cover
 * may be held back in an object shared by two grids, so readers of a cover layer have it added
 * first. Additions stop at kLargestValue, and writers mark the runs of cells they touch, because
 * clearing visits marked runs only. Until Resize gives the grid cells, queries yield zero or
 * nothing.
 */
#include "intel/ScenSideIntel.h"

#include "events/CoverageOffsetTable.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntelCover.h"
#include "intel/ScenSideIntelLanes.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace
{
// Both bounds go to ScaleByEfficiency for own units and enemy pictures alike. Changing them for
// one kind alone would put own and enemy layers on different scales.
constexpr CPodFloat kIntelLowEfficiency = CPodFloat(0.7);
constexpr CPodFloat kIntelHighEfficiency = CPodFloat(1.2);
// Own and enemy spreads read firepower at this same row and at the two ranges below, so the
// matching layers can be compared cell by cell.
constexpr std::int32_t kIntelFireRow = 1;
constexpr std::int32_t kIntelNearRange = 100;
constexpr std::int32_t kIntelFarRange = 500;
// The lattice of the collections visits every third cell.
constexpr std::int32_t kIntelLatticeStep = 3;
// The terrain cover of a cell: direct fire on men deployed in line.
constexpr std::int32_t kIntelCoverEffect = 0;
constexpr std::int32_t kIntelCoverDeployment = 2;
constexpr std::int32_t kIntelCoverFormation = 11;

// The footprint divisors (2r + 1)^2 of radii 0 to 26 cells, kept as a table;
// a wider footprint follows the same rule, so that it spreads as thinly as
// its square is large instead of piling a cell's worth on each cell.
constexpr std::int32_t kIntelDivisorTableSize = 27;
constexpr std::array<std::int32_t, kIntelDivisorTableSize> kIntelDivisors = [] {
    std::array<std::int32_t, kIntelDivisorTableSize> table{};
    for (std::int32_t r = 0; r < kIntelDivisorTableSize; ++r)
        table[static_cast<std::size_t>(r)] = (2 * r + 1) * (2 * r + 1);
    return table;
}();

// Expects zero or more cells, since the number indexes the table directly; callers raise a
// negative count to zero first. Both branches agree where they meet: 26 cells give 53 * 53 = 2809
// from the table, and 27 give 55 * 55 = 3025 from the formula.
std::int64_t IntelDivisor(std::int64_t cells)
{
    if (cells < kIntelDivisorTableSize)
        return kIntelDivisors[static_cast<std::size_t>(cells)];
    return (2 * cells + 1) * (2 * cells + 1);
}

// Values beyond the 32-bit range stop at its nearest end instead of wrapping, so a huge total
// stays huge and keeps its sign.
std::int32_t IntelClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The sum is formed in 64 bits before it is cut to range, so a counter that is nearly full stays
// at the limit rather than turning negative.
void IntelAddCount(ScenStrengthCounts& counts, std::size_t counter, std::int64_t amount)
{
    counts.counters[counter] = IntelClampToInt32(std::int64_t{counts.counters[counter]} + amount);
}

// Rounds to the nearest whole cell, with an exact half going down. With cells of 100, a radius of
// 50 gives (50 + 50 - 1) / 100 = 0 and 51 gives 1.
std::int64_t IntelNearestCells(std::int32_t radius)
{
    const std::int64_t cell = GetTerrainCellSize();
    return (std::int64_t{radius} + cell / 2 - 1) / cell;
}

// Rounds up, so that a started cell counts as a whole one. With cells of 100, a radius of 1 or 100
// gives 1, 101 gives 2 and 0 gives 0.
std::int64_t IntelCeilingCells(std::int32_t radius)
{
    const std::int64_t cell = GetTerrainCellSize();
    return (std::int64_t{radius} + cell - 1) / cell;
}

// Row, then column: the order cells collected along a path come out in.
bool IntelCellBefore(const GridLoc& a, const GridLoc& b)
{
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

// Returns the weight by which GetCoverWeightedMax multiplies a value. Without a terrain table the
// weight is 1, which leaves the value as it is.
CPodFloat IntelCellCover(const GridLoc& cell)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return CPodFloat(1);
    CPodFloat cover = terrain->GetEffectInGridCell(kIntelCoverEffect, cell, kIntelCoverDeployment,
                                                   kIntelCoverFormation);
    Clamp(CPodFloat(), cover, CPodFloat(1));
    return cover;
}
} // namespace

// The result is not raised to zero here. Code that takes it as the half-width of a footprint has
// to do that itself, as SpreadShare does for its divisor.
std::int32_t RadiusToCells(std::int32_t radius)
{
    return IntelClampToInt32(IntelNearestCells(radius));
}

// The share is one whole divided by the number of cells in the square, worked out on the raw
// fixed-point number and rounded down. A radius of one cell gives a ninth, so the nine shares
// together never exceed one whole.
void SpreadShare(std::int32_t radius, std::int32_t& cells, CPodFloat& share)
{
    cells = RadiusToCells(radius);
    const std::int64_t divisor = IntelDivisor(std::max(cells, 0));
    share = CPodFloat::FromRaw(static_cast<std::int32_t>(CPodFloat::kOne / divisor));
}

ScenSideIntel::ScenSideIntel(std::int32_t columns, std::int32_t rows)
{
    Resize(columns, rows);
}

// The copy gets the cells but not the link to the shared cover, so it stands alone until
// ShareCover is called for it.
ScenSideIntel::ScenSideIntel(const ScenSideIntel& other)
    : m_side(other.m_side), m_width(other.m_width), m_height(other.m_height), m_stored(other.m_stored),
      m_coverWritten(other.m_coverWritten)
{
    // Held cover has to reach the other grid's cells before they are copied. That is why the cell
    // arrays are copied in the body and not in the initialiser list.
    other.AddHeldCover();
    m_layerStride = other.m_layerStride;
    m_valueCells = other.m_valueCells;
    m_coverCells = other.m_coverCells;
    m_writtenRuns = other.m_writtenRuns;
}

// Replaces the contents but keeps this grid's own m_cover, which may differ from the other grid's
// or be absent.
ScenSideIntel& ScenSideIntel::operator=(const ScenSideIntel& other)
{
    if (this == &other)
        return *this;
    // The source must be complete before its cells are read, or cover still held for it would be
    // missing from this grid.
    other.AddHeldCover();
    m_side = other.m_side;
    m_width = other.m_width;
    m_height = other.m_height;
    m_layerStride = other.m_layerStride;
    m_valueCells = other.m_valueCells;
    m_coverCells = other.m_coverCells;
    m_stored = other.m_stored;
    m_writtenRuns = other.m_writtenRuns;
    // Set without regard to the source's flag, because the copied cover cells may already contain
    // cover.
    m_coverWritten = true;
    // The shared cover has to learn that the cells it knew are gone, just as after Resize and
    // Clear.
    if (m_cover != nullptr)
        m_cover->Replaced(*this);
    return *this;
}

// The cover object is shared with a second grid and can outlive this one, so it must be told to
// drop this grid before the memory goes.
ScenSideIntel::~ScenSideIntel()
{
    if (m_cover != nullptr)
        m_cover->Forget(*this);
}

// Ties two grids to one new cover object. Either grid may already belong to a pair, and must leave
// that pair first so that no older cover goes on counting it as a member.
void ScenSideIntel::ShareCover(ScenSideIntel& current, ScenSideIntel& next)
{
    if (current.m_cover != nullptr)
        current.m_cover->Forget(current);
    if (next.m_cover != nullptr)
        next.m_cover->Forget(next);
    // Both grids own the cover jointly, so it lives until the last of them lets go. The second
    // assignment moves the pointer because the local copy is no longer needed.
    auto cover = std::make_shared<ScenSideIntelCover>(current, next);
    current.m_cover = cover;
    next.m_cover = std::move(cover);
}

void ScenSideIntel::Exchange(std::unique_ptr<ScenSideIntel>& current, std::unique_ptr<ScenSideIntel>& next)
{
    ScenSideIntelCover::Exchange(current, next);
}

bool ScenSideIntel::HoldsCoverSpreads() const noexcept
{
    return m_cover != nullptr && m_cover->HoldsSpreadsFor(*this);
}

// When nothing is being held for this grid, the spread is dropped without notice. Ask
// HoldsCoverSpreads first, and write the cover into the cells directly if the answer is no.
void ScenSideIntel::HoldCoverSpread(const void* force, bool enemy, const GridLoc& origin,
                                    std::shared_ptr<const CoverageKept> kept)
{
    if (HoldsCoverSpreads())
        m_cover->Hold(force, enemy, origin, std::move(kept));
}

// Const because the const queries depend on it: a read of a cover layer first brings the cells up
// to date. Without a shared cover there is nothing to add.
void ScenSideIntel::AddHeldCover() const
{
    if (m_cover != nullptr)
        m_cover->AddHeldTo(*this);
}

// Swaps the cover layers of two grids and leaves their value layers in place. Both grids must have
// the same dimensions, since neither the layer stride nor the width is exchanged.
void ScenSideIntel::TakeCoverFrom(ScenSideIntel& other)
{
    m_coverCells.Swap(other.m_coverCells);
    const std::size_t runs = std::min(m_writtenRuns.size(), other.m_writtenRuns.size());
    for (std::size_t run = 0; run < runs; ++run) {
        const RunMarks mine = m_writtenRuns[run];
        const RunMarks theirs = other.m_writtenRuns[run];
        // The written marks have to travel with the cells they describe. Otherwise ClearCells
        // would skip runs that now contain cover and leave old values behind. Bits outside
        // kCoverLayerBits stay with the grid that had them.
        m_writtenRuns[run] = (mine & ~kCoverLayerBits) | (theirs & kCoverLayerBits);
        other.m_writtenRuns[run] = (theirs & ~kCoverLayerBits) | (mine & kCoverLayerBits);
    }
}

// Records which runs of cells a write touched in one layer. Any code that writes cells must do
// this, or the values survive the next clearing.
void ScenSideIntel::MarkRowWritten(int layer, std::int32_t index, std::int32_t count) noexcept
{
    if (count <= 0)
        return;
    const std::size_t firstRun = static_cast<std::size_t>(index) >> kRunBits;
    // The last cell is index + count - 1, so a stretch of two cells that starts on the final cell
    // of a run marks that run and the next. An empty stretch was turned away above, as its last
    // cell would lie before its first.
    const std::size_t lastRun = static_cast<std::size_t>(index + count - 1) >> kRunBits;
    const RunMarks bit = LayerBit(layer);
    for (std::size_t run = firstRun; run <= lastRun; ++run)
        m_writtenRuns[run] |= bit;
}

// ----- Grid -----

void ScenSideIntel::Resize(std::int32_t width, std::int32_t height)
{
    // Negative dimensions count as zero, which makes an empty grid.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // A grid too large to index in 32 bits is refused as empty.
    if (std::int64_t{m_width} * m_height > std::numeric_limits<std::int32_t>::max()) {
        // For example, 65536 by 32768 cells makes 2147483648, one more than a signed 32-bit index
        // can hold. Other code casts row * width + column to 32 bits and relies on this limit.
        m_width = 0;
        m_height = 0;
    }
    const std::size_t cells = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    constexpr std::size_t kRunCells = std::size_t{1} << kRunBits;
    // Rounds a layer's length up to whole runs, so a new layer begins at a run boundary. If a run
    // had 64 cells, a grid of 100 cells would get a stride of 128.
    m_layerStride = (cells + kRunCells - 1) / kRunCells * kRunCells;
    // Layers numbered below kOwnAntiPersonnelCoverLayer live in this array and the rest in the
    // next one. Keeping cover apart lets TakeCoverFrom swap it as a whole.
    m_valueCells.Assign(m_layerStride * kOwnAntiPersonnelCoverLayer);
    m_coverCells.Assign(m_layerStride * (kLayerCount - kOwnAntiPersonnelCoverLayer));
    // The extra entry serves a last run that is only partly filled, and gives even an empty grid
    // one mark.
    m_writtenRuns.assign((cells >> kRunBits) + 1, 0);
    m_writtenRuns.shrink_to_fit();
    m_coverWritten = false;
    if (m_cover != nullptr)
        m_cover->Replaced(*this);
}

// Beyond emptying the cells, this resets the cover flag and informs the shared cover. ClearCells
// does neither, so a caller of that function must see to both itself.
void ScenSideIntel::Clear()
{
    ClearCells();
    m_coverWritten = false;
    if (m_cover != nullptr)
        m_cover->Replaced(*this);
}

void ScenSideIntel::ClearCells()
{
    // Only the runs written since the last clearing hold anything, and only
    // in the layers marked for them.
    const std::size_t cells = static_cast<std::size_t>(GetCellCount());
    const std::size_t runs = m_writtenRuns.size();
    for (std::size_t run = 0; run < runs; ++run) {
        RunMarks marks = m_writtenRuns[run];
        if (marks == 0)
            continue;
        // Reset before the layers are emptied; the marks still to be worked through are in the
        // local copy.
        m_writtenRuns[run] = 0;
        // Both ends are cut to the cell count, because the last run may reach past the grid. If
        // the cells fill their runs exactly, the extra last entry becomes an empty range.
        const std::size_t first = std::min(run << kRunBits, cells);
        const std::size_t last = std::min((run + 1) << kRunBits, cells);
        while (marks != 0) {
            const int layer = std::countr_zero(marks);
            // Removes the lowest set bit, the one whose layer was just picked: binary 0110 becomes
            // 0100, then 0. The loop therefore runs once for each marked layer.
            marks &= marks - 1;
            std::uint16_t* values = LayerCells(layer);
            std::fill(values + first, values + last, std::uint16_t{0});
        }
    }
}

// Inverse of the row * width + column index. With a width of 10, index 23 is column 3 of row 2. A
// grid without columns gives a default location, which also avoids dividing by zero.
GridLoc ScenSideIntel::GetCellOfIndex(std::int32_t index) const
{
    if (m_width <= 0)
        return GridLoc();
    return GridLoc(index % m_width, index / m_width);
}

// Gives direct access to a layer's cells in row order, or null for an unknown layer or an empty
// grid. Ask again rather than keep the pointer: Resize and TakeCoverFrom can put other cells
// behind the layer, and cover held later is not in it yet.
const std::uint16_t* ScenSideIntel::GetLayer(int layer) const
{
    if (layer < 0 || layer >= kLayerCount || GetCellCount() == 0)
        return nullptr;
    // Value layers skip this step, since only cover is ever held back.
    if (layer >= kOwnAntiPersonnelCoverLayer)
        AddHeldCover();
    return LayerCells(layer);
}

// An unknown layer or a cell off the grid reads as 0, so callers need not test the bounds
// themselves.
std::uint16_t ScenSideIntel::GetLayerValue(int layer, const GridLoc& cell) const
{
    if (layer < 0 || layer >= kLayerCount || !IsInside(cell))
        return 0;
    if (layer >= kOwnAntiPersonnelCoverLayer)
        AddHeldCover();
    return LayerCells(layer)[static_cast<std::size_t>(GetCellIndex(cell))];
}

void ScenSideIntel::SetLayerValue(int layer, const GridLoc& cell, std::uint16_t value)
{
    if (layer >= 0 && layer < kLayerCount && IsInside(cell)) {
        if (layer >= kOwnAntiPersonnelCoverLayer) {
            // Held cover goes in before the value is set. Added afterwards, it would land on top
            // of the new value and change it.
            AddHeldCover();
            m_coverWritten = true;
        }
        LayerCells(layer)[static_cast<std::size_t>(GetCellIndex(cell))] = value;
        MarkWritten(layer, GetCellIndex(cell));
    }
}

// Adds a stretch of amounts to a layer, stopping at kLargestValue. Layer and range are not tested,
// so the caller must stay inside the grid. Held cover need not be added first: with unsigned
// amounts and a fixed ceiling, the order of additions does not change the result.
template <class Amount>
void ScenSideIntel::AddAmountsToRow(int layer, std::int32_t index, const Amount* amounts, std::int32_t count)
{
    if (count <= 0)
        return;
    if (layer >= kOwnAntiPersonnelCoverLayer)
        m_coverWritten = true;
    std::uint16_t* values = LayerCells(layer) + index;
    // A 16-bit sum that wraps went past kLargestValue: the same as stopping
    // the 32-bit sum there. Eight cells at a time, as one vector of lanes
    // (the lanes where the sum wrapped are set to all ones), then the rest.
    using Lanes = ScenSideIntelLanes;
    constexpr std::int32_t kLanes = 8;
    std::int32_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        const Lanes value = ScenSideIntelLoadLanes(values + k);
        // The overload for bytes lets coverage kept as 8-bit amounts use the same 16-bit lanes.
        const Lanes sum = value + ScenSideIntelLoadLanes(amounts + k);
        // In one lane, 65000 + 1000 wraps to 464. That is less than 65000, so the comparison
        // yields all ones and the result is 65535. Where nothing wrapped, the comparison yields
        // zero and the sum stays as it is.
        const Lanes result = sum | reinterpret_cast<Lanes>(sum < value);
        // Copied as bytes because a row may start at any cell, so the address need not suit a
        // vector's alignment.
        std::memcpy(values + k, &result, sizeof result);
    }
    for (; k < count; ++k) {
        const std::uint16_t value = values[k];
        const auto sum = static_cast<std::uint16_t>(value + amounts[k]);
        values[k] = sum < value ? kLargestValue : sum;
    }
    MarkRowWritten(layer, index, count);
}

void ScenSideIntel::AddToRow(int layer, std::int32_t index, const std::uint16_t* amounts, std::int32_t count)
{
    AddAmountsToRow(layer, index, amounts, count);
}

void ScenSideIntel::AddToRow(int layer, std::int32_t index, const std::uint8_t* amounts, std::int32_t count)
{
    AddAmountsToRow(layer, index, amounts, count);
}

// Adds one amount to a whole stretch, with the same ceiling and the same duties for the caller as
// AddAmountsToRow. The sum is formed in 32 bits, so 60000 + 10000 is seen as 70000 and stored as
// 65535.
void ScenSideIntel::AddEvenlyToRow(int layer, std::int32_t index, std::uint32_t amount, std::int32_t count)
{
    if (count <= 0)
        return;
    if (layer >= kOwnAntiPersonnelCoverLayer)
        m_coverWritten = true;
    std::uint16_t* values = LayerCells(layer) + index;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint32_t sum = std::uint32_t{values[k]} + amount;
        values[k] = static_cast<std::uint16_t>(sum < kLargestValue ? sum : kLargestValue);
    }
    MarkRowWritten(layer, index, count);
}

// ----- Filling -----

void ScenSideIntel::AddOwnForce(ScenRealForce& unit)
{
    // A unit that is off the map leaves no trace and keeps its third threat flag.
    if (!unit.IsOnMap())
        return;
    // Must come before the efficiency and strength readings below, so that they are taken after
    // the refresh.
    unit.RefreshEquipment();
    CPodFloat factor = unit.ScaleByEfficiency(kIntelLowEfficiency, kIntelHighEfficiency);
    const std::int32_t rout = unit.GetRoutStatus();
    const bool routing = rout == kScenRoutRouting || rout == kScenRoutRoutRecovery;
    // An own unit that is routing still counts at half strength, whereas AddEnemyPicture leaves a
    // routing enemy out altogether.
    if (routing)
        factor = factor / CPodFloat(2);
    // A routing unit covers nothing with its fire.
    if (!routing)
        if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
            if (Map* map = scenario->GetMap())
                CoverageOffsetTable::Get().SpreadOwnForce(*map, *this, unit);
    SpreadOwnValues(unit, factor);
    unit.SetThreatFlag3(false);
}

// Ages the picture before anything else, so even one that is then passed over grows older. Order
// matters for the flags too: the real unit's threat flags are cleared before the rout test, hence
// also for a routing unit.
void ScenSideIntel::AddEnemyPicture(ScenIntelEnemyForce& picture)
{
    picture.UpdateAge();
    if (picture.GetStatus() != kScenForceOnMap)
        return;
    if (ScenRealForce* real = picture.GetRealForce())
        real->ClearThreatFlags();
    const std::int32_t rout = picture.GetRoutStatus();
    // A unit seen routing is no threat at all.
    if (rout == kScenRoutRouting || rout == kScenRoutRoutRecovery)
        return;
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        if (Map* map = scenario->GetMap())
            CoverageOffsetTable::Get().SpreadEnemyForce(*map, *this, picture);
    CPodFloat factor = picture.ScaleByEfficiency(kIntelLowEfficiency, kIntelHighEfficiency);
    // Retreat halves the strength values but not the fire cover, which was spread above without
    // regard to this factor.
    if (rout == kScenRoutRetreating || rout == kScenRoutRetreatRecovery)
        factor = factor / CPodFloat(2);
    SpreadEnemyValues(picture, factor);
}

// Array order is layer order: the first entry goes to kOwnAntiPersonnelLayer and the following
// ones to the layers after it. Reordering entries would file strengths under the wrong layer.
void ScenSideIntel::SpreadOwnValues(const ScenRealForce& unit, CPodFloat factor)
{
    const std::int32_t scaled[] = {unit.GetAPerFirepower(kIntelFireRow, kIntelNearRange),
                                   unit.GetAArmFirepower(kIntelFireRow, kIntelNearRange),
                                   unit.GetAArmFirepower(kIntelFireRow, kIntelFarRange), unit.GetAFVArmour(),
                                   unit.GetScaledEstabRating()};
    const std::int32_t always[] = {unit.GetPersonnel(), unit.GetElementCount()};
    SpreadValues(unit.GetLocation(), unit.GetRadius(), kOwnAntiPersonnelLayer, scaled, 5, nullptr, 0, always,
                 factor);
}

// Follows the layer order of SpreadOwnValues, with three more counts between the scaled values and
// the last two. AddEnemyCountsAt reads these layers by their offset, so the two must change
// together.
void ScenSideIntel::SpreadEnemyValues(const ScenIntelEnemyForce& picture, CPodFloat factor)
{
    const std::int32_t scaled[] = {picture.GetAPerFirepower(kIntelFireRow, kIntelNearRange),
                                   picture.GetAArmFirepower(kIntelFireRow, kIntelNearRange),
                                   picture.GetAArmFirepower(kIntelFireRow, kIntelFarRange), picture.GetAFVArmour(),
                                   picture.GetScaledEstabRating()};
    const std::int32_t counts[] = {picture.GetAFVCount(), picture.GetOtherVehicleCount(),
                                   picture.GetHeavyWeaponCount()};
    const std::int32_t personnel = picture.GetPersonnel();
    // Summed in 64 bits and then cut to range, as four large counts could exceed 32 bits.
    const std::int32_t elements = IntelClampToInt32(std::int64_t{personnel} + counts[0] + counts[1] + counts[2]);
    const std::int32_t always[] = {personnel, elements};
    SpreadValues(picture.GetLocation(), picture.GetRadius(), kEnemyAntiPersonnelLayer, scaled, 5, counts, 3, always,
                 factor);
}

// Spreads values evenly over the square of cells around a location, using consecutive layers from
// firstLayer on. The divisor is that of the full square, even when part of it lies off the map, so
// the part that falls outside is lost rather than pushed onto the remaining cells. The array
// behind always must have two entries.
void ScenSideIntel::SpreadValues(const FPPoint<std::int32_t>& location, std::int32_t radius, int firstLayer,
                                 const std::int32_t* scaled, int scaledCount, const std::int32_t* counts,
                                 int countCount, const std::int32_t* always, CPodFloat factor)
{
    if (GetCellCount() == 0)
        return;
    const std::int32_t cell = GetTerrainCellSize();
    // Raised to zero because rounding a tiny radius can give -1 when a cell is one unit wide, and
    // IntelDivisor cannot take a negative number.
    const std::int64_t cells = std::max<std::int64_t>(IntelNearestCells(radius), 0);
    const std::int64_t divisor = IntelDivisor(cells);
    const std::int64_t centreColumn = location.x / cell;
    const std::int64_t centreRow = location.y / cell;
    const std::int64_t firstColumn = std::max<std::int64_t>(centreColumn - cells, 0);
    const std::int64_t lastColumn = std::min<std::int64_t>(centreColumn + cells, m_width - 1);
    const std::int64_t firstRow = std::max<std::int64_t>(centreRow - cells, 0);
    const std::int64_t lastRow = std::min<std::int64_t>(centreRow + cells, m_height - 1);
    // The whole square lies off the grid.
    if (firstColumn > lastColumn || firstRow > lastRow)
        return;

    // What each cell of the square gains, layer by layer.
    std::array<std::uint32_t, kLayerCount> gains{};
    int layer = firstLayer;
    for (int i = 0; i < scaledCount; ++i, ++layer) {
        // The raw number carries the fixed-point scale, which the division by kOne removes. At one
        // cell of radius, 45 becomes 45 / 9 = 5 per cell, and 4 would become 0 but is raised to 1
        // so that a weak unit still shows. Zero or less adds nothing.
        const std::int64_t value = std::int64_t{(factor * scaled[i]).GetRaw()};
        gains[static_cast<std::size_t>(layer)] =
            value > 0 ? static_cast<std::uint32_t>(std::max<std::int64_t>(1, value / (divisor * CPodFloat::kOne)))
                      : 0;
    }
    // Plain counts are not weakened by the factor. A count of zero leaves its layer untouched,
    // while any other count gives at least 1 per cell.
    for (int i = 0; i < countCount; ++i, ++layer)
        gains[static_cast<std::size_t>(layer)] =
            counts[i] != 0 ? static_cast<std::uint32_t>(std::clamp<std::int64_t>(counts[i] / divisor, 1, kLargestValue))
                           : 0;
    // These two layers gain at least 1 even when the count is zero, so the footprint stays visible
    // to searches that look for cells that are not empty.
    for (int i = 0; i < 2; ++i, ++layer)
        gains[static_cast<std::size_t>(layer)] =
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(always[i] / divisor, 1, kLargestValue));

    // Each cell of each layer gains on its own, so the square is filled
    // layer by layer and row by row. On a large map the layers' rows lie
    // far apart and are seldom in the cache: every row is asked for first,
    // so that their reads overlap. Only a hint to the processor.
    const auto count = static_cast<std::int32_t>(lastColumn - firstColumn + 1);
    for (int filled = firstLayer; filled < layer; ++filled) {
        // Skipping a zero gain also leaves the runs of that layer unmarked, which spares work at
        // the next clearing.
        if (gains[static_cast<std::size_t>(filled)] == 0)
            continue;
        const std::uint16_t* cells = LayerCells(filled);
        for (std::int64_t row = firstRow; row <= lastRow; ++row) {
            const std::uint16_t* first = cells + row * m_width + firstColumn;
            __builtin_prefetch(first, 1);
            // The end of the row is asked for as well, since a wide row may stretch over more than
            // one cache line.
            __builtin_prefetch(first + count - 1, 1);
        }
    }
    for (int filled = firstLayer; filled < layer; ++filled) {
        const std::uint32_t gain = gains[static_cast<std::size_t>(filled)];
        if (gain == 0)
            continue;
        for (std::int64_t row = firstRow; row <= lastRow; ++row)
            AddEvenlyToRow(filled, static_cast<std::int32_t>(row * m_width + firstColumn), gain, count);
    }
}

// ----- Queries of one layer -----

ScenSideIntel::Window ScenSideIntel::GetWindow(const GridLoc& cell, std::int64_t cells) const
{
    // The end column and end row are exclusive. With 2 cells around column 10, the window has
    // columns 8 to 11, and with 0 cells it is empty.
    Window window;
    window.firstColumn = static_cast<std::int32_t>(std::max<std::int64_t>(cell.column - cells, 0));
    window.endColumn = static_cast<std::int32_t>(std::clamp<std::int64_t>(cell.column + cells, 0, m_width));
    window.firstRow = static_cast<std::int32_t>(std::max<std::int64_t>(cell.row - cells, 0));
    window.endRow = static_cast<std::int32_t>(std::clamp<std::int64_t>(cell.row + cells, 0, m_height));
    // For a cell beyond the right or lower edge, the start is pulled back to the edge, where it
    // meets the end and makes the window empty.
    window.firstColumn = std::min(window.firstColumn, m_width);
    window.firstRow = std::min(window.firstRow, m_height);
    return window;
}

// Returns the largest value in the window, or 0 if the layer does not exist or the window is
// empty.
std::uint16_t ScenSideIntel::GetLayerMaxNear(const GridLoc& cell, int layer, std::int32_t radius) const
{
    // A radius of zero would give an empty window, so the cell itself is read instead.
    if (radius == 0)
        return GetLayerValue(layer, cell);
    const std::uint16_t* values = GetLayer(layer);
    if (values == nullptr)
        return 0;
    const Window window = GetWindow(cell, IntelNearestCells(radius));
    std::uint16_t largest = 0;
    for (std::int32_t row = window.firstRow; row < window.endRow; ++row) {
        const std::uint16_t* line = values + static_cast<std::ptrdiff_t>(row) * m_width;
        for (std::int32_t column = window.firstColumn; column < window.endColumn; ++column)
            largest = std::max(largest, line[column]);
    }
    return largest;
}

std::uint16_t ScenSideIntel::GetLayerSumNear(const GridLoc& cell, int layer, std::int32_t radius) const
{
    if (radius == 0)
        return GetLayerValue(layer, cell);
    const std::uint16_t* values = GetLayer(layer);
    if (values == nullptr)
        return 0;
    const Window window = GetWindow(cell, IntelNearestCells(radius));
    std::uint32_t sum = 0;
    for (std::int32_t row = window.firstRow; row < window.endRow; ++row) {
        const std::uint16_t* line = values + static_cast<std::ptrdiff_t>(row) * m_width;
        for (std::int32_t column = window.firstColumn; column < window.endColumn; ++column) {
            sum += line[column];
            // Leaving at the ceiling saves the remaining cells and also keeps the 32-bit sum
            // small: it can pass the limit by one cell's value at most.
            if (sum > kLargestValue)
                return kLargestValue;
        }
    }
    return static_cast<std::uint16_t>(sum);
}

// Unlike GetLayerSumNear, this rounds the radius up, has the 32-bit range as its ceiling and does
// not treat radius zero specially, so that radius gives 0.
std::int32_t ScenSideIntel::SumLayerWithin(const GridLoc& cell, int layer, std::int32_t radius) const
{
    const std::uint16_t* values = GetLayer(layer);
    if (values == nullptr)
        return 0;
    const Window window = GetWindow(cell, IntelCeilingCells(radius));
    std::int64_t sum = 0;
    for (std::int32_t row = window.firstRow; row < window.endRow; ++row) {
        const std::uint16_t* line = values + static_cast<std::ptrdiff_t>(row) * m_width;
        for (std::int32_t column = window.firstColumn; column < window.endColumn; ++column)
            sum += line[column];
    }
    return IntelClampToInt32(sum);
}

// Sums the block of three by three cells around a cell. Block cells that touch one of the first
// end cells of the exclusion list are left out, so strength already claimed by those cells is not
// counted again.
std::int32_t ScenSideIntel::SumLayerAround(const GridLoc& cell, int layer, const CellList* exclusion,
                                           std::int32_t end) const
{
    const std::uint16_t* values = GetLayer(layer);
    if (values == nullptr)
        return 0;
    std::int64_t sum = 0;
    for (std::int32_t column = cell.column - 1; column <= cell.column + 1; ++column)
        for (std::int32_t row = cell.row - 1; row <= cell.row + 1; ++row) {
            const GridLoc blockCell(column, row);
            if (!IsInside(blockCell) || (exclusion != nullptr && IsNearAnyCell(blockCell, *exclusion, end)))
                continue;
            sum += values[GetCellIndex(blockCell)];
        }
    return IntelClampToInt32(sum);
}

// Weighs a value by its own cell's terrain before comparing, so a smaller value in the open can
// win: 100 at weight 1 beats 150 at weight 0.5, which counts as 75.
std::int32_t ScenSideIntel::GetCoverWeightedMax(const GridLoc& cell, int layer, std::int32_t radius) const
{
    const std::uint16_t* values = GetLayer(layer);
    if (values == nullptr)
        return 0;
    const Window window = GetWindow(cell, IntelCeilingCells(radius));
    std::int32_t largest = 0;
    for (std::int32_t row = window.firstRow; row < window.endRow; ++row)
        for (std::int32_t column = window.firstColumn; column < window.endColumn; ++column) {
            const GridLoc windowCell(column, row);
            const std::uint16_t value = values[GetCellIndex(windowCell)];
            // Zero cannot raise the maximum, so the terrain lookup is spared.
            if (value == 0)
                continue;
            largest = std::max(largest, (IntelCellCover(windowCell) * std::int32_t{value}).ToInt());
        }
    return largest;
}

std::int32_t ScenSideIntel::GetCoverWeightedLayer20Max(const GridLoc& cell, std::int32_t radius) const
{
    return GetCoverWeightedMax(cell, kEnemyAntiPersonnelCoverLayer, radius);
}

std::int32_t ScenSideIntel::GetCoverWeightedLayer21Max(const GridLoc& cell, std::int32_t radius) const
{
    return GetCoverWeightedMax(cell, kEnemyAntiArmourCoverLayer, radius);
}

// ----- Cell collections -----

namespace
{
// Appends the cells that are not empty in a layer, row by row, within the same kind of window as
// GetWindow. The list is not cleared, so repeated calls can add a cell twice.
void IntelCollectPresent(const ScenSideIntel& intel, const GridLoc& cell, std::int32_t minDistance,
                         std::int32_t radius, ScenSideIntel::CellList& list, int layer, bool excludeOwnAttacks)
{
    const std::uint16_t* values = intel.GetLayer(layer);
    if (values == nullptr)
        return;
    const std::int64_t cells = IntelCeilingCells(radius);
    const std::int32_t firstColumn = static_cast<std::int32_t>(std::max<std::int64_t>(cell.column - cells, 0));
    const std::int32_t endColumn =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(cell.column + cells, 0, intel.GetWidth()));
    const std::int32_t firstRow = static_cast<std::int32_t>(std::max<std::int64_t>(cell.row - cells, 0));
    const std::int32_t endRow =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(cell.row + cells, 0, intel.GetHeight()));
    const FPPoint<std::int32_t> centre = cell.GetCentre();
    ScenSide* side = intel.GetSide();
    for (std::int32_t row = firstRow; row < endRow; ++row)
        for (std::int32_t column = firstColumn; column < endColumn; ++column) {
            const GridLoc found(column, row);
            if (values[intel.GetCellIndex(found)] == 0)
                continue;
            const FPPoint<std::int32_t> foundCentre = found.GetCentre();
            // A minimum distance of zero switches this test off; without that, the cell at the
            // centre could be dropped.
            if (minDistance != 0 && foundCentre.IsWithinDistance(centre, minDistance))
                continue;
            // Without a side there are no tasks to compare with, and the exclusion has no effect.
            if (excludeOwnAttacks && side != nullptr &&
                side->IsNearOffensiveTask(foundCentre, GridLoc::GetHalfDiagonal()))
                continue;
            list.push_back(found);
        }
}
} // namespace

void ScenSideIntel::CollectCellsWithLayer16(const GridLoc& cell, std::int32_t minDistance, std::int32_t radius,
                                            CellList& list, bool excludeOwnAttacks) const
{
    IntelCollectPresent(*this, cell, minDistance, radius, list, kKnownEnemyLayer, excludeOwnAttacks);
}

void ScenSideIntel::CollectCellsWithLayer6(const GridLoc& cell, std::int32_t minDistance, std::int32_t radius,
                                           CellList& list) const
{
    IntelCollectPresent(*this, cell, minDistance, radius, list, kOwnUnitLayer, false);
}

// Visits every third cell around the centre and keeps those whose block of three by three is not
// empty. Neighbouring blocks meet without gap or overlap, so one visit stands for nine cells.
// Results are appended; with excludeCollected, cells already in the list also hide the strength
// around them, which matters when several calls fill one list.
void ScenSideIntel::CollectLattice(const GridLoc& cell, std::int32_t minDistance, std::int32_t radius,
                                   CellList& list, int layer, bool excludeOwnAttacks, bool excludeCollected,
                                   const FPPoint<std::int32_t>& point, std::int32_t distance,
                                   const std::vector<Circle>* circles) const
{
    if (GetCellCount() == 0)
        return;
    // Dividing before multiplying makes the reach a whole number of lattice steps. With cells of
    // 100, a radius of 1000 gives 1000 / 300 * 3 = 9, so the centre cell itself lies on the
    // lattice.
    const std::int64_t reach =
        std::int64_t{radius} / (std::int64_t{kIntelLatticeStep} * GetTerrainCellSize()) * kIntelLatticeStep;
    if (reach < 0)
        return;
    const FPPoint<std::int32_t> centre = cell.GetCentre();
    // FPNullPoint or a distance of zero or less means that the caller sets no point to keep away
    // from.
    const bool farFromPoint = !(point == FPNullPoint) && distance > 0;
    const std::int64_t lastColumn = std::min<std::int64_t>(cell.column + reach, m_width - 1);
    const std::int64_t lastRow = std::min<std::int64_t>(cell.row + reach, m_height - 1);
    for (std::int64_t column = cell.column - reach; column <= lastColumn; column += kIntelLatticeStep) {
        // Positions before the edge are skipped one by one. Starting at 0 instead would shift the
        // lattice and lose its alignment with the centre.
        if (column < 0)
            continue;
        for (std::int64_t row = cell.row - reach; row <= lastRow; row += kIntelLatticeStep) {
            if (row < 0)
                continue;
            const GridLoc found(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
            // The list grows while it is walked: exclude the cells collected so far.
            const std::int32_t collected = static_cast<std::int32_t>(list.size());
            if (SumLayerAround(found, layer, excludeCollected ? &list : nullptr, collected) == 0)
                continue;
            const FPPoint<std::int32_t> foundCentre = found.GetCentre();
            if (minDistance != 0 && foundCentre.IsWithinDistance(centre, minDistance))
                continue;
            if (excludeOwnAttacks && m_side != nullptr &&
                m_side->IsCellNearOffensiveTask(foundCentre, excludeCollected ? &list : nullptr))
                continue;
            if (farFromPoint && !foundCentre.IsFartherThan(point, distance))
                continue;
            if (circles != nullptr) {
                // A cell is dropped if it lies inside a circle or if the circle's centre is nearer
                // to it than the centre of this search. At 500 from the search centre and 300 from
                // a circle's centre it is dropped, even when the circle's radius is just 100.
                const std::int32_t fromCentre = foundCentre.DistanceTo(centre);
                const bool blocked = std::any_of(circles->begin(), circles->end(), [&](const Circle& circle) {
                    return foundCentre.IsWithinDistance(circle.centre, circle.radius) ||
                           foundCentre.IsWithinDistance(circle.centre, fromCentre);
                });
                if (blocked)
                    continue;
            }
            list.push_back(found);
        }
    }
}

// Has no minimum distance, but can keep cells away from a point. The path searches use it for
// their samples.
void ScenSideIntel::CollectCellsNearLayer16(const GridLoc& cell, std::int32_t radius, CellList& list,
                                            bool excludeOwnAttacks, bool excludeCollected,
                                            const FPPoint<std::int32_t>& point, std::int32_t distance) const
{
    CollectLattice(cell, 0, radius, list, kKnownEnemyLayer, excludeOwnAttacks, excludeCollected, point, distance,
                   nullptr);
}

void ScenSideIntel::CollectLatticeCellsNearLayer16(const GridLoc& cell, std::int32_t minDistance,
                                                   std::int32_t radius, CellList& list, bool excludeOwnAttacks,
                                                   bool excludeCollected) const
{
    CollectLattice(cell, minDistance, radius, list, kKnownEnemyLayer, excludeOwnAttacks, excludeCollected,
                   FPNullPoint, 0, nullptr);
}

// Each circle takes away more than its own area, as cells nearer to its centre than to the given
// cell go too.
void ScenSideIntel::CollectCellsOutsideCircles(const GridLoc& cell, std::int32_t radius, CellList& list,
                                               const std::vector<Circle>& circles, bool excludeOwnAttacks,
                                               bool excludeCollected) const
{
    CollectLattice(cell, 0, radius, list, kKnownEnemyLayer, excludeOwnAttacks, excludeCollected, FPNullPoint, 0,
                   &circles);
}

void ScenSideIntel::CollectLatticeCellsNearLayer6(const GridLoc& cell, std::int32_t radius, CellList& list,
                                                  bool excludeCollected) const
{
    CollectLattice(cell, 0, radius, list, kOwnUnitLayer, false, excludeCollected, FPNullPoint, 0, nullptr);
}

// Runs a search at regular steps along the path and returns the cells found, sorted and without
// duplicates. Unlike the searches around a cell, it clears the list first. For a path with points,
// first must be zero or more and last must be below the path's size.
template <class Collect>
void ScenSideIntel::CollectAlongPath(const PointList& path, CellList& list, std::int32_t first, std::int32_t last,
                                     std::int32_t length, Collect&& collect) const
{
    list.clear();
    if (path.empty())
        return;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t terrainCell = terrain != nullptr ? std::max(terrain->GetCellSize(), 1) : GetTerrainCellSize();
    // Number of path points per sample, chosen so that samples lie about one lattice step apart.
    // If path and grid both use cells of 100, it is 3. At least 1, or the loop below would not
    // advance.
    const std::int32_t stride = std::max(1, kIntelLatticeStep * GetTerrainCellSize() / terrainCell);
    const std::int64_t sampleLength =
        std::int64_t{terrain != nullptr ? terrain->GetAverageCellStep() : GetTerrainCellSize()} * stride;
    // The samples share one working list, so a search that excludes collected cells also sees what
    // earlier samples found.
    CellList working;
    std::int64_t walked = 0;
    for (std::int64_t i = first; i <= last; i += stride) {
        collect(GridLoc(path[static_cast<std::size_t>(i)]), working);
        walked += sampleLength;
        // Tested after the search, so at least one sample is taken. With samples of 300 and a
        // length of 500, two are taken, as 300 is still short and 600 is not. A length of zero
        // means no limit.
        if (length != 0 && walked >= length)
            break;
    }
    if (working.empty())
        return;
    // Sorting brings equal cells together, so comparing with the last cell kept is enough to drop
    // duplicates.
    std::stable_sort(working.begin(), working.end(), IntelCellBefore);
    for (const GridLoc& found : working)
        if (list.empty() || !(list.back() == found))
            list.push_back(found);
}

// Searches the stretch between two path indices. Zero or an index out of range stands for that end
// of the path, so a last of 0 means the final point and not the first.
void ScenSideIntel::CollectEnemyCellsAlongPath(const PointList& path, std::int32_t radius, CellList& list,
                                               bool excludeOwnAttacks, std::int32_t first, std::int32_t last,
                                               const FPPoint<std::int32_t>& point, std::int32_t distance) const
{
    const std::int32_t count = static_cast<std::int32_t>(path.size());
    if (first <= 0 || first >= count)
        first = 0;
    // On an empty path this gives -1, which is harmless because CollectAlongPath returns before
    // using it.
    if (last <= 0 || last >= count)
        last = count - 1;
    CollectAlongPath(path, list, first, last, 0, [&](const GridLoc& cell, CellList& working) {
        CollectCellsNearLayer16(cell, radius, working, excludeOwnAttacks, true, point, distance);
    });
}

// Takes the stretch as distances rather than indices: where to start along the path, and how far
// to go on from there.
void ScenSideIntel::CollectEnemyCellsAlongPathFor(const PointList& path, std::int32_t radius, CellList& list,
                                                  bool excludeOwnAttacks, std::int32_t startDistance,
                                                  std::int32_t length, const FPPoint<std::int32_t>& point,
                                                  std::int32_t distance) const
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t step = std::max(1, terrain != nullptr ? terrain->GetAverageCellStep() : GetTerrainCellSize());
    const std::int32_t count = static_cast<std::int32_t>(path.size());
    // With an average step of 100, a start distance of 250 begins at point 2. A start past the end
    // falls back to the last point. The inner maximum keeps the upper bound from dropping below
    // the lower one on an empty path, which std::clamp does not allow.
    const std::int32_t first = std::clamp(startDistance / step, 0, std::max(count - 1, 0));
    CollectAlongPath(path, list, first, count - 1, length, [&](const GridLoc& cell, CellList& working) {
        CollectCellsNearLayer16(cell, radius, working, excludeOwnAttacks, true, point, distance);
    });
}

// The counterpart for own units, with the same start and length rules. Tasks and points to keep
// away from play no part here.
void ScenSideIntel::CollectOwnCellsAlongPathFor(const PointList& path, std::int32_t radius, CellList& list,
                                                std::int32_t startDistance, std::int32_t length) const
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t step = std::max(1, terrain != nullptr ? terrain->GetAverageCellStep() : GetTerrainCellSize());
    const std::int32_t count = static_cast<std::int32_t>(path.size());
    const std::int32_t first = std::clamp(startDistance / step, 0, std::max(count - 1, 0));
    CollectAlongPath(path, list, first, count - 1, length, [&](const GridLoc& cell, CellList& working) {
        CollectLatticeCellsNearLayer6(cell, radius, working, true);
    });
}

// ----- Other cell operations -----

bool ScenSideIntel::IsNearCell(const GridLoc& cell, const GridLoc& other) const
{
    // Counts the cell itself and its eight neighbours as near. Only the first cell has to be on
    // the grid. The differences are taken in 64 bits so that they cannot overflow.
    return IsInside(cell) && std::abs(std::int64_t{cell.column} - other.column) <= 1 &&
           std::abs(std::int64_t{cell.row} - other.row) <= 1;
}

// Looks at the first end entries of the list, or at the whole list if end is negative. An end of
// zero looks at none and gives false.
bool ScenSideIntel::IsNearAnyCell(const GridLoc& cell, const CellList& list, std::int32_t end) const
{
    const std::size_t count = end < 0 ? list.size() : std::min(list.size(), static_cast<std::size_t>(end));
    for (std::size_t i = 0; i < count; ++i)
        if (IsNearCell(cell, list[i]))
            return true;
    return false;
}

// Replaces two cells less than four columns and four rows apart by one between them, until no such
// pair is left. The outcome depends on the order of the list. Each merge removes one cell, so the
// loop comes to an end.
void ScenSideIntel::MergeNearbyCells(CellList& list)
{
    std::size_t i = 0;
    while (i < list.size()) {
        bool merged = false;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const std::int64_t dx = std::int64_t{list[j].column} - list[i].column;
            const std::int64_t dy = std::int64_t{list[j].row} - list[i].row;
            if (std::abs(dx) < 4 && std::abs(dy) < 4) {
                // Halves are cut towards the first cell: (10, 10) and (13, 12) differ by 3 and 2
                // and merge into (11, 11).
                list[i] = GridLoc(static_cast<std::int32_t>(dx / 2 + list[i].column),
                                  static_cast<std::int32_t>(dy / 2 + list[i].row));
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
        // A merged cell has moved and may now lie near one that was already passed, so the search
        // begins again from the front.
        i = merged ? 0 : i + 1;
    }
}

// ----- Strength counts -----

void ScenSideIntel::AddEnemyCountsAt(const GridLoc& cell, ScenStrengthCounts& counts, CPodFloat factor) const
{
    if (!IsInside(cell))
        return;
    const std::size_t index = static_cast<std::size_t>(GetCellIndex(cell));
    // The offset from the first enemy layer serves as the counter number, so counters and enemy
    // layers must be kept in the same order.
    for (int layer = kEnemyAntiPersonnelLayer; layer <= kKnownEnemyLayer; ++layer) {
        const std::int32_t value = LayerCells(layer)[index];
        IntelAddCount(counts, static_cast<std::size_t>(layer - kEnemyAntiPersonnelLayer),
                      (CPodFloat(value) * factor).ToInt());
    }
}

// Adds to whatever the counts already contain, and a cell listed twice is counted twice.
void ScenSideIntel::AddEnemyCountsForCells(const CellList& cells, ScenStrengthCounts& counts) const
{
    for (const GridLoc& cell : cells)
        AddEnemyCountsAt(cell, counts, CPodFloat(1));
}

// Splits the enemy in a block between own units by nearness. The given point may itself be in the
// list of points, because entries equal to it are passed over.
void ScenSideIntel::AddEnemyCountsAround(const GridLoc& cell, ScenStrengthCounts& counts,
                                         const FPPoint<std::int32_t>& point, const PointList& points) const
{
    // The part of a block cell's enemy one own unit claims, when k other own
    // units lie nearer to it.
    static constexpr std::array<CPodFloat, 4> kShares = {CPodFloat(1), CPodFloat(0.33), CPodFloat(0.25),
                                                         CPodFloat(0.2)};
    for (std::int32_t column = cell.column - 1; column <= cell.column + 1; ++column)
        for (std::int32_t row = cell.row - 1; row <= cell.row + 1; ++row) {
            const GridLoc blockCell(column, row);
            if (!IsInside(blockCell))
                continue;
            const FPPoint<std::int32_t> centre = blockCell.GetCentre();
            const std::int32_t own = point.DistanceTo(centre);
            std::size_t nearer = 0;
            for (const FPPoint<std::int32_t>& other : points)
                if (!(other == point) && other.IsWithinDistance(centre, own))
                    ++nearer;
            // With one other unit nearer, a value of 100 adds about 33; with three or more, about
            // 20. The index stops at the last share, so further units change nothing.
            AddEnemyCountsAt(blockCell, counts, kShares[std::min<std::size_t>(nearer, kShares.size() - 1)]);
        }
}

// Starts from cleared counts. Where the blocks of two listed cells overlap, the shared cells are
// counted for both.
void ScenSideIntel::SumEnemyCountsAroundCells(ScenStrengthCounts& counts, const CellList& cells,
                                              const FPPoint<std::int32_t>& point, const PointList& points) const
{
    counts.Clear();
    for (const GridLoc& cell : cells)
        AddEnemyCountsAround(cell, counts, point, points);
}

// Uses the same exclusion rule as SumLayerAround, but adds up the enemy layers as counts instead
// of summing one layer.
void ScenSideIntel::AddEnemyCountsAroundExcept(const GridLoc& cell, ScenStrengthCounts& counts,
                                               const CellList* exclusion, std::int32_t end) const
{
    for (std::int32_t column = cell.column - 1; column <= cell.column + 1; ++column)
        for (std::int32_t row = cell.row - 1; row <= cell.row + 1; ++row) {
            const GridLoc blockCell(column, row);
            if (!IsInside(blockCell) || (exclusion != nullptr && IsNearAnyCell(blockCell, *exclusion, end)))
                continue;
            AddEnemyCountsAt(blockCell, counts, CPodFloat(1));
        }
}

void ScenSideIntel::SumEnemyCountsAroundCellsOnce(const CellList& cells, ScenStrengthCounts& counts,
                                                  bool once) const
{
    counts.Clear();
    // Passing i as the end makes a cell give way only to those before it in the list. With the
    // whole list, it would exclude its own block and count nothing. For (5, 5) and then (6, 5),
    // the second adds just column 7.
    for (std::size_t i = 0; i < cells.size(); ++i)
        AddEnemyCountsAroundExcept(cells[i], counts, once ? &cells : nullptr, static_cast<std::int32_t>(i));
}

// The own layers lack the three vehicle and weapon counts of the enemy layers, so personnel and
// units are put into their counters by name instead of by offset.
void ScenSideIntel::AddOwnCountsAt(const GridLoc& cell, ScenStrengthCounts& counts) const
{
    if (!IsInside(cell))
        return;
    const std::size_t index = static_cast<std::size_t>(GetCellIndex(cell));
    for (int layer = 0; layer <= 4; ++layer)
        IntelAddCount(counts, static_cast<std::size_t>(layer), LayerCells(layer)[index]);
    IntelAddCount(counts, ScenStrengthCounts::kPersonnel, LayerCells(kOwnPersonnelLayer)[index]);
    IntelAddCount(counts, ScenStrengthCounts::kPersonnel + 1, LayerCells(kOwnUnitLayer)[index]);
}

void ScenSideIntel::AddOwnCountsForCells(const CellList& cells, ScenStrengthCounts& counts) const
{
    for (const GridLoc& cell : cells)
        AddOwnCountsAt(cell, counts);
}

// Adds to the counts without clearing them, so a caller who wants the block alone must clear them
// first. Exclusion and end work as in SumLayerAround.
void ScenSideIntel::SumOwnCountsAround(const GridLoc& cell, ScenStrengthCounts& counts, const CellList* exclusion,
                                       std::int32_t end) const
{
    for (std::int32_t column = cell.column - 1; column <= cell.column + 1; ++column)
        for (std::int32_t row = cell.row - 1; row <= cell.row + 1; ++row) {
            const GridLoc blockCell(column, row);
            if (!IsInside(blockCell) || (exclusion != nullptr && IsNearAnyCell(blockCell, *exclusion, end)))
                continue;
            AddOwnCountsAt(blockCell, counts);
        }
}
