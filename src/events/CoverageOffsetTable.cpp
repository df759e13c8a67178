#include "events/CoverageOffsetTable.h"

#include "events/CoverageKept.h"

#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenBaseForce.h"
#include "foundation/FPMath.h"
#include "foundation/GridLoc.h"
#include "intel/ScenForceMemoSlots.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

namespace
{
// The first step of the integer line from the origin toward (a, b): one cell
// along the longer axis (y when both are as long), and one along the other
// too when the error, starting at half the long length, goes below 0.
std::pair<std::int32_t, std::int32_t> CoverageFirstStep(std::int32_t a, std::int32_t b)
{
    const std::int32_t lengthA = std::abs(a);
    const std::int32_t lengthB = std::abs(b);
    const bool alongY = lengthB >= lengthA;
    const std::int32_t longLength = alongY ? lengthB : lengthA;
    const std::int32_t shortLength = alongY ? lengthA : lengthB;
    const std::int32_t signA = a < 0 ? -1 : (a > 0 ? 1 : 0);
    const std::int32_t signB = b < 0 ? -1 : (b > 0 ? 1 : 0);
    std::int32_t stepX = alongY ? 0 : signA;
    std::int32_t stepY = alongY ? signB : 0;
    const std::int32_t error = (longLength >> 1) - shortLength;
    if (error < 0) {
        if (alongY)
            stepX = signA;
        else
            stepY = signB;
    }
    return {stepX, stepY};
}
// What one spread records of the cell an offset lands on, read by the offsets
// further out whose line of sight passes through it.
struct CoverageScratch
{
    std::int32_t height = 0;
    CPodFloat obstruction;
    // What the walk back from this offset toward the force would meet,
    // gathered once when the offset is reached so that no line of sight is
    // walked cell by cell: the obstruction summed over the walk, the lowest
    // slope that some cell of it blocks, and the farthest distance on it.
    // Valid only when `summed` is set: every cell of the walk was reached
    // before this one (so holds its final record), lies at a positive
    // distance and obstructs by a non-negative amount.
    std::int64_t obstructionSum = 0;
    std::int64_t blockingSlope = 0;
    std::int32_t farthest = 0;
    bool summed = false;
};

// Per thread: a second thread spreading at once must not write into the
// records of the first.
thread_local std::vector<CoverageScratch> t_coverageScratch;

// The lowest slope (raw) whose line, at the distance, passes above the
// height: (slope x distance) floored is above the height exactly when the
// raw slope x distance reaches (height + 1) x 4096. The distance is positive.
std::int64_t CoverageBlockingSlope(std::int32_t height, std::int32_t distance)
{
    const std::int64_t reach = (std::int64_t{height} + 1) * CPodFloat::kOne;
    return reach >= 0 ? (reach + distance - 1) / distance : -(-reach / distance);
}

// Gathers what the walk from offset i back toward the force meets: i itself,
// then its parents while their index is above the footprint's cell count.
void CoverageSumWalk(const std::vector<CoverageOffset>& entries, std::vector<CoverageScratch>& scratch, std::size_t i,
                     std::int32_t footprintCells)
{
    const CoverageOffset& entry = entries[i];
    CoverageScratch& record = scratch[i];
    record.summed = entry.distance > 0 && record.obstruction >= CPodFloat();
    if (!record.summed)
        return;
    record.obstructionSum = record.obstruction.GetRaw();
    record.blockingSlope = CoverageBlockingSlope(record.height, entry.distance);
    record.farthest = entry.distance;
    if (entry.parent <= footprintCells)
        return;
    const auto parent = static_cast<std::size_t>(entry.parent);
    if (parent >= i || !scratch[parent].summed) {
        record.summed = false;
        return;
    }
    const CoverageScratch& rest = scratch[parent];
    record.obstructionSum += rest.obstructionSum;
    record.blockingSlope = std::min(record.blockingSlope, rest.blockingSlope);
    record.farthest = std::max(record.farthest, rest.farthest);
}

// The force's fire by range band (anti-personnel, anti-armour) and its
// bombardment, thinned by its condition.
struct CoverageForceValues
{
    ScenBaseForce::BandRow antiPersonnel{};
    ScenBaseForce::BandRow antiArmour{};
    std::int32_t bombard = 0;
};

constexpr std::int32_t kCoverageFireRow = 1;
constexpr CPodFloat kCoverageLowEfficiency = CPodFloat(0.7);
constexpr CPodFloat kCoverageHighEfficiency = CPodFloat(1.2);
// The force fires from 2 m above its ground.
constexpr std::int32_t kCoverageFiringHeight = 2;
constexpr std::int32_t kCoverageHeightStep = 4;
constexpr CPodFloat kCoverageFiringDown = CPodFloat(1.2);
constexpr CPodFloat kCoverageFiringUp = CPodFloat(0.8);
constexpr CPodFloat kCoverageClearSight = CPodFloat(0.75);
constexpr std::int32_t kCoverageFullVisibility = 9999;
// The terrain effect of the target cell: direct fire on men deployed in line.
constexpr std::int32_t kCoverageCellEffect = 0;
constexpr std::int32_t kCoverageCellDeployment = 2;
constexpr std::int32_t kCoverageCellFormation = 11;

// False when the force has nothing to bring.
bool CoverageGetForceValues(const ScenBaseForce& force, CoverageForceValues& values)
{
    force.GetAPerFirepowerTable(kCoverageFireRow, values.antiPersonnel);
    force.GetAArmFirepowerTable(kCoverageFireRow, values.antiArmour);
    values.bombard = std::max<std::int32_t>(force.GetBombardFirepower(kCoverageFireRow), 0);
    CPodFloat scale = force.ScaleByEfficiency(kCoverageLowEfficiency, kCoverageHighEfficiency);
    const std::int32_t rout = force.GetRoutStatus();
    if (rout == kScenRoutRetreating || rout == kScenRoutRetreatRecovery)
        scale = scale / CPodFloat(2);
    const auto thin = [scale](std::int32_t value) {
        return value > 1 ? std::max(1, (CPodFloat(value) * scale).ToInt()) : value;
    };
    bool any = false;
    for (std::size_t band = 0; band < values.antiPersonnel.size(); ++band) {
        values.antiPersonnel[band] = static_cast<std::int16_t>(thin(values.antiPersonnel[band]));
        values.antiArmour[band] = static_cast<std::int16_t>(thin(values.antiArmour[band]));
        any = any || values.antiPersonnel[band] != 0 || values.antiArmour[band] != 0;
    }
    values.bombard = thin(values.bombard);
    return any || values.bombard != 0;
}

// Everything a spread depends on: equal inputs add equal amounts to equal
// cells.
struct CoverageSpreadInput
{
    std::uint64_t generation = 0;
    std::uint64_t terrainStamp = 0;
    const MapTerrainTable* terrain = nullptr;
    GridLoc origin;
    std::int32_t firingHeight = 0;
    std::int32_t footprintCells = 0;
    std::int32_t visibilityRange = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t cellSize = 0;
    CoverageForceValues values;

