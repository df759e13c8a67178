/*
 * Pins the stored codes of the task enumerations to the names, range checks and properties the
 * game gives them. Many expectations use bare numbers, so a code that is inserted or moved fails
 * here even though code using the constants still compiles. The tests share no state and may run
 * in any order.
 */
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace
{

TEST(TaskEnumerationsTest, ANewTaskShowsItsDefaults)
{
    // Task type names come back as C strings, so the text is compared; EXPECT_EQ on two char
    // pointers would compare addresses. The other names are string views.
    EXPECT_STREQ(GetTaskTypeName(TaskType::kDefault), "Blank");
    EXPECT_EQ(GetTaskStatusName(TaskStatus::kDefault), "Future");
    EXPECT_EQ(GetPlanTaskTypeName(PlanTaskType::kDefault), "Unspecified");
    EXPECT_EQ(GetRouteTypeName(RouteType::kDefault), "Unspecified");
    EXPECT_EQ(GetTaskMoveRateName(TaskMoveRate::kDefault), "Normal");
    EXPECT_EQ(GetRateOfFireName(RateOfFire::kDefault), "Normal");
    EXPECT_EQ(GetTaskRestLevelName(TaskRestLevel::kDefault), "Normal Rest");
    EXPECT_EQ(GetTaskPriorityLevelName(TaskPriorityLevel::kDefault), "Medium");
    EXPECT_EQ(GetTaskPriorityLevelValue(TaskPriorityLevel::kDefault), CPodFloat(1.0));
}

TEST(TaskEnumerationsTest, NamesAtTheEndsOfEachTable)
{
    struct Case
    {
        std::string_view (*name)(std::int32_t);
        std::int32_t last;
        std::string_view first, lastName;
    };
    // Task classes end at kNamedCount because kUnclassified is a valid class without a name.
    // GetTaskTypeName does not fit the function pointer's type and is checked after the loop.
    const Case cases[] = {
        {GetTaskStatusName, TaskStatus::kCount - 1, "Completed", "Abandoned"},
        {GetPlanTaskTypeName, PlanTaskType::kCount - 1, "Firebase", "Independent Defend at FUP"},
        {GetAbandonReasonName, AbandonReason::kCount - 1, "not abandoned", "move stalled"},
        {GetRouteTypeName, RouteType::kCount - 1, "Quickest", "Unspecified"},
        {GetTaskClassName, TaskClass::kNamedCount - 1, "Plan Task", "blank"},
        {GetTaskMoveRateName, TaskMoveRate::kCount - 1, "Max", "Normal"},
        {GetRateOfFireName, RateOfFire::kCount - 1, "Slow", "Rapid"},
        {GetTaskRestLevelName, TaskRestLevel::kCount - 1, "No Rest", "Max Rest"},
        {GetTaskPriorityLevelName, TaskPriorityLevel::kCount - 1, "Max", "Minimum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.name(0), c.first);
        EXPECT_EQ(c.name(c.last), c.lastName);
        for (std::int32_t code = 0; code <= c.last; ++code)
            EXPECT_FALSE(c.name(code).empty()) << code;
        // Codes from a file or an order are never used to read past a table.
        for (std::int32_t code : {-1, c.last + 1, 255, INT32_MIN})
            EXPECT_TRUE(c.name(code).empty()) << code;
    }
    // The trailing blank belongs to the expected name; trimming the table entry fails here.
    EXPECT_EQ(GetPlanTaskTypeName(32), "Reachable Defend ");
    EXPECT_EQ(GetAbandonReasonName(19), "another forming up point or attack is in the way");
    EXPECT_STREQ(GetTaskTypeName(TaskType::kCrossRiverAssault), "Cross River Assault");
    // One past the last type gives an empty string, not a null pointer, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ(GetTaskTypeName(27), "");
}

TEST(TaskEnumerationsTest, RangeChecksForStoredCodes)
{
    EXPECT_TRUE(IsValidTaskType(26));
    EXPECT_FALSE(IsValidTaskType(27));
    EXPECT_FALSE(IsValidTaskType(-1));
    // Being valid and having a name are separate questions: this class passes the range check, yet
    // its name is empty.
    EXPECT_TRUE(IsValidTaskClass(TaskClass::kUnclassified));
    EXPECT_TRUE(GetTaskClassName(TaskClass::kUnclassified).empty());
    EXPECT_FALSE(IsValidTaskClass(8));
    EXPECT_TRUE(IsValidAbandonReason(43));
    EXPECT_FALSE(IsValidAbandonReason(44));
    EXPECT_FALSE(IsValidPlanTaskType(37));
    EXPECT_FALSE(IsValidRouteType(6));
    EXPECT_FALSE(IsValidTaskStatus(4));
    EXPECT_FALSE(IsValidTaskMoveRate(2));
    EXPECT_FALSE(IsValidRateOfFire(3));
    EXPECT_FALSE(IsValidTaskRestLevel(4));
}

TEST(TaskEnumerationsTest, TypeAndRouteTypeProperties)
{
    // The last two codes, -3 and 27, are no task types at all and must be answered with false as
    // well.
    for (std::int32_t type : {1, 18, 20, 21, 23, 24, 26, -3, 27})
        EXPECT_FALSE(HasTaskDoctrine(type)) << type;
    for (std::int32_t type : {0, 2, 13, 19, 22, 25})
        EXPECT_TRUE(HasTaskDoctrine(type)) << type;
    EXPECT_TRUE(IsFireTaskType(TaskType::kBombard));
    EXPECT_TRUE(IsFireTaskType(TaskType::kFire));
    EXPECT_FALSE(IsFireTaskType(TaskType::kAttack));
    EXPECT_TRUE(IsCoveredRouteType(RouteType::kCovered));
    EXPECT_TRUE(IsCoveredRouteType(RouteType::kSafest));
    EXPECT_FALSE(IsCoveredRouteType(RouteType::kShortest));
    // The order counts too, as the arrays are compared element by element.
    EXPECT_EQ(TaskType::kObjectiveEditorTypes, (std::array<std::int32_t, 5>{13, 4, 5, 25, 16}));
}

TEST(TaskEnumerationsTest, ShownPriorityIsTheNearestLevel)
{
    struct Case
    {
        double priority;
        std::int32_t level;
    };
    // The cases fit level values of 5, 2.5, 1, 0.5 and 0.25. So 0.7 is 0.2 from 0.5 but 0.3 from 1
    // and gives level 3, while 0.75 is a tie and gives 2. Values beyond either end, such as 10 or
    // -4, take the end level.
    const Case cases[] = {{5.0, 0}, {10.0, 0}, {2.5, 1}, {1.0, 2}, {0.75, 2}, {0.7, 3},
                          {0.5, 3}, {0.25, 4}, {0.0, 4}, {-4.0, 4}, {3.75, 0},
                          // Halfway between two levels: the lower level number.
                          {1.75, 1}, {0.375, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        EXPECT_EQ(FindTaskPriorityLevel(CPodFloat(c.priority)), c.level);
    }
}

TEST(TaskEnumerationsTest, ThresholdScalesAndDefaults)
{
    // Raw values are compared because a slightly changed default could still show the same label.
    EXPECT_EQ(GetDefaultTaskAggro().GetRaw(), 2048);
    EXPECT_EQ(GetDefaultTaskLosses().GetRaw(), 2048);
    EXPECT_EQ(GetDefaultTaskSupplyThreshold().GetRaw(), 4096);
    EXPECT_EQ(GetTaskAggroScale().GetLabel(CPodFloat(0.9)), "Fanatic");
    EXPECT_EQ(GetTaskAggroScale().GetLabel(CPodFloat(0.1)), "Wimp");
    EXPECT_EQ(GetTaskAggroScale().GetLabel(GetDefaultTaskAggro()), "Aggressive");
    // Each scale has its own range: 0.75 already reads as the maximum for losses, while fuel is
    // asked for 2.0 and 0.5 is the minimum for basics.
    EXPECT_EQ(GetTaskLossesScale().GetLabel(CPodFloat(0.75)), "Max");
    EXPECT_EQ(GetTaskFuelScale().GetLabel(CPodFloat(2.0)), "Max");
    EXPECT_EQ(GetTaskBasicsScale().GetLabel(CPodFloat(0.5)), "Minimum");
    EXPECT_EQ(GetTaskAmmoScale().GetLabel(GetDefaultTaskSupplyThreshold()), "Normal");
}

} // namespace
