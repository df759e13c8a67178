/*
 * Checks how plan JSON becomes a HeadlessPlan. Text handed to Parse and files read by Load from
 * the sample folder must either give orders, strikes and a side, or throw a ContentError whose
 * message leads to the field at fault. Accepted plans are checked through the getters, refused
 * ones through a table of texts and message parts. The tests share nothing but the constant folder
 * path, so they can run in any order.
 */
#include "headless/HeadlessPlan.h"

#include "content/ContentError.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The macro must expand to something a path can be built from. The tests append plan file names to
// it, so those files have to stay directly in this folder.
const std::filesystem::path kHeadlessPlanSampleSource = TARVEX_SAMPLE_SOURCE;

// Ties the contents of plan.json to these expectations: giving it an order with another task, or
// one aimed at a target and so without waypoints, fails here even if it is read correctly.
TEST(HeadlessPlanTest, TheSamplePlanOrdersUnitsByNameWithTaskTypesAndWaypoints)
{
    const HeadlessPlan plan = HeadlessPlan::Load(kHeadlessPlanSampleSource / "plan.json");
    // Without this an empty plan would pass, as the loop below would check nothing.
    ASSERT_FALSE(plan.GetOrders().empty());
    for (const HeadlessPlan::Order& order : plan.GetOrders()) {
        SCOPED_TRACE(order.unit);
        EXPECT_FALSE(order.unit.empty());
        EXPECT_EQ(order.taskType, TaskType::kMove);
        EXPECT_GE(order.waypoints.size(), 2u);
    }
}

TEST(HeadlessPlanTest, TaskTypesAreReadByName)
{
    // The second argument is the name that refusals begin with, as the table of bad plans shows;
    // the text itself comes from the first.
    const HeadlessPlan plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "A", "task": "Defend", "waypoints": [[1, 2]]},
                       {"unit": "B", "task": "Construct Bridge", "waypoints": [[3, 4], [5, 6]]}]})",
        "plan.json");
    // Must be an ASSERT: with fewer orders the indexing below would run past the end of the list.
    ASSERT_EQ(plan.GetOrders().size(), 2u);
    EXPECT_EQ(plan.GetOrders()[0].taskType, TaskType::kDefend);
    // The parentheses around the point are needed, since the preprocessor would otherwise split
    // the macro's arguments at the comma inside the braces.
    EXPECT_EQ(plan.GetOrders()[0].waypoints.front(), (FPPoint<std::int32_t>{1, 2}));
    EXPECT_EQ(plan.GetOrders()[1].taskType, TaskType::kConstructBridge);
    // The field is the order's place in the JSON counted from zero, in the same form the refusal
    // messages use, so the second order is orders[1].
    EXPECT_EQ(plan.GetOrders()[1].field, "orders[1]");
}