    // Everything but the fire: equal sight puts every offset on the same
    // cell and sees it as clearly.
    bool SameSight(const CoverageSpreadInput& other) const
    {
        return generation == other.generation && terrainStamp == other.terrainStamp && terrain == other.terrain &&
               origin.column == other.origin.column && origin.row == other.origin.row &&
               firingHeight == other.firingHeight && footprintCells == other.footprintCells &&
               visibilityRange == other.visibilityRange && width == other.width && height == other.height &&
               cellSize == other.cellSize;
    }
    bool operator==(const CoverageSpreadInput& other) const
    {
        return SameSight(other) && values.antiPersonnel == other.values.antiPersonnel &&
               values.antiArmour == other.values.antiArmour && values.bombard == other.values.bombard;
    }
};


// What a force's last spread added, and from what. An amount is kept up to
// the largest value a cell holds, which is all that a sum stopping there can
// tell from a larger one; and as sums stopping there never fall, the order
// of the additions cannot change a cell. A force brings its fire only some
// way out, so what is kept is usually far less than the table.
// How a spread found each offset up to the last it looked at, whatever the
// fire it brought: a force's fire changes from minute to minute with its
// condition far more often than where it stands, and with equal sight every
// offset's weight is the same again, so that new fire needs no line of sight
// walked. An offset is off the map, blocked or out of every band (adds
// nothing), inside the footprint (adds the closest fire as it is), weighted
// (adds its band's fire times the weight), or not looked at because the
// force brought no fire in its band then.
//
// One 16-bit number per offset holds both how it looked and its weight, so
// that a spread again reads a single array, and a short one: with a large
// game every force's looks are seldom still in the cache a minute later, and
// half the bytes are half the lines fetched. A weight is kept as it is (its
// raw value; weights stay well below the 8 that 16 bits reach), the other
// kinds as the three lowest numbers. A weight that would fall on one of those
// or past what 16 bits hold is kept as not looked at, which sends a spread
// that needs it back to working the offset out afresh.
namespace CoverageLook
{
using Look = std::int16_t;
constexpr Look kNothing = std::numeric_limits<Look>::min();
constexpr Look kNotLooked = kNothing + 1;
constexpr Look kFootprint = kNothing + 2;
inline Look Weighted(CPodFloat weight)
{
    const std::int32_t raw = weight.GetRaw();
    return raw > kFootprint && raw <= std::numeric_limits<Look>::max() ? static_cast<Look>(raw) : kNotLooked;
}
} // namespace CoverageLook
struct CoverageSight
{
    std::vector<CoverageLook::Look> looks;
};

struct CoverageMemo
{
    CoverageSpreadInput input;
    bool valid = false;
    // Never changed once made: a map that holds on to what a force added
    // (until it takes it away again) keeps it whatever the force adds next.
    std::shared_ptr<const CoverageKept> kept;
    CoverageSight sight;
};

// The table's offsets as they lie in its square, as a spread reads them:
// each offset's slot in the square (by row, then column), the runs of
// columns each row of the square holds (row dy's runs from
// runStarts[dy + halfSide], one more closing the last), and how far the
// offsets up to each index reach along either axis.
struct CoverageRows
{
    const std::vector<std::int32_t>& slots;
    const std::vector<CoverageRowRun>& runs;
    const std::vector<std::int32_t>& runStarts;
    const std::vector<std::int32_t>& reachUpTo;
    std::int32_t halfSide = 0;

