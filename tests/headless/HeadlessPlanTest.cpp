#include "headless/HeadlessPlan.h"

#include "content/ContentError.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const std::filesystem::path kHeadlessPlanSampleSource = TARVEX_SAMPLE_SOURCE;

TEST(HeadlessPlanTest, TheSamplePlanOrdersUnitsByNameWithTaskTypesAndWaypoints)
{
    const HeadlessPlan plan = HeadlessPlan::Load(kHeadlessPlanSampleSource / "plan.json");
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
    const HeadlessPlan plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "A", "task": "Defend", "waypoints": [[1, 2]]},
                       {"unit": "B", "task": "Construct Bridge", "waypoints": [[3, 4], [5, 6]]}]})",
        "plan.json");
    ASSERT_EQ(plan.GetOrders().size(), 2u);
    EXPECT_EQ(plan.GetOrders()[0].taskType, TaskType::kDefend);
    EXPECT_EQ(plan.GetOrders()[0].waypoints.front(), (FPPoint<std::int32_t>{1, 2}));
    EXPECT_EQ(plan.GetOrders()[1].taskType, TaskType::kConstructBridge);
    EXPECT_EQ(plan.GetOrders()[1].field, "orders[1]");
}

TEST(HeadlessPlanTest, ABadPlanIsRefusedNamingTheField)
{
    struct Case
    {
        const char* text;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            HeadlessPlan::Parse(c.text, "plan.json");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(HeadlessPlanTest, AMissingPlanFileIsRefused)
{
    EXPECT_THROW(HeadlessPlan::Load(kHeadlessPlanSampleSource / "no-such-plan.json"), ContentError);
}
} // namespace