TEST(HeadlessPlanTest, ABadPlanIsRefusedNamingTheField)
{
    // One row per refusal. The first text lacks its closing brace, so no field can be named and
    // just the file name is expected. 4294967356 is 2^32 + 60: cut to 32 bits it would become 60,
    // which lies inside 0..10080, so the range has to be checked on the wider number.
    struct Case
    {
        const char* text;
        // A part that the error's text must contain, not the whole of it; rows that stop at the
        // field leave the wording after it free.
        const char* message;
    } const cases[] = {
        {R"({"orders": [{"unit": "A", "task": "Move", "waypoints": [[1, 2]]}])", "plan.json"},
        {R"({"orders": []})", "plan.json: orders"},
        {R"({"order": []})", "plan.json: order"},
        {R"({"orders": [{"task": "Move", "waypoints": [[1, 2]]}]})", "plan.json: orders[0].unit"},
        {R"({"orders": [{"unit": 7, "task": "Move", "waypoints": [[1, 2]]}]})", "plan.json: orders[0].unit"},
        {R"({"orders": [{"unit": "A", "task": "Fly", "waypoints": [[1, 2]]}]})",
         "plan.json: orders[0].task: \"Fly\" is no task type"},
        {R"({"orders": [{"unit": "A", "task": "Dummy", "waypoints": [[1, 2]]}]})",
         "plan.json: orders[0].task: \"Dummy\" is no task type"},
        {R"({"orders": [{"unit": "A", "task": "Move", "waypoints": []}]})", "plan.json: orders[0].waypoints"},
        {R"({"orders": [{"unit": "A", "task": "Move", "waypoints": [[-1, 2]]}]})", "plan.json: orders[0].waypoints"},
        {R"({"orders": [{"unit": "A", "task": "Move", "waypoints": [[1]]}]})", "plan.json: orders[0].waypoints"},
        {R"({"orders": [{"unit": "A", "task": "Move", "waypoints": [[1, 2]], "speed": 3}]})",
         "plan.json: orders[0].speed"},
        // An order aims at a target or follows waypoints, never both or neither.
        {R"({"orders": [{"unit": "A", "task": "Bombard", "waypoints": [[1, 2]], "target": "B"}]})",
         "plan.json: orders[0].waypoints: give either"},
        {R"({"orders": [{"unit": "A", "task": "Bombard"}]})", "plan.json: orders[0].waypoints: give either"},
        {R"({"orders": [{"unit": "A", "task": "Bombard", "target": ""}]})", "plan.json: orders[0].target: must not be empty"},
        {R"({"orders": [{"unit": "A", "task": "Bombard", "target": 4}]})", "plan.json: orders[0].target"},
        // Strikes name a target and nothing else; a plan asks for something.
        {R"({"strikes": []})", "plan.json: strikes"},
        {R"({"orders": [], "strikes": []})", "plan.json: strikes"},
        {R"({"strikes": [{}]})", "plan.json: strikes[0].target"},
        {R"({"strikes": [{"target": ""}]})", "plan.json: strikes[0].target: must not be empty"},
        {R"({"strikes": [{"target": "B", "aircraft": 3}]})", "plan.json: strikes[0].aircraft"},
        {R"({"strikes": [{"target": "B"}], "orders": [{"unit": "A"}]})", "plan.json: orders[0].task"},
        {R"({"strikes": {"target": "B"}})", "plan.json: strikes"},
        // A strike's minutes are whole, from the start, at most a week, and
        // never go back from the strike before it (they go in order).
        {R"({"strikes": [{"target": "B", "after": -1}]})", "plan.json: strikes[0].after: -1 is outside 0..10080"},
        {R"({"strikes": [{"target": "B", "after": 10081}]})", "plan.json: strikes[0].after: 10081 is outside"},
        {R"({"strikes": [{"target": "B", "after": 4294967356}]})", "plan.json: strikes[0].after"},
        {R"({"strikes": [{"target": "B", "after": "60"}]})", "plan.json: strikes[0].after: must be a whole number"},
        {R"({"strikes": [{"target": "B", "after": 1.5}]})", "plan.json: strikes[0].after: must be a whole number"},
        {R"({"strikes": [{"target": "B", "after": null}]})", "plan.json: strikes[0].after"},
        {R"({"strikes": [{"target": "A", "after": 60}, {"target": "B", "after": 90}, {"target": "C", "after": 30}]})",
         "plan.json: strikes[2].after: 30 is sooner than the 90 of strikes[1]"},
        {R"({"strikes": [{"target": "A", "after": 60}, {"target": "B"}]})",
         "plan.json: strikes[1].after: 0 is sooner than the 60 of strikes[0]"},
        // A plan names its side, the human one unless it says otherwise; the
        // computer side's orders hold from the start and call no strikes.
        {R"({"side": "blue", "orders": [{"unit": "A", "task": "Defend", "waypoints": [[1, 2]]}]})",
         "plan.json: side: \"blue\" must be \"human\" or \"computer\""},
        {R"({"side": "computer", "strikes": [{"target": "B"}]})",
         "plan.json: strikes: the computer side calls no air strikes"},
        {R"({"side": "computer", "orders": [{"unit": "A", "task": "Defend", "after": 5, "waypoints": [[1, 2]]}]})",
         "plan.json: orders[0].after: the computer side's orders are carried out from the start"},
        {R"({"side": "computer", "orders": []})", "plan.json: orders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            HeadlessPlan::Parse(c.text, "plan.json");
            // Reached when Parse threw nothing. It records a failure without leaving the loop, so
            // the later rows are still tried; an exception of another type is not caught here and
            // ends the test.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(HeadlessPlanTest, OrdersMayAimAtAnEnemyUnitAndStrikesNameTheirTargets)
{
    const HeadlessPlan plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "A", "task": "Bombard", "target": "2 Grenadier Company"}],
            "strikes": [{"target": "1 Armour Company"}, {"target": "2 Armour Company"}]})",
        "plan.json");
    ASSERT_EQ(plan.GetOrders().size(), 1u);
    EXPECT_EQ(plan.GetOrders()[0].taskType, TaskType::kBombard);
    EXPECT_EQ(plan.GetOrders()[0].target, "2 Grenadier Company");
    // An order with a target has no waypoints, the counterpart of the refused plan that gives
    // both.
    EXPECT_TRUE(plan.GetOrders()[0].waypoints.empty());
    ASSERT_EQ(plan.GetStrikes().size(), 2u);
    EXPECT_EQ(plan.GetStrikes()[1].target, "2 Armour Company");
    EXPECT_EQ(plan.GetStrikes()[1].field, "strikes[1]");
    // Strikes alone are a plan.
    EXPECT_EQ(HeadlessPlan::Parse(R"({"strikes": [{"target": "X"}]})", "plan.json").GetStrikes().size(), 1u);
}