    std::int32_t Side() const { return 2 * halfSide + 1; }
    std::size_t Plane() const { return static_cast<std::size_t>(Side()) * static_cast<std::size_t>(Side()); }
};

constexpr std::size_t kCoverageMemoForceLimit = 16384;

// The amount kept of an addition.
std::uint16_t CoverageKeptAmount(std::uint32_t amount)
{
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(amount, ScenSideIntel::kLargestValue));
}

// Per thread, per kind (own, enemy): the memory of each force's last spread,
// found by the force's slot. Never walked; a force's entry is used only when
// every input is equal, so an entry left by a force that is gone is harmless.
thread_local std::array<ScenForceMemoSlots<CoverageMemo>, 2> t_coverageMemos;

// What spreads read of one cell of the terrain, read once: the sight effect
// and height of the coarse cell (which the terrain itself reads once and
// keeps), and the fire effect of the cell on men deployed in line (a function
// of the cell's layers, whose effects are loaded with the map).
struct CoverageCellTerrain
{
    CPodFloat visibility;
    CPodFloat effect;
    std::int32_t height = 0;
    bool sightRead = false;
    bool effectRead = false;
};

// Per thread, for one terrain by its content stamp and one grid: each cell
// is read from the terrain when a spread first needs it, as before, and
// kept; a new stamp (the cells may have changed) starts it afresh.
struct CoverageTerrainCells
{
    std::uint64_t stamp = 0;
    const MapTerrainTable* terrain = nullptr;
    std::int32_t coarseSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<CoverageCellTerrain> cells;

    CoverageCellTerrain& Sight(MapTerrainTable& table, const GridLoc& cell, std::int32_t index)
    {
        CoverageCellTerrain& read = cells[static_cast<std::size_t>(index)];
        if (!read.sightRead) {
            read.visibility = table.GetCoarseVisEffect(cell);
            read.height = table.GetCoarseHeight(cell);
            read.sightRead = true;
        }
        return read;
    }
    CPodFloat Effect(MapTerrainTable& table, const GridLoc& cell, std::int32_t index)
    {
        CoverageCellTerrain& read = cells[static_cast<std::size_t>(index)];
        if (!read.effectRead) {
            read.effect =
                table.GetEffectInGridCell(kCoverageCellEffect, cell, kCoverageCellDeployment, kCoverageCellFormation);
            read.effectRead = true;
        }
        return read.effect;
    }
};

thread_local CoverageTerrainCells t_coverageTerrain;

// How many offsets ahead a spread asks for the terrain cell it will read.
constexpr std::size_t kCoveragePrefetchAhead = 16;

CoverageTerrainCells& CoverageTerrainFor(MapTerrainTable& terrain, std::int32_t width, std::int32_t height)
{
    CoverageTerrainCells& cells = t_coverageTerrain;
    if (cells.stamp != terrain.GetContentStamp() || cells.terrain != &terrain ||
        cells.coarseSize != GetTerrainCellSize() || cells.width != width || cells.height != height) {
        cells.stamp = terrain.GetContentStamp();
        cells.terrain = &terrain;
        cells.coarseSize = GetTerrainCellSize();
        cells.width = width;
        cells.height = height;
        cells.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), CoverageCellTerrain{});
    }
    return cells;
}

// The range band of every whole distance up to the longest fire range, read
// once: a spread asks it for each of its thousands of offsets.
const std::array<std::int8_t, ScenBaseForce::kMaxFireRange + 1>& CoverageRangeBands()
{
    static const auto bands = [] {
        std::array<std::int8_t, ScenBaseForce::kMaxFireRange + 1> table{};
        for (std::size_t range = 0; range < table.size(); ++range)
            table[range] = static_cast<std::int8_t>(ScenBaseForce::GetRangeBand(static_cast<std::int32_t>(range)));
        return table;
    }();
    return bands;
}

// The farthest distance beyond the footprint at which the force brings any
// fire: the last range of the farthest band it fires in (any band in reach
// when it bombards); -1 when it fires in none.
std::int32_t CoverageLastRangeWithFire(const CoverageForceValues& values)
{
    const auto& rangeBands = CoverageRangeBands();
    for (std::int32_t range = ScenBaseForce::kMaxFireRange; range >= 0; --range) {
        const std::int32_t band = rangeBands[static_cast<std::size_t>(range)];
        if (band < 0)
            continue;
        const auto bandIndex = static_cast<std::size_t>(band);
        if (values.antiPersonnel[bandIndex] != 0 || values.antiArmour[bandIndex] != 0 || values.bombard != 0)
            return range;
    }
    return -1;
}

// A kept addition to fill anew: the old one when nothing else holds it,
// else a new one, so that what a map holds never changes under it.
std::shared_ptr<CoverageKept> CoverageNewKept(std::shared_ptr<const CoverageKept>& old)
{
    if (old != nullptr && old.use_count() == 1) {
        std::shared_ptr<CoverageKept> reused = std::const_pointer_cast<CoverageKept>(old);
        old.reset();
        return reused;
    }
    return std::make_shared<CoverageKept>();
}

// A band's fire on a cell seen with the weight: at least 1 where there is any.
std::int32_t CoverageWeighted(std::int32_t value, CPodFloat weight)
{
    return value != 0 ? std::max(1, (CPodFloat(value) * weight).ToInt()) : 0;
}

