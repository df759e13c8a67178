// A battalion headquarters holding ground weighs the known enemy around it:
// every threat's enemy route to the objective, found over one shared field
// of the costs to the objective, gives the very threats the searches alone
// give -- cells, routes, lengths, blocking points and what is dropped --
// on the sample and on the sample set out four times over, for several
// objectives and several seeds.

#include "HeadlessSampleTest.h"

#include "allocation/GetForceSizeClass.h"
#include "app/ScenarioDocument.h"
#include "content/ContentBuilder.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/PlanSecure.h"
#include "plandoctrine/SecureThreat.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using HeadlessSecureRoutesTest = HeadlessSampleTest;

// The scenario open for play, the 2nd Battalion's side knowing every enemy
// unit on the map where it stands, and the battalion given a Secure whose
// objective the test moves.
class SecureRoutesScenario
{
public:
    // A failed setup is not reported by an exception of its own: if the headquarters, its side or
    // its side's intel is not found, the constructor returns early and plan stays null. Callers
    // must check plan before they use the scenario.
    explicit SecureRoutesScenario(const std::filesystem::path& scenario, const std::filesystem::path& folder)
    {
        const std::filesystem::path copy = folder / "secure-routes.tvs";
        std::filesystem::copy_file(scenario, copy, std::filesystem::copy_options::overwrite_existing);
        m_document = std::make_unique<ScenarioDocument>(ScenarioDocument::Kind::Game);
        m_document->OpenForPlay(copy);
        ScenPodDatabase& database = m_document->GetScenarioDatabase();
        // The null test on hq keeps the first unit of that name in iteration order, though the
        // loop still runs to the end.
        for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next())
            if (ScenRealForce* force = it.Current(); force != nullptr && hq == nullptr &&
                                                      force->GetName() == "2nd Battalion HQ")
                hq = force;
        if (hq == nullptr || hq->GetSide() == nullptr || hq->GetSideIntel() == nullptr)
            return;
        ScenSide* side = hq->GetSide();
        ScenSideIntel& intel = *hq->GetSideIntel();
        const FPDateTime now = m_document->GetScenario()->GetCurrentTime();
        // One pass sorts the units. Those on the headquarters' side only give their places, which
        // later become objectives, while those of another side become known enemies. Units with no
        // side or off the map are skipped.
        for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next()) {
            ScenRealForce* force = it.Current();
            if (force == nullptr || force->GetSide() == nullptr || !force->IsOnMap())
                continue;
            if (force->GetSide() == side) {
                ownPlaces.push_back(force->GetLocation());
                continue;
            }
            // The picture takes place, establishment and strength straight from the real unit and
            // counts as seen now, so the staff works from accurate, fresh knowledge.
            auto* picture = Add<ScenIntelEnemyForce>(database);
            picture->SetRealForce(force);
            picture->SetOwnerSide(side);
            picture->SetStatus(kScenForceOnMap);
            picture->SetLocation(force->GetLocation());
            picture->SetEstab(force->GetEstab());
            picture->SetPersonnel(force->GetPersonnel());
            picture->SetLastSeenTime(now);
            side->GetKnownEnemies().emplace_back(picture);
            const GridLoc cell(force->GetLocation());
            // The amount is added to what the cell already holds, since several enemies can stand
            // in one cell. The sum is made in 32 bits and capped before the cast: 65500 + 60
            // becomes 65535, where a bare cast to 16 bits would wrap round to 24.
            const auto add = [&](int layer, std::int32_t amount) {
                const std::int32_t value = intel.GetLayerValue(layer, cell) + amount;
                intel.SetLayerValue(layer, cell, static_cast<std::uint16_t>(std::min(value, 65535)));
            };
            // Each enemy adds a flat 60 here whatever its real firepower, while the personnel
            // layer gets its true headcount.
            add(ScenSideIntel::kEnemyAntiPersonnelLayer, 60);
            add(ScenSideIntel::kEnemyPersonnelLayer, force->GetPersonnel());
            add(ScenSideIntel::kKnownEnemyLayer, 1);
        }

        // The order gets no location here. AssessAround sets one before each assessment, so a
        // single order serves all the objectives.
        order = Add<ScenTask>(database);
        order->SetType(TaskType::kSecure);
        order->SetForce(hq);
        order->SetStart(now);
        order->SetEnd(now + FPDuration::FromMinutes(4000));
        order->SetPriority(CPodFloat(5));
        auto* orderGroup = Add<ScenForceGroup>(database);
        orderGroup->SetRootForceAndSubordinates(hq);
        order->SetForceGroup(orderGroup);
        plan = Add<ScenMissionPlan>(database);
        // Total, core and main group each get a separate object, but all three are rooted at the
        // same headquarters, so no part of the battalion is set aside. The loop goes through
        // pointers to the three setters.
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = Add<ScenForceGroup>(database);
            group->SetRootForceAndSubordinates(hq);
            (plan->*setter)(group);
        }
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        // The one order is both objective task and mission task, so moving its location moves both
        // together.
        plan->SetObjectiveTask(order);
        plan->SetMissionTask(order);
        // This needs the core group set in the loop above, and the search distance on the next
        // line needs these values.
        values = plan->GetCoreForceGroup()->GetValues(true);
        // Worked from left to right this is five times the engagement range: a range of 1000 gives
        // 4000, then 20000, then 5000. Multiplying before dividing loses nothing to rounding.
        searchDistance = 4 * GetEngagementRangeForSize(*hq, values) * 5 / 4;
    }

    // The object joins the database before any of its fields are set. Callers go on using the
    // plain pointer, and nothing in this class deletes it.
    template <class T>
    static T* Add(ScenPodDatabase& database)
    {
        auto* object = new T();
        database.AddObject(object);
        return object;
    }

    ScenRealForce* hq = nullptr;
    ScenTask* order = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenForceGroupValues* values = nullptr;
    std::int32_t searchDistance = 0;
    // Where the side's own units stand, in the database's order.
    std::vector<Point> ownPlaces;

