// The index of where units stand answers the area queries exactly as a walk
// of every unit does, through moves, turns, changes of width, units leaving
// and entering the map, units made and deleted, and units that walk off the
// ground the index was laid out over.

#include "scenario/ScenTestSupport.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenForceAreaIndex.h"
#include "scenario/ScenForceInArea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Rect = FPRect<std::int32_t>;

// A small fixed sequence of numbers, so that every run lays out the same units.
class AreaTestNumbers
{
public:
    std::int32_t Below(std::int32_t limit)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::int32_t>((m_state >> 33) % static_cast<std::uint64_t>(limit));
    }

private:
    std::uint64_t m_state = 12345;
};

class ScenForceAreaIndexTest : public ::testing::Test
{
protected:
    ScenRealForce* AddUnit(const Point& location, std::int32_t frontage, std::int32_t depth,
                           std::int32_t status = kScenForceOnMap)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetStatus(status);
        unit->SetLocation(location);
        unit->SetFrontage(frontage);
        unit->SetDepth(depth);
        return unit;
    }

    // The plain walk: every unit of the database in object ID order.
    std::vector<std::pair<ScenRealForce*, Rect>> Walk(const Rect& rect)
    {
        std::vector<std::pair<ScenRealForce*, Rect>> found;
        for (CPodObjectIterator<ScenRealForce> it(fixture.database.get()); !it.AtEnd(); it.Next()) {
            ScenRealForce* force = it.Current();
            if (force == nullptr || !force->IsOnMap())
                continue;
            const Rect footprint = ScenScenario::GetForceFootprint(force);
            if (footprint.Intersects(rect))
                found.emplace_back(force, footprint);
        }
        return found;
    }

    std::vector<std::pair<ScenRealForce*, Rect>> Query(const Rect& rect)
    {
        std::vector<ScenForceInArea> records;
        fixture.scenario->CollectForcesInRect(rect, records);
        std::vector<std::pair<ScenRealForce*, Rect>> found;
        for (const ScenForceInArea& record : records)
            found.emplace_back(record.unit.Get(), record.footprint);
        return found;
    }

    // Every rectangle of a coarse sweep of the ground and a few odd ones
    // answered alike; the label names the step in a failure.
    void ExpectSameAsTheWalk(const std::string& label)
    {
        std::vector<Rect> rects = {Rect(-5000, -5000, 60000, 60000), Rect(0, 0, 1, 1),
                                   Rect(20000, 20000, 20000, 20000), Rect(-90000, -90000, -80000, -80000),
                                   Rect(100000, 100000, 130000, 130000)};
        for (std::int32_t y = -2000; y < 50000; y += 3700)
            for (std::int32_t x = -2000; x < 50000; x += 4100)
                rects.emplace_back(x, y, x + 1500 + (x + y) % 2500, y + 900 + x % 1800);
        for (const Rect& rect : rects) {
            const auto expected = Walk(rect);
            EXPECT_EQ(Query(rect), expected)
                << label << ": rectangle (" << rect.GetLeft() << ", " << rect.GetTop() << ") to ("
                << rect.GetRight() << ", " << rect.GetBottom() << ")";
        }
    }

    ScenTestScenario fixture;
    AreaTestNumbers numbers;
};

TEST_F(ScenForceAreaIndexTest, AnswersAsTheWalkOfEveryUnitThroughEveryKindOfChange)
{
    std::vector<ScenRealForce*> units;
    for (int i = 0; i < 120; ++i)
        units.push_back(AddUnit({numbers.Below(45000), numbers.Below(45000)}, 50 + numbers.Below(3000),
                                50 + numbers.Below(1500), i % 9 == 0 ? kScenForceReinforcement : kScenForceOnMap));
    ExpectSameAsTheWalk("as set out");

    struct Step
    {
        const char* name;
        void (*change)(ScenRealForce& unit, AreaTestNumbers& numbers);
    } const steps[] = {
        {"a short move", [](ScenRealForce& u, AreaTestNumbers& n) {
             u.SetLocation({u.GetLocation().x + n.Below(800) - 400, u.GetLocation().y + n.Below(800) - 400});
         }},
        {"a move across the ground", [](ScenRealForce& u, AreaTestNumbers& n) {
             u.SetLocation({n.Below(45000), n.Below(45000)});
         }},
        {"a turn", [](ScenRealForce& u, AreaTestNumbers& n) { u.SetFacing(CPodFloat(n.Below(7))); }},
        {"a wider front", [](ScenRealForce& u, AreaTestNumbers& n) { u.SetFrontage(100 + n.Below(6000)); }},
        {"a deeper column", [](ScenRealForce& u, AreaTestNumbers& n) { u.SetDepth(100 + n.Below(9000)); }},
        {"leaving and entering the map", [](ScenRealForce& u, AreaTestNumbers& n) {
             u.SetStatus(n.Below(3) == 0 ? kScenForceDestroyed : kScenForceOnMap);
         }},
        {"a walk off the laid-out ground", [](ScenRealForce& u, AreaTestNumbers& n) {
             u.SetLocation({-85000 + n.Below(1000), 115000 + n.Below(1000)});
         }},
    };
    for (const Step& step : steps) {
        // A part of the units changes between two questions, as in a tick.
        for (ScenRealForce* unit : units)
            if (numbers.Below(4) == 0)
                step.change(*unit, numbers);
        ExpectSameAsTheWalk(step.name);
    }
}

TEST_F(ScenForceAreaIndexTest, UnitsMadeOrDeletedAfterTheFirstQuestionAreSeen)
{
    ScenRealForce* first = AddUnit({1000, 1000}, 200, 100);
    const Rect area(0, 0, 30000, 30000);
    ASSERT_EQ(Query(area), Walk(area));

    // Made after the index was laid out, and far outside its ground.
    ScenRealForce* late = AddUnit({25000, 25000}, 200, 100);
    EXPECT_EQ(Query(area), (std::vector<std::pair<ScenRealForce*, Rect>>{
                               {first, ScenScenario::GetForceFootprint(first)},
                               {late, ScenScenario::GetForceFootprint(late)}}));

    fixture.database->DeleteObject(first);
    EXPECT_EQ(Query(area), (std::vector<std::pair<ScenRealForce*, Rect>>{
                               {late, ScenScenario::GetForceFootprint(late)}}));
}

TEST_F(ScenForceAreaIndexTest, AUnitChangedWhereTheIndexCannotFollowItIsFoundAfterTheWordOfIt)
{
    // An index of its own, which the unit's setters do not tell (they tell
    // the scenario's): as for a unit read from a file.
    ScenForceAreaIndex index;
    ScenRealForce* unit = AddUnit({1000, 1000}, 200, 100);
    const Rect far(40000, 40000, 41000, 41000);
    ASSERT_TRUE(index.CollectInRect(fixture.database.get(), far).empty());
    unit->SetLocation({40500, 40500});
    ScenForceAreaIndex::NoteUntrackedChange();
    EXPECT_EQ(index.CollectInRect(fixture.database.get(), far), std::vector<ScenRealForce*>{unit});
}

TEST_F(ScenForceAreaIndexTest, AQuestionWithoutADatabaseFindsNothing)
{
    ScenForceAreaIndex index;
    EXPECT_TRUE(index.CollectInRect(nullptr, Rect(0, 0, 100, 100)).empty());
}
} // namespace
