// The candidate approaches of an attack, the assault straight from where
// the force stands, and the axes of an attack by several units.

#include "plandoctrine/PlanAttack.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/OperationTiming.h"
#include "allocation/PrepareRouteSearch.h"
#include "allocation/RouteParts.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPPolarCoord.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapAStarSearchParams.h"
#include "intel/MapReachableSearch.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/RouteAvoidanceGrid.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/AttackOptionLess.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// One minute. Added to the deadline it makes the deadline's own minute usable, and it is the floor
// for an assault estimate that comes out at zero.
const FPDuration kOptionMinute = FPDuration::FromMinutes(1);
// Added to every shortfall; the shortest assault of a candidate.
const FPDuration kOptionMargin = FPDuration::FromMinutes(15);
// The shortest assault straight from where the force stands.
const FPDuration kDirectShortestAssault = FPDuration::FromMinutes(30);
// Radius and peak of the discs stamped on the avoidance grid, the same for the side's task points
// and for the assault of an earlier candidate.
constexpr std::int32_t kOptionStampRadius = 2000;
constexpr std::int32_t kOptionStampPeak = 90;
// The first candidate takes the shortest route below this straight distance from head to objective
// and an avoidance route from it upwards.
constexpr std::int32_t kOptionShortestBelow = 3000;
// Later candidates go by the safest route when the objective is nearer than this, the group's
// minimum speed is not above kOptionSafestSpeed and it has no AFVs. Failing one of the three they
// use avoidance.
constexpr std::int32_t kOptionSafestBelow = 4000;
constexpr CPodFloat kOptionSafestSpeed = CPodFloat(9);
// Turns a straight distance into a guess of the path length before a route exists: 5000 becomes
// about 7000.
constexpr CPodFloat kOptionPathFactor = CPodFloat(1.4);
constexpr std::int32_t kOptionAxisFormation = 8;
constexpr std::int32_t kOptionInterferenceMinimum = 300;
// One less than 750, so that (cellStep + 749) / cellStep is 750 rounded up to whole steps: a step
// of 100 gives 8.
constexpr std::int32_t kOptionThreatGap = 749;
constexpr std::int32_t kOptionReorgMode = 2;
constexpr std::int32_t kOptionBriefingTable = 2;
constexpr std::int32_t kOptionArmoured = 1;
constexpr std::int32_t kOptionAssaultSearch = 5;
constexpr std::int32_t kDirectOffset = 100;
constexpr std::int32_t kDirectDirections = 21;
constexpr CPodFloat kOptionPi = CPodFloat(3.14159265);
constexpr CPodFloat kDirectTurnStep = CPodFloat(0.05);
// The second axis gets tasks only when the mission's strength ratio is above this.
constexpr CPodFloat kAxisStrengthRatio = CPodFloat(3);
constexpr CPodFloat kAxisSecondChance = CPodFloat(0.4);
// A risk per unit above this is refused whatever the draw.
constexpr std::int32_t kOptionRiskCap = 100000;

// The date the duration before it; the zero date when the duration reaches
// back past it.
FPDateTime OptionEarlier(FPDateTime time, FPDuration duration)
{
    // Comparing before subtracting keeps the result from going below the zero date: minute 100
    // less 120 minutes gives the zero date. The cut hides by how much the time fell short, so code
    // that needs the shortfall must work from the minutes itself.
    return duration.GetMinutes() >= time.GetMinutes() ? FPZeroDateTime : time - duration;
}

std::int32_t OptionScaleWhole(std::int32_t n, CPodFloat f)
{
    // The product is taken in 64 bits so that large counts do not overflow before the shift. The
    // shift drops the fraction: 7 scaled by a half gives 3, and 1 gives 0, which is why callers
    // that divide by the result raise it to at least 1.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * f.GetRaw()) >> CPodFloat::kFractionBits);
}

Point OptionOffsetPoint(const Point& from, CPodFloat bearing, std::int32_t distance)
{
    const Point offset(FPPolarCoord<std::int32_t>(bearing, distance));
    return {from.x + offset.x, from.y + offset.y};
}

FPDuration OptionReorgDuration(ScenTask& mission, const ScenRealForce& force, const ScenForceGroupValues& values)
{
    // A force without an establishment, or one with no reorganisation doctrine, gets a zero
    // duration. The forming-up time then equals the assault time, and the risk at every forming-up
    // point is zero as well.
    const EstabForce* estab = force.GetEstab();
    PlanDoctrine* reorg = estab != nullptr ? PlanDoctrine::GetDoctrineForForce(TaskType::kReorg, *estab) : nullptr;
    if (reorg == nullptr)
        return FPDuration();
    bool exact = false;
    return reorg->EstimateTaskDuration(exact, mission, kOptionReorgMode, mission.GetMoveRate() == 0 ? 0 : 1,
                                       kOptionBriefingTable, &values, nullptr);
}

void OptionReject(AttackOption& option, std::int32_t reason)
{
    // The flag and the reason are set together: ChooseAttackAxes removes options by the flag,
    // while CombineRejectReasons reads the reason.
    option.SetRejected(true);
    option.SetRejectReason(reason);
}