// Per thread: the amounts one spread adds, laid out as the table's square,
// one plane per layer, before they are kept by row. Only the slots a spread
// writes are ever other than 0, and keeping them (or giving the spread up)
// sets them to 0 again, so a spread starts from a clean square without
// clearing it whole.
thread_local std::vector<std::uint16_t> t_coverageSquare;

std::vector<std::uint16_t>& CoverageSquareFor(const CoverageRows& rows)
{
    std::vector<std::uint16_t>& square = t_coverageSquare;
    if (square.size() < 3 * rows.Plane())
        square.resize(3 * rows.Plane(), 0);
    return square;
}

// Calls visit(row's first slot, columns from, count, dy) for each run of the
// square's rows within `reach` of the origin, clipped to that reach: every
// slot an offset up to the one reaching so far can have written.
template <class Visit>
void ForEachCoverageRunWithin(const CoverageRows& rows, std::int32_t reach, Visit&& visit)
{
    const std::int32_t side = rows.Side();
    for (std::int32_t dy = -reach; dy <= reach; ++dy) {
        const auto row = static_cast<std::size_t>(dy + rows.halfSide);
        for (auto r = static_cast<std::size_t>(rows.runStarts[row]); r < static_cast<std::size_t>(rows.runStarts[row + 1]);
             ++r) {
            const CoverageRowRun& run = rows.runs[r];
            const std::int32_t from = std::max(run.firstDx, -reach);
            const std::int32_t to = std::min(run.firstDx + run.count, reach + 1);
            if (from < to)
                visit(row * static_cast<std::size_t>(side) + static_cast<std::size_t>(from + rows.halfSide),
                      from, to - from, dy);
        }
    }
}

// Sets the square's slots a spread up to `reached` offsets can have written
// back to 0.
void CoverageClearSquare(const CoverageRows& rows, std::vector<std::uint16_t>& square, std::size_t reached)
{
    if (reached == 0)
        return;
    const std::size_t plane = rows.Plane();
    ForEachCoverageRunWithin(rows, rows.reachUpTo[reached - 1],
                             [&square, plane](std::size_t slot, std::int32_t, std::int32_t count, std::int32_t) {
                                 for (std::size_t layer = 0; layer < 3; ++layer)
                                     std::fill_n(square.data() + layer * plane + slot, count, std::uint16_t{0});
                             });
}

// Adds what was kept to the map around the origin, row by row.
void CoverageAddKept(const CoverageKept& kept, const GridLoc& origin, ScenSideIntel& intel, int firstLayer)
{
    ForEachCoverageKeptRow(kept, origin, intel.GetWidth(), intel.GetHeight(),
                           [&intel, firstLayer](int layer, std::int32_t index, const auto* amounts,
                                                std::int32_t count) {
                               intel.AddToRow(firstLayer + layer, index, amounts, count);
                           });
}

// How many offsets a spread looks at: offsets come nearest first and an
// offset's line of sight passes only through offsets no farther than itself,
// so past the last distance at which the force brings fire nothing is added,
// and nothing recorded there is read by a nearer offset. Never fewer than
// the origin alone.
std::size_t CoverageOffsetsLookedAt(const std::vector<CoverageOffset>& entries, std::int64_t footprint,
                                    const CoverageForceValues& values)
{
    const std::int64_t lastWithFire = footprint + CoverageLastRangeWithFire(values);
    const std::size_t end = static_cast<std::size_t>(
        std::upper_bound(entries.begin(), entries.end(), lastWithFire,
                         [](std::int64_t distance, const CoverageOffset& entry) { return distance < entry.distance; }) -
        entries.begin());
    return std::max<std::size_t>(end, 1);
}

// Keeps the additions of one spread (its square, up to the last offset that
// added anything, `reached`) by row and layer in `kept`: in each run of
// columns of each row of the square the reached offsets span, and for each
// layer, the stretch from the first to the last column that added anything
// to that layer. The square is left clean.
void CoverageKeep(const CoverageRows& rows, std::vector<std::uint16_t>& square, std::size_t reached,
                  CoverageKept& kept)
{
    kept.rows.clear();
    kept.narrowAmounts.clear();
    kept.amounts.clear();
    kept.reach = reached != 0 ? rows.reachUpTo[reached - 1] : 0;
    if (reached == 0)
        return;
    const std::size_t plane = rows.Plane();
    ForEachCoverageRunWithin(rows, kept.reach, [&](std::size_t slot, std::int32_t firstDx, std::int32_t count,
                                                   std::int32_t dy) {
        for (std::size_t layer = 0; layer < 3; ++layer) {
            std::uint16_t* layerAmounts = square.data() + layer * plane + slot;
            std::int32_t from = 0;
            std::int32_t to = count;
            while (from < to && layerAmounts[from] == 0)
                ++from;
            while (to > from && layerAmounts[to - 1] == 0)
                --to;
            if (from == to)
                continue;
            std::uint16_t bits = 0;
            for (std::int32_t j = from; j < to; ++j)
                bits = static_cast<std::uint16_t>(bits | layerAmounts[j]);
            const bool narrow = bits <= std::numeric_limits<std::uint8_t>::max();
            kept.rows.push_back({static_cast<std::int16_t>(dy), static_cast<std::int16_t>(firstDx + from),
                                 static_cast<std::int16_t>(to - from), static_cast<std::uint8_t>(layer), narrow});
            if (narrow) {
                const std::size_t at = kept.narrowAmounts.size();
                kept.narrowAmounts.resize(at + static_cast<std::size_t>(to - from));
                std::uint8_t* out = kept.narrowAmounts.data() + at;
                for (std::int32_t j = from; j < to; ++j)
                    *out++ = static_cast<std::uint8_t>(layerAmounts[j]);
            } else {
                kept.amounts.insert(kept.amounts.end(), layerAmounts + from, layerAmounts + to);
            }
            std::fill(layerAmounts + from, layerAmounts + to, std::uint16_t{0});
        }
    });
}

