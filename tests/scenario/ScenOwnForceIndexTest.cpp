// A side's own units filed by place: the units near a point are the ones a
// walk of the side's whole list finds, in the same order, however the units
// move, come and go.

#include "scenario/ScenOwnForceIndex.h"

#include "scenario/ScenTestSupport.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenForcePlacementLog.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
constexpr std::int32_t kCell = ScenOwnForceIndex::kCellSize;

class ScenOwnForceIndexTest : public ::testing::Test
{
protected:
    ScenOwnForceIndexTest()
    {
        side = new ScenSide();
        fixture.database->AddObject(side);
        fixture.scenario->AddSide(side);
    }

    // A unit of the side with no footprint, not yet in the side's list; the
    // fixture has no ground to snap to, so it stands exactly where it is put.
    ScenRealForce* NewUnit(const Point& location, std::int32_t status = kScenForceOnMap)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetSide(side);
        unit->SetLocation(location);
        unit->SetFrontage(0);
        unit->SetDepth(0);
        unit->SetStatus(status);
        return unit;
    }

    ScenRealForce* AddUnit(const Point& location, std::int32_t status = kScenForceOnMap)
    {
        ScenRealForce* unit = NewUnit(location, status);
        side->AddForce(unit);
        return unit;
    }

    // What the filing hands back, put to the walk's test.
    std::vector<ScenRealForce*> Indexed(const Point& point, std::int32_t range)
    {
        std::vector<std::int32_t> positions;
        side->GetOwnForceIndex().CollectPlacedNear(point, range, positions);
        std::vector<ScenRealForce*> out;
        for (const std::int32_t position : positions)
            if (ScenRealForce* force = side->GetForces()[static_cast<std::size_t>(position)].Get();
                force != nullptr && force->IsOnMap() && !force->GetLocation().IsFartherThan(point, range))
                out.push_back(force);
        return out;
    }

    // What the side answers: through its filing once the list is long.
    std::vector<ScenRealForce*> Answered(const Point& point, std::int32_t range)
    {
        std::vector<ScenRealForce*> out;
        side->CollectOwnForcesWithin(out, point, range);
        return out;
    }

    // What a walk of the side's whole list finds.
    std::vector<ScenRealForce*> Walked(const Point& point, std::int32_t range) const
    {
        std::vector<ScenRealForce*> out;
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces())
            if (ScenRealForce* force = entry.Get();
                force != nullptr && force->IsOnMap() && !force->GetLocation().IsFartherThan(point, range))
                out.push_back(force);
        return out;
    }

    ScenTestScenario fixture;
    ScenSide* side = nullptr;
};

TEST_F(ScenOwnForceIndexTest, UnitsAtTheRangeAndOnCellBordersAreFoundAsTheWalkFindsThem)
{
    constexpr std::int32_t kRange = 3000;
    // Questions from a cell's last metre, from its first, and from points
    // whose square ends exactly on a cell border on either side.
    const Point points[] = {
        {3 * kCell - 1, 2 * kCell - 1},
        {3 * kCell, 2 * kCell},
        {5 * kCell - kRange, 7 * kCell - 1 + kRange},
        {-2 * kCell + kRange, -kCell - kRange},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        side->GetForces().clear();
        struct Case
        {
            Point at;
            std::int32_t status;
            bool found;
        };
        const Case cases[] = {
            // Along an axis exactly at the range counts; a metre more does not.
            {{p.x + kRange, p.y}, kScenForceOnMap, true},
            {{p.x + kRange + 1, p.y}, kScenForceOnMap, false},
            {{p.x, p.y - kRange}, kScenForceOnMap, true},
            {{p.x, p.y - kRange - 1}, kScenForceOnMap, false},
            {{p.x - kRange, p.y}, kScenForceOnMap, true},
            {{p.x, p.y + kRange}, kScenForceOnMap, true},
            // Exactly the range on a diagonal (1800, 2400) counts as farther;
            // a metre less on either axis is within.
            {{p.x + 1800, p.y + 2400}, kScenForceOnMap, false},
            {{p.x - 1799, p.y - 2400}, kScenForceOnMap, true},
            // Inside the square, outside the circle.
            {{p.x + kRange, p.y + kRange}, kScenForceOnMap, false},
            // At the point itself, on the map or not.
            {p, kScenForceOnMap, true},
            {p, kScenForceInactive, false},
            {p, kScenForceDestroyed, false},
            {p, kScenForceReinforcement, false},
            // Far off, in another cell row and column.
            {{p.x + 5 * kCell, p.y - 3 * kCell}, kScenForceOnMap, false},
        };
        std::vector<ScenRealForce*> expected;
        for (const Case& c : cases) {
            ScenRealForce* unit = AddUnit(c.at, c.status);
            if (c.found)
                expected.push_back(unit);
        }
        EXPECT_EQ(expected, Walked(p, kRange));
        EXPECT_EQ(expected, Indexed(p, kRange));
        EXPECT_EQ(expected, Answered(p, kRange));
        // A zero range finds only what stands at the point; a negative none.
        EXPECT_EQ(Walked(p, 0), Indexed(p, 0));
        EXPECT_EQ(Indexed(p, 0).size(), 1U);
        EXPECT_TRUE(Indexed(p, -1).empty());
        // A range wider than the filed cells reads every cell.
        EXPECT_EQ(Walked(p, 40 * kCell), Indexed(p, 40 * kCell));
    }
}