// The points from..to of the route, evaluated for the mission's group as an
// assault leg or as an approach.
void OptionEvaluateLeg(const FPRouteOutput& route, FPRouteOutput& leg, std::int32_t from, std::int32_t to,
                       ScenTask& mission, const AttackOption& option, CPodFloat factor, bool assault)
{
    // The leg is a copy of part of the route, not a new search between its ends. An empty copy is
    // left as it is, since front() and back() below need at least one point.
    route.CopySubRoute(leg, from, to);
    if (!leg.HasRoute())
        return;
    FPRouteInput request;
    RouteSearchSettings settings;
    settings.secondSearch = assault;
    settings.avoidanceFactor = factor;
    // The divisor is zero only for an approach whose mission asks for the quickest route. The
    // mission's route type decides this, whereas the request itself carries the route type of the
    // option.
    settings.threatDivisor =
        !assault && mission.GetRouteType() == RouteType::kQuickest ? CPodFloat() : CPodFloat(1);
    settings.routeType = option.GetRouteType();
    settings.searchOption = assault ? kOptionAssaultSearch : 0;
    PrepareRouteSearch(request, mission.GetForceGroup(), leg.GetPoints().front(), leg.GetPoints().back(), settings);
    leg.Evaluate(request, nullptr);
}

// Everything a candidate's route search reads that planning may change
// while routes are kept: the head and how it stands, the group's figures,
// the objective and the share of the frontage, the kind of candidate and
// the avoidance grid as the discs stamped on it since it was cleared (each
// disc list in order; a grid holds the largest value any disc gives a cell,
// so equal lists make equal grids).
struct CandidateRouteKey
{
    // Compared by address, so the fields below record where and how the head stands. A head that
    // has moved since the last round then misses the memo.
    const ScenRealForce* head = nullptr;
    Point headLocation;
    std::int32_t moveType = 0;
    std::int32_t routStatus = 0;
    std::int32_t postureClass = 0;
    ScenForceGroupValues values;
    Point objective;
    CPodFloat frontageShare;
    FPDateTime now;
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;
    std::int32_t gridCellSize = 0;
    // The first list holds the side's task points, and each later one the assault points of a
    // candidate already timed. A list has to be added here whenever discs are added to the grid,
    // or a route found on another grid would be reused.
    std::vector<std::vector<Point>> stamps;
    std::int32_t routeType = 0;
    // Needed because PlanOptionRoute weighs threat differently for the first candidate, so two
    // requests alike in all else can still give different routes.
    bool first = false;

    // The comparison goes member by member, so a new field takes part without further work.
    // Anything more that the route search comes to read must get a field here, or stale routes
    // will match.
    bool operator==(const CandidateRouteKey&) const = default;
};

// The routes candidates searched, newest last; the oldest go first once
// there are more than a rescheduled attack's rounds need.
class CandidateRouteMemo
{
public:
    struct Entry
    {
        CandidateRouteKey key;
        // Failed searches are kept too, so a hopeless request is not searched again.
        bool found = false;
        FPRouteOutput route;
    };
    static constexpr std::size_t kMostEntries = 32;

    // The pointer leads into the vector and holds only until the next Keep or Clear; the caller
    // copies the route out at once.
    const Entry* Find(const CandidateRouteKey& key) const
    {
        for (const Entry& entry : m_entries)
            if (entry.key == key)
                return &entry;
        return nullptr;
    }
    void Keep(const CandidateRouteKey& key, bool found, const FPRouteOutput& route)
    {
        // Room is made before the new entry goes in, so the memo does not grow past kMostEntries.
        // Keep does not look for an equal key; callers use it only after Find has returned null.
        if (m_entries.size() >= kMostEntries)
            m_entries.erase(m_entries.begin());
        m_entries.push_back(Entry{key, found, route});
    }
    void Clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};

struct CandidateRouteShareState
{
    // How many CandidateRouteShare objects are alive on this thread. Above zero,
    // BuildAttackOptions uses the shared memo in place of its own.
    int holds = 0;
    CandidateRouteMemo memo;
};

CandidateRouteShareState& CandidateRouteShared()
{
    // One state per thread, so no lock is needed. A share held on one thread does not let another
    // thread reuse its routes.
    thread_local CandidateRouteShareState state;
    return state;
}
} // namespace

PlanAttack::CandidateRouteShare::CandidateRouteShare()
{
    // Shares may nest, since they only count. The object must be destroyed on the thread that made
    // it, because the count belongs to that thread.
    ++CandidateRouteShared().holds;
}

PlanAttack::CandidateRouteShare::~CandidateRouteShare()
{
    CandidateRouteShareState& state = CandidateRouteShared();
    // Only the last share to go empties the memo: with two alive, the first destructor leaves 1
    // and keeps the routes, and the second reaches 0 and clears them. Routes therefore do not
    // outlive the planning they were searched for.
    if (--state.holds == 0)
        state.memo.Clear();
}