// Works out the force's fire as the table's offsets reach and keeps every
// addition in `kept` (the map lends its grid); `sight`, when given, keeps
// how each offset looked.
void CoverageSpreadAfresh(const std::vector<CoverageOffset>& entries, const CoverageRows& rows, std::int32_t step,
                          MapTerrainTable& terrain, const CoverageSpreadInput& input, ScenSideIntel& intel,
                          int firstLayer, CoverageKept& kept, CoverageSight* sight)
{
    const CoverageForceValues& values = input.values;
    const int antiPersonnelLayer = firstLayer;
    const int antiArmourLayer = firstLayer + 1;
    const int bombardLayer = firstLayer + 2;
    const GridLoc origin = input.origin;
    const std::int32_t firingHeight = input.firingHeight;
    const std::int32_t footprintCells = input.footprintCells;
    const std::int64_t footprint = std::int64_t{footprintCells} * step;
    const std::int32_t visibilityRange = input.visibilityRange;
    const std::int32_t cellSize = input.cellSize;
    const std::int32_t width = input.width;
    const std::int32_t height = input.height;
    // The last offset that added anything, plus one.
    std::size_t reached = 0;
    std::vector<std::uint16_t>& square = CoverageSquareFor(rows);
    const std::size_t plane = rows.Plane();
    const std::int32_t* slots = rows.slots.data();
    const auto add = [&square, plane, slots, firstLayer, &reached](std::size_t offset, int layer, std::int32_t value) {
        if (value == 0)
            return;
        const auto amount = static_cast<std::uint32_t>(std::max(value, 1));
        square[static_cast<std::size_t>(layer - firstLayer) * plane + static_cast<std::size_t>(slots[offset])] =
            CoverageKeptAmount(amount);
        reached = offset + 1;
    };

    CoverageTerrainCells& cells = CoverageTerrainFor(terrain, width, height);
    const auto& rangeBands = CoverageRangeBands();
    std::vector<CoverageScratch>& scratch = t_coverageScratch;
    const std::size_t end = CoverageOffsetsLookedAt(entries, footprint, values);
    scratch.assign(end, CoverageScratch{});
    CoverageSight unkept;
    CoverageSight& looked = sight != nullptr ? *sight : unkept;
    looked.looks.assign(sight != nullptr ? end : 0, CoverageLook::kNothing);
    const auto see = [sight](std::size_t offset, CoverageLook::Look look) {
        if (sight != nullptr)
            sight->looks[offset] = look;
    };
    scratch[0] = {firingHeight, CPodFloat()};
    if (origin.column >= 0 && origin.row >= 0 && origin.column < width && origin.row < height) {
        see(0, CoverageLook::kFootprint);
        add(0, antiPersonnelLayer, values.antiPersonnel[0]);
        add(0, antiArmourLayer, values.antiArmour[0]);
        add(0, bombardLayer, values.bombard);
    }

    // The fading of sight per metre of distance, as a share per 100 m. With
    // no visibility at all every line past the footprint fades out at once.
    const bool blind = visibilityRange <= 0;
    const CPodFloat fading =
        blind ? CPodFloat() : CPodFloat(cellSize) / CPodFloat(visibilityRange) * step / cellSize;

    for (std::size_t i = 1; i < end; ++i) {
        // The offsets go round the force, so the terrain cells they read lie
        // on ever other lines of memory, which on a large map are seldom in
        // the cache: ask for the cell some offsets ahead now. Only a hint to
        // the processor; nothing read depends on it.
        if (i + kCoveragePrefetchAhead < end) {
            const CoverageOffset& ahead = entries[i + kCoveragePrefetchAhead];
            const std::int32_t column = origin.column + ahead.dx;
            const std::int32_t row = origin.row + ahead.dy;
            if (column >= 0 && row >= 0 && column < width && row < height)
                __builtin_prefetch(&cells.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                                static_cast<std::size_t>(column)]);
        }
        const CoverageOffset& entry = entries[i];
        const GridLoc cell(origin.column + entry.dx, origin.row + entry.dy);
        const bool onMap = cell.column >= 0 && cell.row >= 0 && cell.column < width && cell.row < height;
        const bool inFootprint = entry.distance <= footprint;
        CoverageScratch& record = scratch[i];
        const std::int32_t index = onMap ? intel.GetCellIndex(cell) : -1;
        if (onMap) {
            if (inFootprint) {
                record.height = firingHeight;
                record.obstruction = CPodFloat();
            } else {
                const CoverageCellTerrain& read = cells.Sight(terrain, cell, index);
                record.obstruction = read.visibility * step / 100;
                record.height = read.height;
            }
        }
        if (static_cast<std::int64_t>(i) > footprintCells)
            CoverageSumWalk(entries, scratch, i, footprintCells);
        if (!onMap)
            continue;
        if (inFootprint) {
            // Inside its own footprint the force brings its closest fire.
            see(i, CoverageLook::kFootprint);
            add(i, antiPersonnelLayer, values.antiPersonnel[0]);
            add(i, antiArmourLayer, values.antiArmour[0]);
            add(i, bombardLayer, values.bombard);
            continue;
        }
        const std::int64_t beyond = std::max<std::int64_t>(0, entry.distance - footprint);
        if (beyond > ScenBaseForce::kMaxFireRange)
            continue;
        const std::int32_t band = rangeBands[static_cast<std::size_t>(beyond)];
        if (band < 0)
            continue;
        const std::size_t bandIndex = static_cast<std::size_t>(band);
        if (values.antiPersonnel[bandIndex] == 0 && values.antiArmour[bandIndex] == 0 && values.bombard == 0) {
            see(i, CoverageLook::kNotLooked);
            continue;
        }

        // The line of sight back toward the force. The blocking test
        // compares the recorded height with distance x slope and the walk
        // stops on the table index: both as the game has always done it.
        CPodFloat clear(1);
        const CPodFloat slope =
            CPodFloat(scratch[i].height - firingHeight) / CPodFloat(step / 2 + entry.distance);
        std::int32_t parent = entry.parent;
        if (parent > footprintCells) {
            if (blind)
                continue;
            clear -= fading * entries[static_cast<std::size_t>(parent)].distance / 100;
            // What the walk gathered when its first cell was reached gives
            // the walk's verdict at once, wherever that is provably the
            // same: the walk stops as soon as the sight is blocked or spent,
            // and with obstructions never negative it is spent only if it is
            // spent at its end; the slope times a distance never wraps.
            const CoverageScratch& walk = scratch[static_cast<std::size_t>(parent)];
            if (static_cast<std::size_t>(parent) < i && walk.summed && clear > CPodFloat() &&
                std::abs(std::int64_t{slope.GetRaw()}) * walk.farthest <= std::numeric_limits<std::int32_t>::max()) {
                if (slope.GetRaw() >= walk.blockingSlope || clear.GetRaw() - walk.obstructionSum <= 0)
                    continue;
                clear = CPodFloat::FromRaw(static_cast<std::int32_t>(clear.GetRaw() - walk.obstructionSum));
                parent = footprintCells;
            }
        }
        while (clear > CPodFloat() && parent > footprintCells) {
            const CoverageOffset& through = entries[static_cast<std::size_t>(parent)];
            const CoverageScratch& recorded = scratch[static_cast<std::size_t>(parent)];
            if ((slope * through.distance).ToInt() > recorded.height) {
                clear = CPodFloat();
                break;
            }
            clear -= recorded.obstruction;
            parent = through.parent;
        }
        if (clear <= CPodFloat())
            continue;
        const std::int32_t drop = firingHeight - scratch[i].height;
        const CPodFloat heightFactor = drop >= kCoverageHeightStep    ? kCoverageFiringDown
                                       : drop <= -kCoverageHeightStep ? kCoverageFiringUp
                                                                      : CPodFloat(1);
        const CPodFloat weight =
            CPodFloatLerp(clear, kCoverageClearSight, CPodFloat(1), 0) * heightFactor *
            cells.Effect(terrain, cell, index);
        see(i, CoverageLook::Weighted(weight));
        add(i, antiPersonnelLayer, CoverageWeighted(values.antiPersonnel[bandIndex], weight));
        add(i, antiArmourLayer, CoverageWeighted(values.antiArmour[bandIndex], weight));
        add(i, bombardLayer, CoverageWeighted(values.bombard, weight));
    }
    CoverageKeep(rows, square, reached, kept);
}