TEST_F(ScenOwnForceIndexTest, UnitsThatMoveComeAndGoAreFoundWhereTheyStandNow)
{
    const Point here{2 * kCell + 100, 2 * kCell + 100};
    ScenRealForce* a = AddUnit({here.x + 500, here.y});
    ScenRealForce* b = AddUnit({here.x - 500, here.y});
    ScenRealForce* c = AddUnit({here.x + 9 * kCell, here.y});
    ScenRealForce* d = AddUnit(here, kScenForceReinforcement);
    using List = std::vector<ScenRealForce*>;
    ASSERT_EQ((List{a, b}), Indexed(here, 1000));
    struct Step
    {
        const char* what;
        std::function<void()> change;
        List found;
    };
    ScenRealForce* e = NewUnit({here.x, here.y - 999});
    const Step steps[] = {
        // Out of its cell and out of reach, then back across the border.
        {"a walks off", [&] { a->SetLocation({here.x + 2 * kCell, here.y}); }, {b}},
        {"a comes back over the border", [&] { a->SetLocation({2 * kCell - 1, here.y}); }, {a, b}},
        // The far unit jumps in: it comes after a and b in the list.
        {"c jumps in", [&] { c->SetLocation({here.x, here.y + 1000}); }, {a, b, c}},
        {"c moves within its cell, out of reach", [&] { c->SetLocation({here.x, here.y + 1001}); }, {a, b}},
        {"the reinforcement arrives", [&] { d->SetStatus(kScenForceOnMap); }, {a, b, d}},
        {"b is destroyed", [&] { b->SetStatus(kScenForceDestroyed); }, {a, d}},
        {"a new unit joins", [&] { side->AddForce(e); }, {a, d, e}},
        {"a leaves the side", [&] { side->RemoveForce(a); }, {d, e}},
        {"a joins again, last in the list", [&] { side->AddForce(a); }, {d, e, a}},
        {"the new unit is deleted", [&] { e->Delete(); }, {d, a}},
        // Gone from the database but not from the list: the walk passes over
        // the empty entry, and so does the filing.
        {"d vanishes behind the list's back", [&] { fixture.database->DeleteObject(d); }, {a}},
        {"b is restored to the map where it stood", [&] { b->SetStatus(kScenForceOnMap); }, {b, a}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(step.found, Walked(here, 1000)) << step.what;
        EXPECT_EQ(step.found, Indexed(here, 1000)) << step.what;
    }
}

TEST_F(ScenOwnForceIndexTest, ManyRandomMovesLeaveEveryAnswerAsTheWalks)
{
    std::mt19937 draw(20261220);
    const auto coordinate = [&draw] { return std::uniform_int_distribution<std::int32_t>(-3 * kCell, 6 * kCell)(draw); };
    std::vector<ScenRealForce*> units;
    // Enough units that the side's own answers read the filing.
    for (std::size_t i = 0; i < ScenSide::kOwnForcesFiledFrom + 36; ++i)
        units.push_back(AddUnit({coordinate(), coordinate()}));
    const std::int32_t ranges[] = {0, 500, 3000, kCell, 3 * kCell};
    for (int round = 0; round < 200; ++round) {
        // A few units step a little, some jump, some leave or come back to
        // the map; many questions fall between changes, some not at all.
        for (int change = 0; change < 5; ++change) {
            ScenRealForce* unit = units[std::uniform_int_distribution<std::size_t>(0, units.size() - 1)(draw)];
            switch (draw() % 4) {
            case 0:
                unit->SetLocation({coordinate(), coordinate()});
                break;
            case 1:
                unit->SetLocation({unit->GetLocation().x + static_cast<std::int32_t>(draw() % 801) - 400,
                                   unit->GetLocation().y + static_cast<std::int32_t>(draw() % 801) - 400});
                break;
            case 2:
                unit->SetStatus(unit->IsOnMap() ? kScenForceInactive : kScenForceOnMap);
                break;
            default:
                unit->SetRoutStatus(unit->GetRoutStatus() == kScenRoutNormal ? kScenRoutRouting : kScenRoutNormal);
                break;
            }
        }
        const Point point{coordinate(), coordinate()};
        const std::int32_t range = ranges[draw() % std::size(ranges)];
        const std::vector<ScenRealForce*> walked = Walked(point, range);
        ASSERT_EQ(walked, Indexed(point, range)) << "round " << round;
        ASSERT_EQ(walked, Answered(point, range)) << "round " << round;
        // Whether any unit in good enough order stands there: routing units
        // do not count.
        const bool steadyNear = std::any_of(walked.begin(), walked.end(), [](const ScenRealForce* unit) {
            return unit->GetRoutStatus() != kScenRoutRouting;
        });
        ASSERT_EQ(steadyNear, side->IsOwnForceWithinRange(point, range)) << "round " << round;
    }
}

TEST_F(ScenOwnForceIndexTest, MoreChangesThanTheLogKeepsFileEverythingAfresh)
{
    ScenRealForce* mover = AddUnit({0, 0});
    ScenRealForce* other = AddUnit({20 * kCell, 0});
    ASSERT_EQ(Indexed({0, 0}, 100), std::vector<ScenRealForce*>{mover});
    // The unit's own last move is among the changes dropped.
    mover->SetLocation({20 * kCell, 50});
    for (std::size_t i = 0; i <= ScenForcePlacementLog::kKeptChanges; ++i)
        other->SetLocation({20 * kCell, static_cast<std::int32_t>(i % 2)});
    EXPECT_TRUE(Indexed({0, 0}, 100).empty());
    EXPECT_EQ((std::vector<ScenRealForce*>{mover, other}), Indexed({20 * kCell, 0}, 100));
}
} // namespace