RouteAvoidanceGrid& PlanAttack::PrepareAttackGrid(ScenSide* side, std::int32_t radius, std::vector<Point>& points)
{
    // The grid is kept between calls on this thread, which saves building it for each attack. The
    // returned reference is to this one grid, so the next call on the thread clears or replaces
    // what an earlier caller still holds.
    thread_local std::unique_ptr<RouteAvoidanceGrid> grid;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr;
    const std::int32_t cellSize = GetTerrainCellSize();
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (map != nullptr && cellSize > 0) {
        // Rounded up so that a part cell at the edge is covered: a width of 1050 with cells of 100
        // gives 11 columns. The sum is in 64 bits to avoid overflow. Without a map or a cell size
        // the grid is 0 by 0.
        columns = static_cast<std::int32_t>((std::int64_t{map->GetSize().cx} + cellSize - 1) / cellSize);
        rows = static_cast<std::int32_t>((std::int64_t{map->GetSize().cy} + cellSize - 1) / cellSize);
    }
    if (grid == nullptr || grid->GetWidth() != columns || grid->GetHeight() != rows ||
        grid->GetCellSize() != cellSize)
        grid = std::make_unique<RouteAvoidanceGrid>(columns, rows, cellSize);
    else
        grid->Clear();
    // Cleared first, so that with no side the caller gets an empty list and not its old points.
    // The list goes back to the caller as a record of what was stamped.
    points.clear();
    if (side != nullptr)
        side->CollectTaskPoints(points);
    grid->AddRoute(points, radius, kOptionStampPeak);
    return *grid;
}