TEST(HeadlessPlanTest, AStrikeWaitsTheMinutesItGivesAndOneWithoutWaitsNone)
{
    // Covers the edges that are accepted: a missing "after" counts as 0, equal minutes may follow
    // each other (75, 75), and 10080 is itself allowed, while the table above refuses 10081. As a
    // missing value is 0, it can't follow a strike with a later time.
    const HeadlessPlan plan = HeadlessPlan::Parse(
        R"({"strikes": [{"target": "A"}, {"target": "B", "after": 0}, {"target": "C", "after": 75},
                        {"target": "D", "after": 75}, {"target": "E", "after": 10080}]})",
        "plan.json");
    std::vector<std::int32_t> minutes;
    for (const HeadlessPlan::Strike& strike : plan.GetStrikes())
        minutes.push_back(strike.afterMinutes);
    // Comparing the whole list checks the number of strikes, their order and their minutes at
    // once.
    EXPECT_EQ(minutes, (std::vector<std::int32_t>{0, 0, 75, 75, 10080}));
    // The shipped plans' strikes give no minutes: they keep their meaning,
    // the first sortie from the start.
    for (const char* file : {"battle.json", "fire-plan.json"}) {
        SCOPED_TRACE(file);
        const HeadlessPlan shipped = HeadlessPlan::Load(kHeadlessPlanSampleSource / file);
        // Guards the loop below, which would pass unnoticed on a plan without strikes.
        ASSERT_FALSE(shipped.GetStrikes().empty());
        for (const HeadlessPlan::Strike& strike : shipped.GetStrikes())
            EXPECT_EQ(strike.afterMinutes, 0);
    }
}

TEST(HeadlessPlanTest, APlanIsTheHumanSidesUnlessItNamesTheComputerSide)
{
    EXPECT_EQ(HeadlessPlan::Load(kHeadlessPlanSampleSource / "battle.json").GetSide(), HeadlessPlan::Side::Human);
    const HeadlessPlan computer = HeadlessPlan::Load(kHeadlessPlanSampleSource / "computer-plan.json");
    EXPECT_EQ(computer.GetSide(), HeadlessPlan::Side::Computer);
    ASSERT_FALSE(computer.GetOrders().empty());
    for (const HeadlessPlan::Order& order : computer.GetOrders()) {
        SCOPED_TRACE(order.unit);
        // The sample computer plan may hold just these two tasks; a new kind of order in that file
        // needs this line widened.
        EXPECT_TRUE(order.taskType == TaskType::kDefend || order.taskType == TaskType::kHold);
        // Parse refuses a computer order that gives 5 minutes, so the value here is the start of
        // the game.
        EXPECT_EQ(order.afterMinutes, 0);
    }
    EXPECT_TRUE(computer.GetStrikes().empty());
}

TEST(HeadlessPlanTest, AMissingPlanFileIsRefused)
{
    // A file that isn't there gives the same exception type as bad text, so one handler can serve
    // both. The name must stay unused in the sample folder.
    EXPECT_THROW(HeadlessPlan::Load(kHeadlessPlanSampleSource / "no-such-plan.json"), ContentError);
}
} // namespace