private:
    // Held as long as the scenario, because the plain pointers above refer to objects in this
    // document's database.
    std::unique_ptr<ScenarioDocument> m_document;
};

// What the assessment of one cell leaves that the planner reads on.
struct SecureThreatRecord
{
    GridLoc cell;
    bool dropped = false;
    std::int32_t threat = 0;
    std::int32_t moveKind = 0;
    CPodFloat share;
    CPodFloat weight;
    CPodFloat ratio;
    CPodFloat rate;
    Point enemyPosition = FPNullPoint;
    Point blockingPoint = FPNullPoint;
    // The points are copied out of the threat, which ends with its loop pass, so two assessments
    // can be compared by value afterwards.
    std::vector<Point> route;
    int routeResult = 0;
    std::int32_t moveLength = 0;
    std::int32_t stepLength = 0;
    std::array<std::int32_t, ScenStrengthCounts::kCounterCount> counts{};
};

// The last two members are read after the final cell. Both the reserve fraction and the
// objective's enemy counts are handed to every AssessThreat call in turn, so a difference in what
// the calls leave there shows up as well.
struct SecureAssessment
{
    std::vector<SecureThreatRecord> threats;
    CPodFloat reserveFraction;
    std::array<std::int32_t, ScenStrengthCounts::kCounterCount> objectiveEnemy{};
};