std::int32_t PlanAttack::BuildAttackOptions(ScenMissionPlan& plan, std::vector<AttackOption>& options,
                                            std::int32_t standoff, FPDateTime start, FPDateTime deadline,
                                            CPodFloat frontageShare)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenForceGroup* group = mission != nullptr ? mission->GetForceGroup() : nullptr;
    ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (mission == nullptr || head == nullptr || values == nullptr || scenario == nullptr || terrain == nullptr) {
        // Each option is marked as well as the reason returned, so a caller looking at the options
        // sees the same outcome.
        for (AttackOption& option : options)
            OptionReject(option, AbandonReason::kNoValidRoute);
        return AbandonReason::kNoValidRoute;
    }
    ScenSide* side = head->GetSide();
    const Point headLocation = head->GetLocation();
    const Point objective = mission->GetLocation();
    const FPDateTime end = scenario->GetEndTime();
    const FPDateTime now = scenario->GetCurrentTime();
    // At least 1, because the step is a divisor below.
    const std::int32_t cellStep = std::max(1, terrain->GetAverageCellStep());

    // The durations, the threshold, the frontage and the speed do not depend on the candidate, so
    // they are worked out once and candidates are judged by the same figures.
    const FPDuration reorg = OptionReorgDuration(*mission, *head, *values);
    const FPDuration orders = GetDurationForForceSize(head->GetService(), *values, CPodFloat(1));
    const FPDateTime afterDeadline = deadline + kOptionMinute;
    // With the start at minute 500 and the deadline at 600 there are 101 minutes. A start at or
    // past the end gives zero instead of a negative duration, and a route that takes any time is
    // then refused.
    const FPDuration available = afterDeadline > start ? afterDeadline - start : FPDuration();
    // The ends 0.5 and 1.5 make thresholds of 0.005 and 0.015. A more aggressive mission accepts
    // more risk per unit at its forming-up point.
    const CPodFloat riskThreshold =
        CPodFloat(0.01) * CPodFloatLerp(mission->GetSituation(false).GetAggression(), CPodFloat(0.5), CPodFloat(1.5), 0);
    // ChooseFormingUpPoint spreads the risk over this number, so a small share of the frontage
    // must not bring it to zero.
    const std::int32_t unitsPerAxis = std::max(1, OptionScaleWhole(GetScoringUnitCount(*values), frontageShare));

    const std::int32_t axisUnits = std::max(1, OptionScaleWhole(values->personnel, frontageShare));
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, kOptionAxisFormation, axisUnits, false);
    const std::int32_t halfFrontage = frontage / 2;
    // Half the depth in whole steps, rounded up: a depth of 500 with steps of 100 gives (250 + 99)
    // / 100 = 3.
    const std::int32_t halfDepthCells = std::max(1, (depth / 2 + cellStep - 1) / cellStep);

    const std::int32_t distance = headLocation.DistanceTo(objective);
    const std::int32_t path = OptionScaleWhole(distance, kOptionPathFactor);
    const FPDateTime windowStart = std::max(now, mission->GetStartAtTime());
    // The guessed path sets the span over which the move rate is estimated, cut off at the end of
    // the scenario. The rate has to exist before the loop, where it turns each route into a travel
    // time.
    const FPDateTime windowEnd = std::min(end, windowStart + EstimateMoveDuration(*values, 0, path));
    const CPodFloat speed = EstimateForceGroupMoveRate(*values, frontageShare, 0, 1, windowStart, windowEnd);

    std::vector<Point> stamped;
    RouteAvoidanceGrid& grid = PrepareAttackGrid(side, kOptionStampRadius, stamped);
    // If the head must cross a river anyway, a forming-up point on the far side from the objective
    // is no ground for refusal, and the check in the loop is skipped.
    const bool headAcrossRiver = IsDirectPathBlockedOrCrossing(headLocation, objective);
    // The later candidates search the same ground under the same threat and
    // cover as each other, apart from the assault discs stamped between
    // them: the step costs the one works out serve the next, but where the
    // discs fell. Nothing the searches read besides the grid changes while
    // the options are built.
    const MapAStarStepMemoShare sharedStepCosts;
    // A candidate asking for a route asked for before would search the same
    // ground again to the same end (one whose goal lies deep in threat
    // settles most of the map first): it takes the route found, or the
    // failure, as it stands.
    CandidateRouteMemo ownMemo;
    // Without a share the memo lives for this call only and serves candidates that ask for the
    // same route as one before them.
    CandidateRouteMemo& memo = CandidateRouteShared().holds > 0 ? CandidateRouteShared().memo : ownMemo;
    CandidateRouteKey key;
    key.head = head;
    key.headLocation = headLocation;
    key.moveType = head->GetMoveType();
    key.routStatus = head->GetRoutStatus();
    key.postureClass = head->GetPostureClass();
    key.values = *values;
    key.objective = objective;
    key.frontageShare = frontageShare;
    key.now = now;
    key.gridWidth = grid.GetWidth();
    key.gridHeight = grid.GetHeight();
    key.gridCellSize = grid.GetCellSize();
    // This part of the key stays fixed for the call. In the loop only the route type, the first
    // flag and the further stamps change.
    key.stamps.push_back(stamped);

    for (std::size_t i = 0; i < options.size(); ++i) {
        AttackOption& option = options[i];
        // A start time that is not the zero date marks an option used in an earlier round. Its
        // rejection and figures must go before it is planned again.
        if (option.GetStartTime() != FPZeroDateTime)
            option.Reset();
        // Set before the route is planned, because PlanOptionRoute takes the threat weight from
        // the index.
        option.SetIndex(static_cast<std::int32_t>(i));
        if (i == 0)
            option.SetRouteType(distance >= kOptionShortestBelow ? RouteType::kAvoidance : RouteType::kShortest);
        else
            option.SetRouteType(!(values->minSpeed[0] > kOptionSafestSpeed) && values->afvCount == 0 &&
                                        distance < kOptionSafestBelow
                                    ? RouteType::kSafest
                                    : RouteType::kAvoidance);
        option.SetStartTime(start);
        // Both durations must be in place before TimeOptionLegs, which counts back from the
        // assault with them.
        option.SetOrdersDuration(orders);
        option.SetReorgDuration(reorg);

        // Of the candidate itself, only its route type and whether it is the
        // first tell its request from another's.
        key.routeType = option.GetRouteType();
        key.first = i == 0;
        bool found = false;
        if (const CandidateRouteMemo::Entry* kept = memo.Find(key)) {
            // Only the route is reused. The forming-up point is chosen afresh below and may depend
            // on a random draw, so the same route can be split at a different point in another
            // round.
            option.GetRoute() = kept->route;
            found = kept->found;
        } else {
            found = PlanOptionRoute(*group, objective, option, frontageShare, &grid);
            memo.Keep(key, found, option.GetRoute());
        }
        if (!found) {
            OptionReject(option, AbandonReason::kNoValidRoute);
            continue;
        }
        // A route with no point to form up on leads nowhere the attack can
        // use: the option is refused rather than split at no point.
        if (!ChooseFormingUpPoint(*head, option, *values, unitsPerAxis, riskThreshold, halfFrontage, reorg, standoff,
                                  halfDepthCells)) {
            OptionReject(option, AbandonReason::kNoValidRoute);
            continue;
        }
        // The first candidate is exempt, so a river between its forming-up point and the objective
        // does not refuse it.
        if (i > 0 && !headAcrossRiver && IsDirectPathBlockedOrCrossing(option.GetFormingUpPoint(), objective)) {
            OptionReject(option, kReasonFupAcrossRiver);
            continue;
        }
        // A first check on the whole route, before the costlier timing of its legs. With a travel
        // time of 200 and 101 available, the shortfall is 99 plus the margin of 15, or 114
        // minutes.
        const FPDuration travel = option.GetRoute().GetTravelTime(speed);
        if (travel > available) {
            OptionReject(option, AbandonReason::kLackOfTime);
            option.SetTimeShortfall(travel - available + kOptionMargin);
            continue;
        }
        // Only the first candidate is tested against the side's other offensive tasks. The
        // clearance is half the frontage, but no less than kOptionInterferenceMinimum.
        if (i == 0 && side != nullptr &&
            side->RoutePassesNearOffensiveTask(head, &option.GetRoute(), halfFrontage, objective,
                                               std::max(kOptionInterferenceMinimum, halfFrontage))) {
            OptionReject(option, kReasonAttackInTheWay);
            continue;
        }
        TimeOptionLegs(plan, option, deadline, CPodFloat(1));
        // Stamping comes before the last time check, so a candidate refused there still pushes the
        // later ones aside, while one refused earlier leaves no discs. After the last candidate
        // nobody would read them.
        if (i + 1 < options.size()) {
            // The next candidates keep away from this one's assault. A cell
            // keeps the largest value any disc gives it, so the assault's
            // discs go on top of what is stamped already.
            const auto& points = option.GetAssaultRoute().GetPoints();
            stamped.assign(points.begin(), points.end());
            grid.AddRoute(stamped, kOptionStampRadius, kOptionStampPeak);
            // The grid and the key must change together, or the next candidate could be given a
            // route found without these discs.
            key.stamps.push_back(stamped);
        }
        // The approach would have to begin before the attack may start.
        const std::int64_t approachStart = static_cast<std::int64_t>(option.GetFormingUpTime().GetMinutes()) -
                                           option.GetApproachDuration().GetMinutes() -
                                           option.GetOrdersDuration().GetMinutes();
        // Forming up at minute 300 after 120 minutes of approach and 30 of orders means beginning
        // at 150. If the attack may start at 200, it is 50 minutes short, and the margin makes
        // that 65.
        if (approachStart < static_cast<std::int64_t>(start.GetMinutes())) {
            OptionReject(option, AbandonReason::kLackOfTime);
            option.SetTimeShortfall(
                FPDuration::FromMinutes(static_cast<std::uint32_t>(start.GetMinutes() - approachStart)) +
                kOptionMargin);
            continue;
        }
        // Totals are set only for a candidate that passed every check; a refused one left the loop
        // body before this.
        option.SetTotalThreat(option.GetAssaultThreat() + option.GetFormingUpThreat() + option.GetApproachThreat());
        option.SetTotalDuration(option.GetAssaultDuration() + option.GetReorgDuration() +
                                option.GetApproachDuration());
    }

    return CombineRejectReasons(options);
}