// The same spread again for a force whose sight is as at its last spread
// (only its fire changed), from how each offset looked then: no terrain read
// and no line of sight walked. False, with nothing kept, when the new fire
// reaches farther than that spread looked or falls in a band whose offsets
// it did not look at; the spread must then be worked out afresh.
bool CoverageSpreadAgain(const std::vector<CoverageOffset>& entries, const CoverageRows& rows, std::int32_t step,
                         const CoverageSpreadInput& input, const CoverageSight& sight, CoverageKept& kept)
{
    const CoverageForceValues& values = input.values;
    const std::int64_t footprint = std::int64_t{input.footprintCells} * step;
    const std::size_t end = CoverageOffsetsLookedAt(entries, footprint, values);
    if (end > sight.looks.size())
        return false;
    const auto& rangeBands = CoverageRangeBands();
    std::vector<std::uint16_t>& square = CoverageSquareFor(rows);
    const std::size_t plane = rows.Plane();
    const std::int32_t* slots = rows.slots.data();
    std::size_t reached = 0;
    const auto add = [&square, plane, slots, &reached](std::size_t offset, std::size_t layer, std::int32_t value) {
        if (value == 0)
            return;
        square[layer * plane + static_cast<std::size_t>(slots[offset])] =
            CoverageKeptAmount(static_cast<std::uint32_t>(std::max(value, 1)));
        reached = offset + 1;
    };
    for (std::size_t i = 0; i < end; ++i) {
        const std::int32_t look = sight.looks[i];
        if (look == CoverageLook::kNothing)
            continue;
        if (look == CoverageLook::kFootprint) {
            add(i, 0, values.antiPersonnel[0]);
            add(i, 1, values.antiArmour[0]);
            add(i, 2, values.bombard);
            continue;
        }
        // Only an offset in reach of a band is looked at or weighted.
        const std::int64_t beyond = std::max<std::int64_t>(0, entries[i].distance - footprint);
        const auto bandIndex = static_cast<std::size_t>(rangeBands[static_cast<std::size_t>(beyond)]);
        if (values.antiPersonnel[bandIndex] == 0 && values.antiArmour[bandIndex] == 0 && values.bombard == 0)
            continue;
        if (look == CoverageLook::kNotLooked) {
            CoverageClearSquare(rows, square, reached);
            return false;
        }
        const CPodFloat weight = CPodFloat::FromRaw(look);
        add(i, 0, CoverageWeighted(values.antiPersonnel[bandIndex], weight));
        add(i, 1, CoverageWeighted(values.antiArmour[bandIndex], weight));
        add(i, 2, CoverageWeighted(values.bombard, weight));
    }
    CoverageKeep(rows, square, reached, kept);
    return true;
}


} // namespace