// The scan, the choice of cells and every chosen cell's assessment, as the
// planner makes them, from the seed's first draw.
SecureAssessment AssessAround(SecureRoutesScenario& scenario, const Point& objective, int seed)
{
    // Seeding comes first so that each pass starts from the same random draws. Without it a second
    // pass would carry on the sequence, and its results could differ for reasons that have nothing
    // to do with the routes.
    SeedRandom(seed);
    scenario.order->SetLocation(objective);
    ScenSideIntel& intel = *scenario.hq->GetSideIntel();
    PlanSecure& doctrine = *PlanSecure::GetInstance();
    std::vector<GridLoc> candidates;
    // Candidates are gathered within the search distance of the objective, then neighbours are
    // merged, and only then are the threat cells chosen from what remains.
    intel.CollectCellsNearLayer16(GridLoc(objective), scenario.searchDistance, candidates, false, false);
    ScenSideIntel::MergeNearbyCells(candidates);
    std::vector<GridLoc> cells;
    // A capacity no enemy reaches: every cell with enemy is assessed.
    doctrine.SelectThreatCells(*scenario.plan, 1 << 24, candidates, cells);
    SecureAssessment assessment;
    assessment.reserveFraction = CPodFloat(0.1);
    ScenStrengthCounts objectiveEnemy;
    for (const GridLoc& cell : cells) {
        SecureThreat threat(cell);
        // The 0.9 is split evenly over the chosen cells, so three cells get 0.3 each. The division
        // sits inside the loop, where there is at least one cell, so it cannot divide by zero.
        doctrine.AssessThreat(*scenario.plan, objectiveEnemy, threat, assessment.reserveFraction, CPodFloat(0.9),
                              CPodFloat(0.9) / CPodFloat(static_cast<std::int32_t>(cells.size())), 1000,
                              GridLoc::GetHalfDiagonal(), FPDuration::FromMinutes(120), FPDuration::FromMinutes(60));
        SecureThreatRecord record;
        record.cell = threat.cell;
        record.dropped = threat.dropped;
        record.threat = threat.threat;
        record.moveKind = threat.moveKind;
        record.share = threat.share;
        record.weight = threat.weight;
        record.ratio = threat.ratio;
        record.rate = threat.rate;
        record.enemyPosition = threat.enemyPosition;
        record.blockingPoint = threat.blockingPoint;
        record.route.assign(threat.route.GetPoints().begin(), threat.route.GetPoints().end());
        record.routeResult = threat.route.GetResultCode();
        record.moveLength = threat.route.GetMoveLength();
        record.stepLength = threat.route.GetStepLength();
        record.counts = threat.counts.counters;
        assessment.threats.push_back(std::move(record));
    }
    assessment.objectiveEnemy = objectiveEnemy.counters;
    return assessment;
}

// Values must match exactly, with no tolerance, since both ways of finding routes are expected to
// give identical results.
void ExpectSameAssessment(const SecureAssessment& shared, const SecureAssessment& alone)
{
    // A difference in size ends this function, so the loop never indexes past the shorter list.
    // The caller still carries on with its next comparison.
    ASSERT_EQ(shared.threats.size(), alone.threats.size());
    for (std::size_t i = 0; i < alone.threats.size(); ++i) {
        const SecureThreatRecord& a = shared.threats[i];
        const SecureThreatRecord& b = alone.threats[i];
        SCOPED_TRACE(testing::Message() << "cell " << b.cell.column << "," << b.cell.row);
        EXPECT_EQ(a.cell.column, b.cell.column);
        EXPECT_EQ(a.cell.row, b.cell.row);
        EXPECT_EQ(a.dropped, b.dropped);
        EXPECT_EQ(a.threat, b.threat);
        EXPECT_EQ(a.moveKind, b.moveKind);
        EXPECT_EQ(a.share, b.share);
        EXPECT_EQ(a.weight, b.weight);
        EXPECT_EQ(a.ratio, b.ratio);
        EXPECT_EQ(a.rate, b.rate);
        EXPECT_EQ(a.enemyPosition, b.enemyPosition);
        EXPECT_EQ(a.blockingPoint, b.blockingPoint);
        EXPECT_EQ(a.route, b.route);
        EXPECT_EQ(a.routeResult, b.routeResult);
        EXPECT_EQ(a.moveLength, b.moveLength);
        EXPECT_EQ(a.stepLength, b.stepLength);
        EXPECT_EQ(a.counts, b.counts);
    }
    EXPECT_EQ(shared.reserveFraction, alone.reserveFraction);
    EXPECT_EQ(shared.objectiveEnemy, alone.objectiveEnemy);
}

// Counts add up over every objective and seed, so with three objectives and three seeds one cell
// can be counted up to nine times.
struct SecureRoutesTally
{
    std::int32_t routes = 0;
    std::int32_t kept = 0;
};

// The headquarters' own place and other own units' places as objectives:
// the nearest one more than 3 km off and the farthest.
std::vector<Point> SecureObjectives(const SecureRoutesScenario& scenario)
{
    const Point home = scenario.hq->GetLocation();
    std::vector<Point> objectives = {home};
    const Point* near = nullptr;
    const Point* far = nullptr;
    // The strict comparisons keep the first place on a tie. Places 2000, 3500, 8000 and 5000 m
    // from home give 3500 as near and 8000 as far; the first is too close, as is the headquarters'
    // own place.
    for (const Point& place : scenario.ownPlaces) {
        if (!place.IsFartherThan(home, 3000))
            continue;
        if (near == nullptr || place.DistanceTo(home) < near->DistanceTo(home))
            near = &place;
        if (far == nullptr || place.DistanceTo(home) > far->DistanceTo(home))
            far = &place;
    }
    if (near != nullptr)
        objectives.push_back(*near);
    // With a single place beyond 3 km, near and far are the same point and it is added once. That
    // leaves two objectives, which the caller's expected count of three reports.
    if (far != nullptr && (near == nullptr || !(*far == *near)))
        objectives.push_back(*far);
    return objectives;
}