std::int32_t PlanAttack::CombineRejectReasons(const std::vector<AttackOption>& options)
{
    // One usable candidate is enough: the reasons of the others then do not matter.
    if (CountViableOptions(options) != 0)
        return AbandonReason::kNotAbandoned;
    bool lackOfTime = false;
    bool noRoute = false;
    bool inTheWay = false;
    for (const AttackOption& option : options) {
        lackOfTime = lackOfTime || option.GetRejectReason() == AbandonReason::kLackOfTime;
        noRoute = noRoute || option.GetRejectReason() == AbandonReason::kNoValidRoute;
        inTheWay = inTheWay || option.GetRejectReason() == kReasonAttackInTheWay;
    }
    // The order of these tests is the precedence. If one candidate lacked time and another had no
    // route, the answer is lack of time, the reason for which BuildAttackOptions also records a
    // shortfall.
    if (lackOfTime)
        return AbandonReason::kLackOfTime;
    // An empty list has no reasons to read and counts as having no route.
    if (noRoute || options.empty())
        return AbandonReason::kNoValidRoute;
    if (inTheWay)
        return kReasonAttackInTheWay;
    // With the three reasons above ruled out, the river is what remains.
    return kReasonFupAcrossRiver;
}

bool PlanAttack::PlanOptionRoute(ScenForceGroup& group, const Point& objective, AttackOption& option,
                                 CPodFloat frontageShare, const RouteAvoidanceGrid* avoidance)
{
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr)
        return false;
    const std::int32_t routeType = option.GetRouteType();
    RouteAlongWaypointsRequest request;
    request.searchMode = routeType == RouteType::kShortest ? 2 : 0;
    request.forceGroup = &group;
    // The search writes straight into the option, so its route may have changed even when the
    // result is false.
    request.output = &option.GetRoute();
    request.start = head->GetLocation();
    request.waypoints = {objective};
    request.covered = routeType == RouteType::kCovered || routeType == RouteType::kSafest ? 1 : 0;
    // Later candidates weigh threat three times as heavily as the first, which helps them part
    // from its route even on the same grid. CandidateRouteKey::first stands for this difference.
    request.threatWeight = option.GetIndex() > 0 ? CPodFloat(3) : CPodFloat(1);
    request.secondWeight = frontageShare;
    request.avoidanceGrid = avoidance;
    return PlanRouteAlongWaypoints(request);
}

// Walks the route back from the point nearest the objective that standoff and threat allow, and
// takes the first usable point whose risk is acceptable. The earliest point allowed is accepted
// whatever its risk, so the search fails only on an empty route, missing terrain or unusable
// ground.
bool PlanAttack::ChooseFormingUpPoint(const ScenRealForce& headForce, AttackOption& option,
                                      const ScenForceGroupValues& values, std::int32_t unitsPerAxis,
                                      CPodFloat riskThreshold, std::int32_t halfFrontage, FPDuration reorgDuration,
                                      std::int32_t standoff, std::int32_t halfDepthCells)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ScenSide* side = headForce.GetSide();
    const FPRouteOutput& route = option.GetRoute();
    const std::int32_t count = route.GetPointCount();
    if (terrain == nullptr || count == 0)
        return false;
    const CPtr<const MapMovementTable> table = terrain->GetMovementTable(values.GetMovementType(), 0);
    const std::int32_t cellStep = std::max(1, terrain->GetAverageCellStep());

    // Rounded up to whole steps: a standoff of 450 with steps of 100 is 5. On a route of 40
    // points, high then starts at 40 - 5 - 1 = 34.
    const std::int32_t standoffCells = std::max(1, (standoff + cellStep - 1) / cellStep);
    std::int32_t high = std::max(0, count - standoffCells - 1);
    // The forming-up point is not placed before the end of the first leg. The clamp keeps the
    // index within the route.
    const std::int32_t low = std::clamp(route.GetFirstLegEndIndex(), 0, count - 1);
    const std::int32_t firstThreat = route.GetFirstSignificantThreatIndex();
    // The whole formation has to stay short of the first significant threat. With the threat at
    // index 30, a half depth of 3 and steps of 100, high drops to 30 - 3 - 8 - 1 = 18. A negative
    // index means no such threat and leaves high alone.
    if (firstThreat >= 0)
        high = std::min(high,
                        std::max(0, firstThreat - halfDepthCells - (cellStep + kOptionThreatGap) / cellStep - 1));
    const std::int32_t units = std::max(1, unitsPerAxis);

    // If the limits cross, with high below low, the loop still tries low itself.
    for (std::int32_t i = std::max(low, high); i >= low; --i) {
        const Point& point = route.GetPoints()[static_cast<std::size_t>(i)];
        // Ground the group cannot use is passed over, low included. Without a movement table no
        // point qualifies and the result is false.
        if (table == nullptr || !table->IsSetAt(point))
            continue;
        std::int32_t threat = 0;
        // Without a side the threat stays zero, and the first usable point is taken.
        if (side != nullptr)
            threat = values.GetCompositionClass() == kOptionArmoured
                         ? side->GetSideIntel().GetCoverWeightedLayer21Max(GridLoc(point), halfFrontage)
                         : side->GetSideIntel().GetCoverWeightedLayer20Max(GridLoc(point), halfFrontage);
        // Threat times the minutes spent reorganising there, in 64 bits since the product can
        // exceed 32. A longer reorganisation makes the same point riskier.
        const std::int64_t risk = static_cast<std::int64_t>(threat) * reorgDuration.GetMinutes();
        // No draw is made for a point without risk or for the last resort at low, so the number of
        // random draws depends on the route.
        bool accepted = risk == 0 || i == low;
        if (!accepted) {
            const CPodFloat perUnit = risk >= static_cast<std::int64_t>(units) * kOptionRiskCap
                                          ? CPodFloat(kOptionRiskCap)
                                          : CPodFloat::FromRatio(static_cast<std::int32_t>(risk), units);
            // The draw scales the risk by a factor from 0.75 to 1.25. A risk of 1 over 100 units
            // is 0.01 each: at a threshold of 0.01 it passes with a factor of 0.9 and fails with
            // 1.2.
            accepted = !(perUnit * CPodFloatLerp(Random(), CPodFloat(0.75), CPodFloat(1.25), 0) > riskThreshold);
        }
        if (accepted) {
            option.SetFormingUpPoint(point);
            // The option holds 32 bits, so a larger risk is cut to the greatest value instead of
            // wrapping.
            option.SetFormingUpThreat(static_cast<std::int32_t>(std::min<std::int64_t>(risk, INT32_MAX)));
            return true;
        }
    }
    return false;
}