CoverageOffsetTable& CoverageOffsetTable::Get()
{
    static CoverageOffsetTable table;
    return table;
}

void CoverageOffsetTable::Build(std::int32_t cellStep, std::int32_t radius)
{
    // Shared by every table: two builds never take one generation.
    static std::atomic<std::uint64_t> s_lastGeneration{0};
    m_generation = s_lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
    m_entries.clear();
    m_halfSide = 0;
    m_slots.clear();
    m_rowRuns.clear();
    m_rowRunStarts.clear();
    m_reachUpTo.clear();
    m_cellStep = cellStep;
    if (cellStep < 1 || radius < 0)
        return;
    const std::int64_t reach = (std::int64_t{radius} + cellStep / 2 - 1) / cellStep;
    const std::int32_t cells = static_cast<std::int32_t>(std::clamp<std::int64_t>(reach, 0, kMaxCellReach));
    for (std::int32_t dx = -cells; dx <= cells; ++dx)
        for (std::int32_t dy = -cells; dy <= cells; ++dy) {
            const CPodFloat length =
                CPodFloatHypot(CPodFloat(static_cast<int>(std::int64_t{dx} * cellStep)),
                               CPodFloat(static_cast<int>(std::int64_t{dy} * cellStep)));
            const std::int32_t distance = std::max(0, length.ToInt());
            if (distance <= radius)
                m_entries.push_back({dx, dy, distance, 0});
        }
    // Offsets of one distance keep the order they were made in.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const CoverageOffset& a, const CoverageOffset& b) { return a.distance < b.distance; });
    // Where each offset of the square stands in the table; -1 outside the radius.
    const std::int32_t side = 2 * cells + 1;
    std::vector<std::int32_t> indexOf(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), -1);
    const auto slot = [cells, side](std::int32_t dx, std::int32_t dy) {
        return static_cast<std::size_t>(dy + cells) * static_cast<std::size_t>(side) + static_cast<std::size_t>(dx + cells);
    };
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        indexOf[slot(m_entries[i].dx, m_entries[i].dy)] = static_cast<std::int32_t>(i);
    for (CoverageOffset& entry : m_entries) {
        if (entry.dx == 0 && entry.dy == 0)
            continue;
        const auto [stepX, stepY] = CoverageFirstStep(entry.dx, entry.dy);
        const std::int32_t found = indexOf[slot(entry.dx - stepX, entry.dy - stepY)];
        entry.parent = found >= 0 ? found : 0;
    }
    // The square's slots run by row, then column; each row's offsets lie in
    // runs of neighbouring columns (one, round a disc).
    m_halfSide = cells;
    m_slots.resize(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_slots[i] = static_cast<std::int32_t>(slot(m_entries[i].dx, m_entries[i].dy));
    m_rowRunStarts.reserve(static_cast<std::size_t>(side) + 1);
    for (std::int32_t dy = -cells; dy <= cells; ++dy) {
        m_rowRunStarts.push_back(static_cast<std::int32_t>(m_rowRuns.size()));
        for (std::int32_t dx = -cells; dx <= cells; ++dx) {
            if (indexOf[slot(dx, dy)] < 0)
                continue;
            if (m_rowRuns.size() > static_cast<std::size_t>(m_rowRunStarts.back()) &&
                m_rowRuns.back().firstDx + m_rowRuns.back().count == dx)
                ++m_rowRuns.back().count;
            else
                m_rowRuns.push_back({dx, 1});
        }
    }
    m_rowRunStarts.push_back(static_cast<std::int32_t>(m_rowRuns.size()));
    m_reachUpTo.reserve(m_entries.size());
    std::int32_t farthest = 0;
    for (const CoverageOffset& entry : m_entries) {
        farthest = std::max({farthest, std::abs(entry.dx), std::abs(entry.dy)});
        m_reachUpTo.push_back(farthest);
    }
}

