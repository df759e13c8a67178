/*
 * Works out whether an observer sees a target across the terrain, as a probability, a random yes
 * or no, or a point-by-point profile. The range comes first: light and weather scale a base range,
 * and the target's cover and posture cap it. A line within reach is then walked cell by cell, and
 * the tested cells take losses from a probability that starts at the light factor, until it falls
 * to the cut-off. GetSightProbability steps with integer accumulators, while TraceSightProfile
 * follows the points TraceSightLine leaves in a per-thread array, which that thread's next trace
 * overwrites.
 */
#include "map/MapSightRules.h"

#include "foundation/FPAutoCleanup.h"
#include "foundation/FPMath.h"
#include "foundation/Random.h"
#include "map/MapSightTerrain.h"

#include <algorithm>
#include <limits>

namespace
{
// Offsets between two int32 coordinates reach almost 2^32, so the sum of their squares needs more
// than 64 bits.
__extension__ typedef __int128 Wide;

constexpr std::int32_t kSightLightWoods = 12;
constexpr std::int32_t kSightWoods = 13;
constexpr std::int32_t kSightOrchard = 15;
constexpr std::int32_t kUrban = MapSightCell::kUrbanGroup;
constexpr std::int32_t kMaxGroundHeight = 2047;
constexpr std::int64_t kOne = CPodFloat::kOne;

// Offsets below this convert to CPodFloat, and their length stays inside its
// range, so the fixed-point length rules apply unchanged. Farther apart (a
// few hundred kilometres) the conversion would wrap: lengths are then exact.
constexpr std::int64_t kFixedLengthLimit = std::int64_t{1} << 18;

// Caps on the sight range in metres for one kind of cover: near for a deployed target, middle for
// a moving one, far for a firing one.
struct CoverRanges
{
    std::int32_t near;
    std::int32_t middle;
    std::int32_t far;
};

bool FitsFixedLength(std::int64_t value)
{
    return value > -kFixedLengthLimit && value < kFixedLengthLimit;
}

// Binary search for the largest whole number whose square does not exceed value; low always
// satisfies that, starting from 0.
std::int64_t FloorSqrt(Wide value)
{
    // The root of any sum of two squared int32 offsets lies below 2^33.
    std::int64_t low = 0;
    std::int64_t high = std::int64_t{1} << 33;
    while (low < high) {
        // The middle is rounded up so that low = middle always advances. With low 4 and high 5,
        // rounding down would give 4 again and the loop would not end.
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (Wide(middle) * middle <= value)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The length of the offset in whole metres, as the fixed-point hypotenuse gives it.
std::int64_t SightLength(std::int64_t dx, std::int64_t dy)
{
    if (FitsFixedLength(dx) && FitsFixedLength(dy))
        return CPodFloatHypot(CPodFloat(static_cast<int>(dx)), CPodFloat(static_cast<int>(dy))).ToInt();
    return FloorSqrt(Wide(dx) * dx + Wide(dy) * dy);
}

bool IsLongerThan(std::int64_t dx, std::int64_t dy, std::int64_t limit)
{
    if (FitsFixedLength(dx) && FitsFixedLength(dy) && FitsFixedLength(limit))
        return CPodFloatHypotGreater(CPodFloat(static_cast<int>(dx)), CPodFloat(static_cast<int>(dy)),
                                     CPodFloat(static_cast<int>(limit)));
    // Squaring would lose the sign of a negative limit, which any length exceeds.
    if (limit < 0)
        return true;
    return Wide(dx) * dx + Wide(dy) * dy > Wide(limit) * limit;
}

std::int32_t ClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Heights come from 11 bits; anything else is held at the nearer end rather
// than wrapped, so a bad height cannot turn a hill into a hollow.
std::int32_t GroundHeight(std::int32_t height)
{
    return std::clamp(height, 0, kMaxGroundHeight);
}

CoverRanges GetCoverRanges(std::int32_t cover)
{
    switch (cover) {
    case kSightLightWoods:
        return {2000, 3000, 4000};
    case kSightWoods:
    case kSightOrchard:
    case kUrban:
        return {1000, 1500, 2000};
    // Without one of these covers the three ranges are equal, so the posture makes no difference
    // to the cap.
    default:
        return {MapSightRules::kRangeBase, MapSightRules::kRangeBase, MapSightRules::kRangeBase};
    }
}

// A deployed target on foot watched by a mounted observer is hard to pick
// out at the end of the line, more so in cover.
CPodFloat GetConcealment(const MapSightCell& cell, std::int64_t distance)
{
    // The boundary distance itself still counts as near.
    CPodFloat concealment = distance <= MapSightRules::kNearConcealmentRange ? MapSightRules::kNearConcealment
                                                                              : MapSightRules::kFarConcealment;
    const std::int32_t cover = cell.GetCoverCode();
    // Light woods are left out here, although they do shorten the range in GetCoverRanges.
    if (cover == kUrban || cover == kSightWoods || cover == kSightOrchard)
        concealment = concealment * MapSightRules::kCoverConcealment;
    return concealment;
}

using TracePoints = std::vector<FPPoint<std::int32_t>>;

// Room for a line of 100 km over 100 m cells before the array has to grow.
constexpr std::size_t kTraceStartPoints = 1000;

// Each thread's trace array, made on its first trace and kept until the
// process ends, so that the points handed out stay readable after their
// thread has finished. It grows to fit any line.
TracePoints& GetTraceBuffer()
{
    // One array per thread keeps traces on different threads apart. Within a thread, a new trace
    // reuses the array, so earlier points must be used or copied first.
    thread_local TracePoints* buffer = nullptr;
    if (buffer == nullptr) {
        buffer = new TracePoints[1];
        buffer->reserve(kTraceStartPoints);
        FPAutoCleanup::Get().Add(buffer);
    }
    return *buffer;
}
} // namespace

std::int32_t MapSightRules::GetSightRangeLimit(MapSightTerrain& terrain, const MapSightLine& line)
{
    // Only the target's cell counts here; cover along the way is charged while the line is walked.
    const CoverRanges ranges = GetCoverRanges(terrain.GetCellAt(line.target, line.visibilitySlot).GetCoverCode());
    switch (line.targetPosture) {
    case MapSightLine::kDeployed:
        return ranges.near;
    case MapSightLine::kMoving:
        return ranges.middle;
    case MapSightLine::kFiring:
        return ranges.far;
    default:
        return 0;
    }
}

std::int32_t MapSightRules::GetSightRange(MapSightTerrain& terrain, const MapSightLine& line)
{
    const CPodFloat light = terrain.GetLightFactor(line.lightCondition);
    const CPodFloat weather = terrain.GetWeatherFactor(line.visibilityLevel);
    const std::int32_t seen = (kRangeBase * light * weather).ToInt();
    // The smaller limit wins: for a moving target in woods the cap is 1500 m, so light and weather
    // that allow 1200 m give 1200, and 5000 m give 1500.
    return std::min(GetSightRangeLimit(terrain, line), seen);
}

CPodFloat MapSightRules::GetSightProbability(MapSightTerrain& terrain, const MapSightLine& line,
                                             std::int32_t observerRadius, std::int32_t targetRadius)
{
    const CPodFloat light = terrain.GetLightFactor(line.lightCondition);
    const std::int32_t range = GetSightRange(terrain, line);
    // Widened before subtracting, because the difference of two int32 values may not fit in 32
    // bits.
    const std::int64_t dx = std::int64_t{line.target.x} - line.observer.x;
    const std::int64_t dy = std::int64_t{line.target.y} - line.observer.y;
    if (dx == 0 && dy == 0)
        return light;
    // The range is measured between the edges of the footprints. With a range of 1500 and radii of
    // 100 and 200, a line of 1800 m is still walked.
    if (IsLongerThan(dx, dy, std::int64_t{range} + observerRadius + targetRadius))
        return CPodFloat();
    // The precomputed matrix is asked before the walk, so a pair it rules out costs no cell reads.
    if (!terrain.TestVisibilityMatrix(line.observer, line.target))
        return CPodFloat();

    const std::int32_t slot = line.visibilitySlot;
    const std::int64_t distance = SightLength(dx, dy);
    const std::int64_t cellSize = std::max(1, terrain.GetCellSize());
    // The distance in cells, rounded to nearest: with 100 m cells, 249 m gives 2 steps and 250 m
    // gives 3. At least one step is kept because n is a divisor below.
    const std::int64_t n = std::max<std::int64_t>(1, (cellSize / 2 + distance) / cellSize);

    // The line runs from the observer's eye to the ground of the target's
    // cell in n steps; point j of it is (start x n + offset x j) / n, kept
    // in 64-bit accumulators so that long lines cannot overflow them.
    const std::int64_t eye = GroundHeight(terrain.GetCellAt(line.observer, slot).height) + kEyeHeight;
    const std::int64_t dh = GroundHeight(terrain.GetCellAt(line.target, slot).height) - eye;
    std::int64_t lineHeight = eye * n;
    std::int64_t x = std::int64_t{line.observer.x} * n;
    std::int64_t y = std::int64_t{line.observer.y} * n;
    CPodFloat probability = light;
    // The loss for distance alone, charged on each tested cell: 100 m cells and a range of 2000 m
    // cost about 0.05 a cell.
    const CPodFloat step = CPodFloat(static_cast<int>(cellSize)) / CPodFloat(range);
    CPodFloat dip;

    // The cells each force's own footprint covers do not hide anything.
    const std::int64_t averageStep = std::max(1, terrain.GetAverageCellStep());
    // The observer's radius is rounded up to whole steps and the target's to the nearest. With
    // steps of 100 m, both radii 150 and n = 10, first is 2 and last is 10 - 2 = 8, both tested.
    const std::int64_t first = (std::int64_t{observerRadius} + averageStep - 1) / averageStep;
    // When the footprints meet or overlap, no cell is left between them to hide the target.
    const std::int64_t last = n - (averageStep / 2 + targetRadius) / averageStep;
    if (first > last)
        return light;
    // A road column shows on the last three tested cells, last - 2 to last; for other formations
    // the limit is never reached.
    const std::int64_t roadFrom =
        line.targetFormation == MapSightLine::kRoadColumn ? last - 2 : std::numeric_limits<std::int64_t>::max();

    const std::int64_t j0 = std::max<std::int64_t>(0, first);
    const std::int64_t j1 = std::min(n, last);
    int builtUpCells = 0;
    std::int64_t highestGround = eye;
    std::int64_t lastGround = eye;
    // The accumulators start at the observer, so they are moved on to the first tested step in one
    // go.
    lineHeight += dh * j0;
    x += dx * j0;
    y += dy * j0;
    for (std::int64_t j = j0; j <= j1; ++j) {
        const FPPoint<std::int32_t> point(ClampToInt32(x / n), ClampToInt32(y / n));
        const MapSightCell cell = terrain.GetCellAt(point, slot);
        const std::int64_t ground = GroundHeight(cell.height);
        const std::int64_t heightOfLine = lineHeight / n;
        // How far the line passes above the ground, less the eye height. A feature at least this
        // high reaches the line and blocks; below that it costs nothing.
        const std::int64_t clearance = heightOfLine - ground - kEyeHeight;
        // Point and line height for this step are already taken, so the accumulators can move on
        // before any of the tests.
        x += dx;
        y += dy;
        lineHeight += dh;

        bool areaBlocks = false;
        bool vegetationBlocks = false;
        CPodFloat areaEffect;
        CPodFloat vegetationEffect;
        if (cell.hasArea && cell.areaHeight >= clearance) {
            areaBlocks = true;
            areaEffect = cell.areaVisEffect;
            // Only built-up cells that reach the line are counted; the first one beyond
            // kMaxBuiltUpCells ends sight at once.
            if (cell.IsBuiltUp() && ++builtUpCells > kMaxBuiltUpCells)
                return CPodFloat();
        }
        if (cell.hasVegetation && cell.vegetationHeight >= clearance) {
            vegetationBlocks = true;
            vegetationEffect = cell.vegetationVisEffect;
        }
        lastGround = ground;
        highestGround = std::max(highestGround, ground);
        // Once the ground has risen above the line, everything beyond is
        // seen over a crest.
        if (ground > heightOfLine)
            dip = kRidgeLoss;
        probability -= dip;
        probability -= step;

        // A column on the road at the end of the line shows along it.
        if (j >= roadFrom && cell.hasLine) {
            probability -= cell.lineVisEffect;
            // Being on the road cuts what the surroundings hide: a blocking area counts half when
            // built-up and a fifth otherwise, vegetation a fifth.
            if (areaBlocks)
                areaEffect = areaEffect / (cell.IsBuiltUp() ? 2 : 5);
            if (vegetationBlocks)
                vegetationEffect = vegetationEffect / 5;
        }
        // Vegetation over a blocking area counts half, so on the road it comes down to a tenth.
        if (areaBlocks) {
            probability -= areaEffect;
            vegetationEffect = vegetationEffect / 2;
        }
        probability -= vegetationEffect;

        // Concealment is charged once, on the last tested cell, and depends on that cell's cover
        // and the length of the whole line.
        if (line.observerMounted && !line.targetMounted && line.targetPosture == MapSightLine::kDeployed && j == j1)
            probability -= GetConcealment(cell, distance);
        // Effects only accumulate in probability, so the walk stops as soon as the cut-off is
        // reached.
        if (probability <= kCutOff)
            return CPodFloat();
    }
    // A ridge above the observer's eye that the far end lies below.
    if (highestGround > eye && lastGround < highestGround)
        return CPodFloat();
    return probability;
}

// Takes one random draw per call, even when the probability is zero, so repeated calls for the
// same line can differ.
bool MapSightRules::RollLineOfSight(MapSightTerrain& terrain, const MapSightLine& line, std::int32_t observerRadius,
                                    std::int32_t targetRadius)
{
    const CPodFloat probability = GetSightProbability(terrain, line, observerRadius, targetRadius);
    return Random() <= probability;
}

CPodFloat MapSightRules::TraceSightLine(MapSightTerrain& terrain, const FPPoint<std::int32_t>& from,
                                        const FPPoint<std::int32_t>& to, const FPPoint<std::int32_t>*& points,
                                        std::int32_t& count)
{
    TracePoints& buffer = GetTraceBuffer();
    buffer.clear();
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    // Coinciding ends still give two points, with no slope.
    if (dx == 0 && dy == 0) {
        buffer.push_back(from);
        buffer.push_back(to);
        points = buffer.data();
        count = 2;
        return CPodFloat();
    }

    // The steps are fixed-point values (raw, 12 fraction bits) held in 64
    // bits: the same values as CPodFloat arithmetic inside its range, and no
    // wrap on lines that leave it.
    const std::int64_t cellSize = std::max(1, terrain.GetCellSize());
    // The length in cells as a raw fixed-point value, and then rounded up to whole steps: 250 m
    // over 100 m cells gives 10240 raw, or 2.5, and so 3 steps.
    const std::int64_t stepsRaw = SightLength(dx, dy) * kOne / cellSize;
    const std::int64_t stepCount = (stepsRaw + kOne - 1) / kOne;
    buffer.reserve(static_cast<std::size_t>(stepCount) + 1);
    buffer.push_back(from);
    if (stepsRaw > 0) {
        // The offset per step, raw: multiplying by kOne twice leaves one factor after the division
        // by stepsRaw. For 250 m in 2.5 steps it is 409600, or 100 m.
        const std::int64_t stepX = dx * kOne * kOne / stepsRaw;
        const std::int64_t stepY = dy * kOne * kOne / stepsRaw;
        std::int64_t xRaw = std::int64_t{from.x} * kOne;
        std::int64_t yRaw = std::int64_t{from.y} * kOne;
        for (std::int64_t k = 0; k * kOne < stepsRaw; ++k) {
            xRaw += stepX;
            yRaw += stepY;
            // The shift rounds down, also for negative coordinates, whereas the division in
            // GetSightProbability truncates toward zero.
            buffer.emplace_back(ClampToInt32(xRaw >> CPodFloat::kFractionBits),
                                ClampToInt32(yRaw >> CPodFloat::kFractionBits));
        }
    }
    // The last step lands exactly on the end.
    buffer.back() = to;
    points = buffer.data();
    count = ClampToInt32(static_cast<std::int64_t>(buffer.size()));

    // The slope per point, from 2 m above the start's ground down or up to the end's ground.
    // Heights 100 and 142 over 4 points give (142 - 102) / 4 = 10.
    const CPodFloat rise = CPodFloat(GroundHeight(terrain.GetHeightAt(to))) -
                           (CPodFloat(GroundHeight(terrain.GetHeightAt(from))) + CPodFloat(2.0));
    return CPodFloat::FromRaw(static_cast<std::int32_t>(rise.GetRaw() / static_cast<std::int64_t>(buffer.size())));
}

void MapSightRules::TraceSightProfile(MapSightTerrain& terrain, const MapSightLine& line,
                                      std::vector<SightProfilePoint>& profile, std::int32_t observerRadius,
                                      std::int32_t targetRadius)
{
    const CPodFloat light = terrain.GetLightFactor(line.lightCondition);
    const std::int32_t range = GetSightRange(terrain, line);
    if (line.observer.IsFartherThan(line.target,
                                    ClampToInt32(std::int64_t{observerRadius} + range + targetRadius)))
        return;

    // The points belong to this thread's trace array, so no other trace may run on this thread
    // until the loops below are done.
    const FPPoint<std::int32_t>* points = nullptr;
    std::int32_t count = 0;
    const CPodFloat slope = TraceSightLine(terrain, line.observer, line.target, points, count);
    const std::int32_t slot = line.visibilitySlot;
    CPodFloat probability = light;
    const CPodFloat step = CPodFloat(std::max(1, terrain.GetCellSize())) / CPodFloat(range);
    CPodFloat eye = CPodFloat(GroundHeight(terrain.GetCellAt(points[0], slot).height) + kEyeHeight);
    CPodFloat dip;
    profile.clear();

    const std::int64_t averageStep = std::max(1, terrain.GetAverageCellStep());
    const std::int64_t first = (std::int64_t{observerRadius} + averageStep - 1) / averageStep;
    // The index of the last tested point, leaving out the target's footprint: 11 points, a radius
    // of 150 and steps of 100 give 11 - 2 - 1 = 8.
    const std::int64_t last = count - (std::int64_t{targetRadius} + averageStep / 2) / averageStep - 1;
    profile.reserve(static_cast<std::size_t>(count));
    // No cell lies between the footprints, so every point gets the plain light factor.
    if (first > last) {
        for (std::int32_t k = 0; k < count; ++k)
            profile.emplace_back(points[k], light);
        return;
    }

    int builtUpCells = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        // Inside the observer's footprint nothing is lost, but the sight height must still follow
        // the slope to be right at the first tested point.
        if (k < first) {
            eye += slope;
            profile.emplace_back(points[k], CPodFloat(1));
            continue;
        }
        // Inside the target's footprint the probability no longer changes, so these points repeat
        // the last value reached.
        if (k > last) {
            profile.emplace_back(points[k], probability * light);
            continue;
        }
        eye += slope;
        const MapSightCell cell = terrain.GetCellAt(points[k], slot);
        // Unlike GetSightProbability, this counts every built-up cell tested, whatever its height.
        // Returning keeps the points gathered so far, so the profile ends where sight does.
        if (cell.IsBuiltUp() && ++builtUpCells > kMaxBuiltUpCells)
            return;
        if (CPodFloat(GroundHeight(cell.height)) > eye)
            dip = kRidgeLoss;
        probability -= dip;
        probability -= step;
        // On the last three tested cells a road column swaps the base effect for the line's effect
        // and reduced area and vegetation effects; a tenth for vegetation is the fifth halved
        // again by the area.
        if (cell.hasLine && line.targetFormation == MapSightLine::kRoadColumn && k >= last - 2) {
            probability -= cell.lineVisEffect;
            if (cell.hasArea)
                probability -= cell.areaVisEffect / (cell.IsBuiltUp() ? 2 : 5);
            if (cell.hasVegetation)
                probability -= cell.vegetationVisEffect / (cell.hasArea ? 10 : 5);
        } else {
            // Off the road each cell costs the base effect of the slot, and its layers count in
            // full without a test against the sight height.
            probability -= terrain.GetBaseVisEffect(slot);
            if (cell.hasArea)
                probability -= cell.areaVisEffect;
            if (cell.hasVegetation)
                probability -= cell.hasArea ? cell.vegetationVisEffect / 2 : cell.vegetationVisEffect;
        }
        if (probability <= kCutOff)
            return;
        profile.emplace_back(points[k], probability * light);
    }
}

// Looks up one bit per pair of coarse cells: each observer cell has a row of rowStride bytes, and
// each target cell one bit in it. Cases the matrix cannot answer read as visible, so it can only
// rule sight out.
bool MapSightRules::TestVisibilityMatrix(std::span<const std::uint8_t> matrix, std::int32_t columns,
                                         std::int32_t cellSize, std::int32_t rowStride,
                                         const FPPoint<std::int32_t>& observer, const FPPoint<std::int32_t>& target)
{
    if (columns == 0)
        return true;
    if (columns < 0 || cellSize <= 0 || rowStride <= 0)
        return true;
    auto matrixCell = [&](const FPPoint<std::int32_t>& point) -> std::int64_t {
        // Cells are numbered row by row: with cells of 1000 and 10 columns, the point (3500, 3200)
        // lies in cell 3 + 3 * 10 = 33.
        return point.x / cellSize + std::int64_t{point.y / cellSize} * columns;
    };
    const std::int64_t observerCell = matrixCell(observer);
    const std::int64_t targetCell = matrixCell(target);
    // The division drops an incomplete last row, so the byte read below stays inside the matrix.
    const std::int64_t observerCells = static_cast<std::int64_t>(matrix.size()) / rowStride;
    if (observerCell < 0 || observerCell >= observerCells || targetCell < 0 || targetCell / 8 >= rowStride)
        return true;
    // Bits run from the lowest up. With a stride of 13, observer cell 2 and target cell 33 use
    // byte 2 * 13 + 4 = 30, bit 1.
    const std::int64_t byte = observerCell * rowStride + targetCell / 8;
    return (matrix[static_cast<std::size_t>(byte)] >> (targetCell % 8)) & 1u;
}
