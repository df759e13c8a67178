#include "events/CoverageOffsetTable.h"

#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenBaseForce.h"
#include "foundation/FPMath.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cstdlib>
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
};

// Per thread: a second thread spreading at once must not write into the
// records of the first.
thread_local std::vector<CoverageScratch> t_coverageScratch;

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
} // namespace

CoverageOffsetTable& CoverageOffsetTable::Get()
{
    static CoverageOffsetTable table;
    return table;
}

void CoverageOffsetTable::Build(std::int32_t cellStep, std::int32_t radius)
{
    m_entries.clear();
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
    const int antiPersonnelLayer = enemy ? ScenSideIntel::kEnemyAntiPersonnelCoverLayer
                                         : ScenSideIntel::kOwnAntiPersonnelCoverLayer;
    const int antiArmourLayer = antiPersonnelLayer + 1;
    const int bombardLayer = antiPersonnelLayer + 2;

    const FPPoint<std::int32_t> location = force.GetLocation();
    const GridLoc origin(location);
    const std::int32_t firingHeight = terrain.GetHeightAt(location) + kCoverageFiringHeight;
    const std::int32_t radius = force.GetRadius();
    const std::int32_t footprintCells = enemy ? (radius + step / 2 - 1) / step : (radius + step / 2) / step;
    const std::int64_t footprint = std::int64_t{footprintCells} * step;
    const std::int32_t width = intel.GetWidth();
    const std::int32_t height = intel.GetHeight();
    const auto add = [&intel](int layer, std::int32_t index, std::int32_t value) {
        if (value != 0)
            intel.AddToCell(layer, index, static_cast<std::uint32_t>(std::max(value, 1)));
    };

    std::vector<CoverageScratch>& scratch = t_coverageScratch;
    scratch.assign(m_entries.size(), CoverageScratch{});
    scratch[0] = {firingHeight, CPodFloat()};
    if (origin.column >= 0 && origin.row >= 0 && origin.column < width && origin.row < height) {
        const std::int32_t index = intel.GetCellIndex(origin);
        add(antiPersonnelLayer, index, values.antiPersonnel[0]);
        add(antiArmourLayer, index, values.antiArmour[0]);
        add(bombardLayer, index, values.bombard);
    }

    // The fading of sight per metre of distance, as a share per 100 m. With
    // no visibility at all every line past the footprint fades out at once.
    const bool blind = visibilityRange <= 0;
    const CPodFloat fading =
        blind ? CPodFloat() : CPodFloat(cellSize) / CPodFloat(visibilityRange) * step / cellSize;

    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        const CoverageOffset& entry = m_entries[i];
        const GridLoc cell(origin.column + entry.dx, origin.row + entry.dy);
        if (cell.column < 0 || cell.row < 0 || cell.column >= width || cell.row >= height)
            continue;
        const std::int32_t index = intel.GetCellIndex(cell);
        if (entry.distance <= footprint) {
            // Inside its own footprint the force brings its closest fire.
            scratch[i] = {firingHeight, CPodFloat()};
            add(antiPersonnelLayer, index, values.antiPersonnel[0]);
            add(antiArmourLayer, index, values.antiArmour[0]);
            add(bombardLayer, index, values.bombard);
            continue;
        }
        scratch[i].obstruction = terrain.GetCoarseVisEffect(cell) * step / 100;
        scratch[i].height = terrain.GetCoarseHeight(cell);
        const std::int64_t beyond = std::max<std::int64_t>(0, entry.distance - footprint);
        if (beyond > ScenBaseForce::kMaxFireRange)
            continue;
        const std::int32_t band = ScenBaseForce::GetRangeBand(static_cast<std::int32_t>(beyond));
        if (band < 0)
            continue;
        const std::size_t bandIndex = static_cast<std::size_t>(band);
        if (values.antiPersonnel[bandIndex] == 0 && values.antiArmour[bandIndex] == 0 && values.bombard == 0)
            continue;

        // Walk the line of sight back toward the force. The blocking test
        // compares the recorded height with distance x slope and the walk
        // stops on the table index: both as the game has always done it.
        CPodFloat clear(1);
        const CPodFloat slope =
            CPodFloat(scratch[i].height - firingHeight) / CPodFloat(step / 2 + entry.distance);
        std::int32_t parent = entry.parent;
        if (parent > footprintCells) {
            if (blind)
                continue;
            clear -= fading * m_entries[static_cast<std::size_t>(parent)].distance / 100;
        }
        while (clear > CPodFloat() && parent > footprintCells) {
            const CoverageOffset& through = m_entries[static_cast<std::size_t>(parent)];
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
            terrain.GetEffectInGridCell(kCoverageCellEffect, cell, kCoverageCellDeployment, kCoverageCellFormation);
        const auto weighted = [weight](std::int32_t value) {
            return value != 0 ? std::max(1, (CPodFloat(value) * weight).ToInt()) : 0;
        };
        add(antiPersonnelLayer, index, weighted(values.antiPersonnel[bandIndex]));
        add(antiArmourLayer, index, weighted(values.antiArmour[bandIndex]));
        add(bombardLayer, index, weighted(values.bombard));
    }
}