std::int32_t CoverageOffsetTable::GetVisibilityRange(const Map& map)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenWeatherRegion* region =
        scenario != nullptr ? const_cast<ScenScenario*>(scenario)->GetWeatherRegion().Get() : nullptr;
    if (region == nullptr)
        return kCoverageFullVisibility;
    ScenWeatherConditions weather;
    region->GetCurrentWeather(weather);
    const int condition = ScenWeatherRegion::GetLightCondition(weather, region->GetCurrentMoonPhase());
    const int level = ScenWeatherRegion::GetVisibilityLevel(weather);
    const CPodFloat light = condition >= 0 ? map.GetLightVisibilityFactor(condition) : CPodFloat(1);
    const CPodFloat view = level >= 0 ? map.GetWeatherVisibilityFactor(level) : CPodFloat(1);
    return std::max(0, (CPodFloat(kCoverageFullVisibility) * light * view).ToInt());
}

void CoverageOffsetTable::SpreadOwnForce(Map& map, ScenSideIntel& intel, const ScenBaseForce& force) const
{
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        Spread(*terrain, GetVisibilityRange(map), intel, force, false);
}

void CoverageOffsetTable::SpreadEnemyForce(Map& map, ScenSideIntel& intel, const ScenBaseForce& force) const
{
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        Spread(*terrain, GetVisibilityRange(map), intel, force, true);
}

void CoverageOffsetTable::Spread(MapTerrainTable& terrain, std::int32_t visibilityRange, ScenSideIntel& intel,
                                 const ScenBaseForce& force, bool enemy) const
{
    const std::int32_t step = m_cellStep;
    const std::int32_t cellSize = terrain.GetCellSize();
    // A table of another grid would put every offset on the wrong cell.
    if (m_entries.empty() || step < 1 || step != GetTerrainCellSize() || cellSize < 1 || intel.GetCellCount() == 0)
        return;
    CoverageForceValues values;
    if (!CoverageGetForceValues(force, values))
        return;
    const FPPoint<std::int32_t> location = force.GetLocation();
    CoverageSpreadInput input;
    input.generation = m_generation;
    input.terrainStamp = terrain.GetContentStamp();
    input.terrain = &terrain;
    input.origin = GridLoc(location);
    input.firingHeight = terrain.GetHeightAt(location) + kCoverageFiringHeight;
    const std::int32_t radius = force.GetRadius();
    input.footprintCells = enemy ? (radius + step / 2 - 1) / step : (radius + step / 2) / step;
    input.visibilityRange = visibilityRange;
    input.width = intel.GetWidth();
    input.height = intel.GetHeight();
    input.cellSize = cellSize;
    input.values = values;
    const int firstLayer = enemy ? ScenSideIntel::kEnemyAntiPersonnelCoverLayer
                                 : ScenSideIntel::kOwnAntiPersonnelCoverLayer;

    // What is kept is placed by the table's first offset being the origin,
    // as a table built by Build always has it.
    const CoverageRows rows{m_slots, m_rowRuns, m_rowRunStarts, m_reachUpTo, m_halfSide};
    std::shared_ptr<const CoverageKept> placed;
    if (m_entries.front().dx != 0 || m_entries.front().dy != 0) {
        auto kept = std::make_shared<CoverageKept>();
        CoverageSpreadAfresh(m_entries, rows, step, terrain, input, intel, firstLayer, *kept, nullptr);
        placed = std::move(kept);
    } else {
        ScenForceMemoSlots<CoverageMemo>& memos = t_coverageMemos[enemy ? 1 : 0];
        std::int32_t& slot = force.MemoSlot(enemy ? ScenBaseForce::kEnemyCoverMemo : ScenBaseForce::kOwnCoverMemo);
        if (CoverageMemo* found = memos.Find(&force, slot); found != nullptr && found->valid) {
            CoverageMemo& memo = *found;
            if (memo.input == input) {
                placed = memo.kept;
            } else if (memo.input.SameSight(input)) {
                std::shared_ptr<CoverageKept> kept = CoverageNewKept(memo.kept);
                if (CoverageSpreadAgain(m_entries, rows, step, input, memo.sight, *kept)) {
                    memo.input = input;
                    memo.kept = kept;
                    placed = std::move(kept);
                }
            }
        }
        if (placed == nullptr) {
            // Forces come and go; a thread keeps at most so many of them.
            if (memos.Size() >= kCoverageMemoForceLimit && memos.Find(&force, slot) == nullptr)
                memos.Clear();
            CoverageMemo& memo = memos.Get(&force, slot);
            memo.valid = false;
            std::shared_ptr<CoverageKept> kept = CoverageNewKept(memo.kept);
            CoverageSpreadAfresh(m_entries, rows, step, terrain, input, intel, firstLayer, *kept, &memo.sight);
            memo.input = input;
            memo.kept = kept;
            memo.valid = true;
            placed = std::move(kept);
        }
    }
    // A side's map that keeps its fire cover from minute to minute takes the
    // addition to hold; any other map takes the cells at once.
    if (intel.HoldsCoverSpreads())
        intel.HoldCoverSpread(&force, enemy, input.origin, std::move(placed));
    else
        CoverageAddKept(*placed, input.origin, intel, firstLayer);
}
