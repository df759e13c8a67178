#include "headless/HeadlessReport.h"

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
        const std::string line = text.substr(at, text.find('\n', at) + 1 - at);
        EXPECT_NE(line.find(std::string(" ") + c.line), std::string::npos) << line;
    }
}
} // namespace