// Works backwards from the end: first the assault, then the forming-up time before it, then the
// approach before that. The option must already have its route, forming-up point, reorganisation
// and orders durations. If the mission, scenario, head or values are missing, the option is left
// untouched.
void PlanAttack::TimeOptionLegs(const ScenMissionPlan& plan, AttackOption& option, FPDateTime deadline,
                                CPodFloat factor)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ScenForceGroup* group = mission != nullptr ? mission->GetForceGroup() : nullptr;
    const ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    if (mission == nullptr || scenario == nullptr || head == nullptr || values == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime end = scenario->GetEndTime();
    const bool waiting = mission->IsWaitingForHHour();
    const FPDateTime afterDeadline = deadline + kOptionMinute;

    const FPRouteOutput& route = option.GetRoute();
    const std::int32_t last = route.GetPointCount() - 1;
    std::int32_t fupIndex = route.FindPointIndex(option.GetFormingUpPoint());
    // A forming-up point not found on the route is treated as its first point, which makes the
    // whole route the assault.
    if (fupIndex < 0 || fupIndex > last)
        fupIndex = 0;

    FPRouteOutput& assault = option.GetAssaultRoute();
    if (fupIndex == 0)
        assault = route;
    else
        OptionEvaluateLeg(route, assault, fupIndex, last, *mission, option, factor, true);
    option.SetAssaultThreat(assault.GetMoveLength());

    const FPDuration estimate = EstimateRouteTravelTime(*values, 0, assault);
    // A provisional hour, used only to place the span for the move rate. It is not set before the
    // current time, while the assault time below comes from the finished duration.
    const FPDateTime hHour = waiting ? mission->GetHHour()
                                     : std::max(now, OptionEarlier(afterDeadline, std::max(kOptionMinute, estimate)));
    const CPodFloat speed = EstimateForceGroupMoveRate(*values, factor, 0, 2, hHour, std::min(end, hHour + estimate));
    option.SetAssaultDuration(std::max(kOptionMargin, assault.GetTravelTime(speed)));
    // A mission waiting for its H-hour keeps that hour however long the assault takes. Otherwise
    // the start is counted back: an end at minute 601 and an assault of 45 give 556, and 20
    // minutes of reorganisation put the forming-up at 536.
    option.SetAssaultTime(waiting ? mission->GetHHour() : OptionEarlier(afterDeadline, option.GetAssaultDuration()));
    option.SetFormingUpTime(OptionEarlier(option.GetAssaultTime(), option.GetReorgDuration()));

    // Forming up at the first point leaves nothing to approach. The old approach is cleared so
    // that an option used before does not keep a stale leg, and no time for orders is taken off
    // the approach time.
    if (fupIndex == 0) {
        option.GetApproachRoute().Reset();
        option.SetApproachThreat(0);
        option.SetApproachDuration(FPDuration());
        option.SetApproachTime(option.GetFormingUpTime());
        return;
    }
    // The approach begins at the route point the head can best reach from where it stands, which
    // need not be the first.
    std::int32_t from = terrain != nullptr
                            ? route.FindNearestReachablePoint(*terrain, head->GetLocation(), values->GetMovementType())
                            : 0;
    // Keeps the leg from running backwards past the forming-up point, and turns a negative index
    // into the first point.
    from = std::clamp(from, 0, fupIndex);
    FPRouteOutput& approach = option.GetApproachRoute();
    OptionEvaluateLeg(route, approach, from, fupIndex, *mission, option, factor, false);
    option.SetApproachThreat(approach.GetSecondThreatSum());
    const FPDuration sizeTime = GetDurationForForceSize(head->GetService(), *values, CPodFloat(1));
    const std::int32_t rate = mission->GetMoveRate();
    const FPDuration approachEstimate = EstimateRouteTravelTime(*values, rate, approach);
    const FPDateTime departure = std::max(now, mission->GetStartAtTime());
    const CPodFloat approachSpeed =
        EstimateForceGroupMoveRate(*values, factor, rate, 1, departure, std::min(end, departure + approachEstimate));
    option.SetApproachDuration(sizeTime + approach.GetTravelTime(approachSpeed));
    // Orders come before the move, so they are counted back along with the approach. This time
    // stops at the zero date.
    option.SetApproachTime(
        OptionEarlier(option.GetFormingUpTime(), option.GetApproachDuration() + option.GetOrdersDuration()));
}