// Each objective at each seed, assessed with the routes searched alone and
// then over the shared field (twice: the field kept from the first pass
// answers the second).
SecureRoutesTally CompareSecureRoutes(SecureRoutesScenario& scenario)
{
    SecureRoutesTally tally;
    const std::vector<Point> objectives = SecureObjectives(scenario);
    EXPECT_EQ(objectives.size(), 3u);
    for (const Point& objective : objectives)
        for (int seed : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "objective " << objective.x << "," << objective.y << " seed " << seed);
            // The switch is static, so it must be set before each kind of pass. The searches alone
            // run first and give the reference for both shared passes.
            PlanSecure::SetSharedEnemyRoutes(false);
            const SecureAssessment alone = AssessAround(scenario, objective, seed);
            PlanSecure::SetSharedEnemyRoutes(true);
            // Read after the reference pass, so the difference taken below covers just the two
            // shared passes.
            const std::int64_t answeredBefore = PlanSecure::GetSharedEnemyRouteLegCount();
            ExpectSameAssessment(AssessAround(scenario, objective, seed), alone);
            ExpectSameAssessment(AssessAround(scenario, objective, seed), alone);
            // The tally comes from the reference pass; the comparisons above already require the
            // shared passes to have the same routes and dropped flags.
            for (const SecureThreatRecord& threat : alone.threats) {
                tally.routes += threat.route.empty() ? 0 : 1;
                tally.kept += threat.dropped ? 0 : 1;
            }
            // The shared field answered the routes, not the searches alone.
            const std::int64_t routes = std::count_if(alone.threats.begin(), alone.threats.end(),
                                                      [](const SecureThreatRecord& t) { return !t.route.empty(); });
            // If no threat has a route there is nothing for the shared field to answer, so the
            // counter is not required to move.
            if (routes > 0) {
                EXPECT_GT(PlanSecure::GetSharedEnemyRouteLegCount() - answeredBefore, 0);
            }
        }
    // The static setting outlives this scenario, so it is left on for whatever runs next in the
    // same process.
    PlanSecure::SetSharedEnemyRoutes(true);
    return tally;
}

TEST_F(HeadlessSecureRoutesTest, TheSamplesThreatsAreTheSameOverTheSharedFieldAsAlone)
{
    SecureRoutesScenario scenario(settings.scenario, temp.Path());
    ASSERT_NE(scenario.plan, nullptr);
    const SecureRoutesTally tally = CompareSecureRoutes(scenario);
    // Equal but empty assessments would pass every comparison, so the test also asks for more than
    // twenty routes over all the runs.
    EXPECT_GT(tally.routes, 20);
}

TEST_F(HeadlessSecureRoutesTest, TheSampleSetOutFourTimesHasTheSameThreatsOverTheSharedFieldAsAlone)
{
    const std::filesystem::path source = temp.Path() / "sample-4x";
    // The paths are quoted so that folders with spaces stay whole, and the -D settings stand
    // before -P because CMake reads them in that order for a script.
    const std::string command = std::string("\"") + TARVEX_CMAKE_COMMAND + "\" -DSOURCE=\"" + TARVEX_SAMPLE_SOURCE +
                                "\" -DTARGET=\"" + source.string() + "\" -DCOPIES=4 -P \"" + TARVEX_SCALED_SCRIPT +
                                "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The enlarged source is built into a content folder of its own, and the content root is
    // pointed there before the built scenario is opened.
    const ContentBuilder::Outputs built = ContentBuilder::Build(source, temp.Path() / "content");
    FPContentFolders::SetContentRoot(temp.Path() / "content");
    SecureRoutesScenario scenario(built.scenario, temp.Path());
    ASSERT_NE(scenario.plan, nullptr);
    const SecureRoutesTally tally = CompareSecureRoutes(scenario);
    EXPECT_GT(tally.routes, 20);
    // Enemy of the far copies holds on: threats are kept, not all dropped.
    EXPECT_GT(tally.kept, 0);
}
} // namespace
