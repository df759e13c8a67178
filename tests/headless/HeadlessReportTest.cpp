/*
 * Checks the wording of a game's text summary without playing a game. Each test fills a
 * HeadlessGame::Summary by hand, passes it to HeadlessReport::FormatSummary and looks in the
 * returned text for the lines it expects. The tests share no state and match pieces of the text,
 * so other lines may change freely, while the wording, punctuation and line ends of the matched
 * ones are pinned.
 */
#include "headless/HeadlessReport.h"

#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(HeadlessReportTest, TheGameTimeLineSaysWhyARunStoppedShortOfItsTarget)
{
    FPDateTime startTime;
    ASSERT_TRUE(startTime.SetFromText("17 Sep 1944 06:00"));
    const std::uint32_t start = startTime.GetMinutes();
    struct Case
    {
        const char* name;
        bool gameOver;
        // This and the next two count minutes from the start at 06:00. An end of 2281 is 38 hours
        // and 1 minute on, so 18 Sep 20:01, and a target of 2880 is two whole days, 19 Sep 06:00.
        // When a finished game falls short, scenarioEnd decides the reason: 2281 has passed 2280,
        // but 300 is far from 2000.
        std::uint32_t end;
        std::uint32_t target;
        std::uint32_t scenarioEnd;
        const char* line;
    } const cases[] = {
        {"the target reached", false, 600, 600, 2000, "reached\n"},
        {"the scenario's end", true, 2281, 2880, 2280,
         "18 Sep 1944 20:01 reached, not 19 Sep 1944 06:00: the scenario ends at 18 Sep 1944 20:00\n"},
        {"a game decided early", true, 300, 600, 2000, "17 Sep 1944 11:00 reached, not 17 Sep 1944 16:00: the game was over\n"},
        // The scenario's end reached after the target was met is no surprise.
        {"over at the target", true, 600, 600, 600, "reached\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame::Summary summary;
        summary.live.ran = true;
        summary.live.gameOver = c.gameOver;
        summary.live.startMinutes = start;
        summary.live.endMinutes = start + c.end;
        summary.live.targetMinutes = start + c.target;
        summary.live.scenarioEndMinutes = start + c.scenarioEnd;
        const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
        const std::size_t at = text.find("Game time:");
        ASSERT_NE(at, std::string::npos) << text;
        // Keeps the line's own newline, which the expected texts end with. Without one, npos + 1
        // wraps to 0 and the count becomes huge, so substr takes the rest of the text.
        const std::string line = text.substr(at, text.find('\n', at) + 1 - at);
        // The newline in the plain "reached" cases matters: a line going on with ", not ..." would
        // otherwise match them too.
        EXPECT_NE(line.find(std::string(" ") + c.line), std::string::npos) << line;
    }
}
// How the computer side was commanded: by its headquarters from the
// scenario's tasks, with a plan file's orders beside them, or in standing
// missions alone; no line for a game without a computer side.
TEST(HeadlessReportTest, TheComputerOrdersLineSaysHowTheComputerSideWasCommanded)
{
    struct Case
    {
        const char* name;
        // Takes in the plan file's orders. -1 means no computer side, whereas 0 is a side without
        // tasks, which still gets its line.
        std::int32_t sideTasks;
        // Taken off the side's tasks to leave the scenario's own: 15 less 12 gives the 3 in the
        // expected line.
        std::int32_t planOrders;
        const char* line;
    } const cases[] = {
        {"the scenario's tasks", 3, 0,
         "Computer orders:  by its headquarters (Varn Regiment HQ), planning the scenario's 3 tasks of the side\n"},
        {"one task", 1, 0,
         "Computer orders:  by its headquarters (Varn Regiment HQ), planning the scenario's 1 task of the side\n"},
        {"a plan file beside them", 15, 12,
         "Computer orders:  by its headquarters (Varn Regiment HQ), 12 orders of computer-plan.json given to it as "
         "tasks of the side, beside the scenario's 3\n"},
        {"no tasks at all", 0, 0,
         "Computer orders:  by its headquarters (Varn Regiment HQ), in standing missions only: the scenario gives "
         "the side no tasks\n"},
        {"no computer side", -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame::Summary summary;
        summary.computerSideTasks = c.sideTasks;
        summary.computerOrders = c.planOrders;
        summary.computerTopHq = "Varn Regiment HQ";
        // Only the file name may appear in the line, not the folders before it.
        summary.computerPlanFile = "/some/folder/computer-plan.json";
        const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
        // Searching for an empty text always succeeds, so a case expecting no line has to check
        // that the label itself is absent.
        if (*c.line == '\0')
            EXPECT_EQ(text.find("Computer orders:"), std::string::npos) << text;
        else
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
}

// One line per side of what its headquarters planned, in the words and
// counts the watch kept; a count of one is said in the singular.
TEST(HeadlessReportTest, EachSidesPlansLineCountsWhatItsHeadquartersPlanned)
{
    HeadlessGame::Summary summary;
    summary.live.ran = true;
    HeadlessGame::SideStanding computer;
    computer.name = "Central Powers";
    computer.plans.headquarters = 3;
    // These add up to the 7 missions of the expected line, which lists Attack first although it is
    // entered last here.
    computer.plans.missionsByType = {{TaskType::kHold, 2}, {TaskType::kDefend, 3}, {TaskType::kWithdraw, 1},
                                     {TaskType::kAttack, 1}};
    computer.plans.ordersPassed = 24;
    // The total over all orders, not the mean: 749 minutes over 24 orders is a little above 31,
    // and the report gives whole minutes.
    computer.plans.orderDelayMinutes = 24 * 31 + 5;
    computer.plans.replans = 5;
    computer.plans.counterAttacks = 1;
    computer.plans.withdrawals = 1;
    computer.plans.missionsAbandoned = 2;
    HeadlessGame::SideStanding human;
    human.name = "Western Allies";
    human.plans.headquarters = 1;
    human.plans.missionsByType = {{TaskType::kAttack, 1}};
    summary.live.sides = {human, computer};
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Plans Central Powers: 3 HQs planned 7 missions (Attack 1, Hold 2, Defend 3, Withdraw 1), 24 "
                        "orders passed down (mean delay 31 min), 5 replans, 1 counter-attack, 1 withdrawal, 2 "
                        "missions abandoned\n"),
              std::string::npos)
        << text;
    // With no orders passed there is no mean to work out, so the delay is left out entirely. The
    // counts not set above are expected as zeros, in the plural.
    EXPECT_NE(text.find("Plans Western Allies: 1 HQ planned 1 mission (Attack 1), 0 orders passed down, 0 replans, 0 "
                        "counter-attacks, 0 withdrawals, 0 missions abandoned\n"),
              std::string::npos)
        << text;
}
} // namespace