// Plans an option without an approach: the force forms up where it stands, or on the nearest
// ground it can use, and assaults from there. On failure it returns a reason but does not mark the
// option rejected, and part of the option may already be filled in, so the caller must discard it.
std::int32_t PlanAttack::BuildDirectAttackOption(ScenMissionPlan& plan, AttackOption& option, FPDateTime start,
                                                 FPDateTime deadline, CPodFloat frontageShare)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    if (subject == nullptr || mission == nullptr || scenario == nullptr || values == nullptr)
        return AbandonReason::kNoValidRoute;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime end = scenario->GetEndTime();
    const bool waiting = mission->IsWaitingForHHour();
    const Point objective = mission->GetLocation();
    const Point location = subject->GetLocation();
    const std::int32_t movementType = values->GetMovementType();

    const FPDuration reorg = OptionReorgDuration(*mission, *subject, *values);
    const FPDuration orders = EstimateOrdersCascadeDelay(*subject);
    option.SetStartTime(start);
    option.SetReorgDuration(reorg);

    Point fup = location;
    if (terrain != nullptr) {
        const CPtr<const MapMovementTable> table = terrain->GetMovementTable(movementType, 0);
        // The position is kept if the group can move on it. Otherwise fup goes in as the wanted
        // place and comes back as the reachable one found.
        if (table == nullptr || !table->IsSetAt(fup)) {
            ReachableLocationRequest request;
            request.start = objective;
            request.variant = terrain->HasBridgeOrFerryAt(location) || terrain->HasBridgeOrFerryAt(objective) ? 0 : 1;
            FindNearestReachableLocation(*terrain, fup, movementType, request);
        }
    }
    option.SetFormingUpPoint(fup);

    std::int32_t unused = 0;
    // A force standing on its objective has no bearing to it, so the mission's facing is used.
    const CPodFloat direction =
        location == objective ? mission->ComputeFacing(unused, nullptr) : fup.BearingTo(objective);

    // Standing on the objective, the assault starts a little short of it,
    // turning further each way until a start apart from the force is found.
    Point assaultStart = fup;
    // A route from the objective to itself would have no length, so another start is looked for
    // close by.
    if (fup == objective && terrain != nullptr) {
        for (std::int32_t j = 0; j < kDirectDirections; ++j) {
            const std::int32_t k = j - 1;
            CPodFloat turn;
            // Odd k turns one way and even k the other, each further than the last: k = 1 gives 9
            // degrees, k = 2 gives 18 the other way, and k = 19 gives 171.
            if (k > 0)
                turn = (k % 2 == 1 ? kDirectTurnStep : -kDirectTurnStep) * kOptionPi * k;
            // Turning the attack direction by half a circle puts the candidate behind the
            // objective, so the assault still runs forward in that direction.
            Point candidate = OptionOffsetPoint(objective, direction - (kOptionPi + turn), kDirectOffset);
            ReachableLocationRequest request;
            request.start = objective;
            request.variant =
                terrain->HasBridgeOrFerryAt(candidate) || terrain->HasBridgeOrFerryAt(objective) ? 0 : 1;
            FindNearestReachableLocation(*terrain, candidate, movementType, request);
            // The reachable place may turn out to be the force's own position, which would give no
            // movement. If no direction yields another place, the assault starts at fup.
            if (candidate != location) {
                assaultStart = candidate;
                break;
            }
        }
    }

    if (!PlanRouteFromPoint(*mission, option.GetAssaultRoute(), assaultStart))
        return AbandonReason::kNoValidRoute;
    const FPRouteOutput& assault = option.GetAssaultRoute();
    const FPDuration estimate = EstimateRouteTravelTime(*values, 1, assault);
    const FPDateTime afterDeadline = deadline + kOptionMinute;
    const FPDateTime assaultStartTime =
        waiting ? mission->GetHHour() : std::max(now, OptionEarlier(afterDeadline, std::max(kOptionMinute, estimate)));
    const CPodFloat speed = EstimateForceGroupMoveRate(*values, frontageShare, 1, 2, assaultStartTime,
                                                       std::min(end, assaultStartTime + estimate));
    // With no approach to carry it, the time for orders to pass down is part of the assault here.
    // Orders of 10 and travel of 12 minutes make 22, raised to the shortest of 30.
    option.SetAssaultDuration(std::max(kDirectShortestAssault, orders + assault.GetTravelTime(speed)));
    option.SetAssaultTime(waiting ? mission->GetHHour()
                                  : OptionEarlier(afterDeadline, std::max(kOptionMinute, option.GetAssaultDuration())));
    option.SetFormingUpTime(OptionEarlier(option.GetAssaultTime(), reorg));
    option.SetIndex(0);
    // No approach duration enters the total, since the force is already in place.
    option.SetTotalDuration(option.GetAssaultDuration() + reorg);
    return AbandonReason::kNotAbandoned;
}

std::int32_t PlanAttack::ChooseAttackAxes(ScenMissionPlan& plan, CPodFloat frontageShare, const TaskList& taskList,
                                          const ScenTask* reserveTask, const ScenTask* soakOffTask,
                                          Point& axis1Point, TaskList& axis1Tasks, Point& axis2Point,
                                          TaskList& axis2Tasks, std::vector<AttackOption>& options,
                                          bool& attackFromPosition)
{
    // The results are emptied before the first return, so a caller that gets a reason for failure
    // finds null points and no tasks.
    axis1Point = FPNullPoint;
    axis2Point = FPNullPoint;
    axis1Tasks.clear();
    axis2Tasks.clear();
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    if (subject == nullptr || mission == nullptr || scenario == nullptr || values == nullptr)
        return AbandonReason::kNoValidRoute;
    // The earliest start is a minute after the current time, and the end of the scenario serves as
    // the deadline.
    const FPDateTime start = scenario->GetCurrentTime() + kOptionMinute;
    const FPDateTime deadline = scenario->GetEndTime();

    options.assign(kOptionCount, AttackOption());
    const std::int32_t standoff = GetAssaultStandoff(*subject, mission->GetLocation(), *values);
    const std::int32_t distance = subject->GetLocation().DistanceTo(mission->GetLocation());
    bool direct = false;
    // A force already within the standoff distance has no room to form up on the way, so it
    // attacks from where it stands even if the caller did not ask for it. The flag is also a
    // result and tells the caller which kind of attack was planned.
    if (attackFromPosition || standoff >= distance) {
        attackFromPosition = true;
        if (BuildDirectAttackOption(plan, options[0], start, deadline, frontageShare) ==
            AbandonReason::kNotAbandoned) {
            options.resize(1);
            direct = true;
        } else {
            attackFromPosition = false;
            // The failed attempt may have written into the first option, so planning by routes
            // starts from fresh ones.
            options.assign(kOptionCount, AttackOption());
        }
    }
    if (!direct) {
        const std::int32_t result = BuildAttackOptions(plan, options, standoff, start, deadline, frontageShare);
        // On failure the refused options stay in the list with their reasons and shortfalls.
        if (result != AbandonReason::kNotAbandoned)
            return result;
        // At least one option is left here, because the result above means a usable one was found.
        // AllotTasksToAxes relies on that when it takes the first.
        options.erase(std::remove_if(options.begin(), options.end(),
                                     [](const AttackOption& option) { return option.IsRejected(); }),
                      options.end());
    }

    AllotTasksToAxes(plan, options, taskList, reserveTask, soakOffTask);
    // The options that received tasks are the axes, best first; none when
    // every task was the reserve or the soak-off.
    std::int32_t axes = 0;
    // The allotment may have sorted the options, so the first with tasks is the better axis. If
    // all tasks went to one option, the second axis keeps its null point and empty list.
    for (const AttackOption& option : options) {
        if (option.GetTaskCount() == 0)
            continue;
        if (axes == 0) {
            axis1Point = option.GetFormingUpPoint();
            axis1Tasks = option.GetTasks();
        } else {
            axis2Point = option.GetFormingUpPoint();
            axis2Tasks = option.GetTasks();
        }
        if (++axes == 2)
            break;
    }
    return AbandonReason::kNotAbandoned;
}

void PlanAttack::AllotTasksToAxes(const ScenMissionPlan& plan, std::vector<AttackOption>& options,
                                  const TaskList& taskList, const ScenTask* reserveTask, const ScenTask* soakOffTask)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    if (mission == nullptr || options.empty())
        return;
    AttackOption* alternative = nullptr;
    // Scores are needed only when there is a choice, and they must be set before sorting. The
    // pointer is taken after the sort, so it refers to the second best; the list must not be
    // resized while it is in use.
    if (CountViableOptions(options) > 1 && values != nullptr) {
        ScoreAttackOptions(plan, options, *values);
        std::sort(options.begin(), options.end(), AttackOptionLess());
        alternative = &options[1];
    }
    // The second axis is used only by a mission with a clear superiority and a move rate other
    // than zero. Otherwise all tasks go to the best option.
    const bool strong = mission->GetSituation(false).strengthRatio > kAxisStrengthRatio;
    const bool unhurried = mission->GetMoveRate() != 0;
    for (const CPtr<ScenTask>& entry : taskList) {
        ScenTask* task = entry.Get();
        // The reserve and the soak-off get no axis, and neither do empty entries.
        if (task == nullptr || task == reserveTask || task == soakOffTask)
            continue;
        // Drawn once for each allotted task, even when there is no second axis, so the number of
        // draws depends only on the list of tasks.
        const CPodFloat draw = Random();
        AttackOption& chosen =
            alternative != nullptr && unhurried && strong && !(draw > kAxisSecondChance) ? *alternative : options[0];
        // The task learns its forming-up point from the option, and the option records the task;
        // ChooseAttackAxes reads that record to find the axes.
        task->SetAuxiliaryPoint(chosen.GetFormingUpPoint());
        chosen.AddTask(task);
        // The direct attack fills only the assault route of its option, so its tasks keep the
        // route they had.
        if (chosen.GetRoute().HasRoute())
            task->SetRoute(chosen.GetRoute());
    }
}
