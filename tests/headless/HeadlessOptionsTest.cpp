#include "headless/HeadlessOptions.h"

#include "app/GameCommandLineOptionProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class HeadlessOptionsTest : public ::testing::Test
{
protected:
    // The game's options set program-wide values: each case starts afresh.
    void SetUp() override
    {
        GameCommandLineOptionProcessor::SetProfiledEventID(-1);
        GameCommandLineOptionProcessor::SetCommandLineResolution({});
    }
    void TearDown() override { SetUp(); }
};

TEST_F(HeadlessOptionsTest, GoodCommandLines)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::function<void(const HeadlessOptions&)> check;
    } const cases[] = {
        {{},
         [](const HeadlessOptions& o) {
             EXPECT_FALSE(o.minutes);
             EXPECT_FALSE(o.until);
             EXPECT_TRUE(o.scenario.empty());
             EXPECT_EQ(o.seed, HeadlessOptions::kDefaultSeed);
             EXPECT_EQ(o.port, GameCommandLineOptionProcessor::kDefaultPort);
         }},
        {{"--minutes", "30"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.minutes, 30); }},
        {{"--minutes=86400"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.minutes, HeadlessOptions::kMaxMinutes); }},
        {{"--until", "17 Sep 1944 10:00"},
         [](const HeadlessOptions& o) {
             ASSERT_TRUE(o.until);
             EXPECT_EQ(o.until->GetDateTimeText(), "17 Sep 1944 10:00");
         }},
        {{"--seed", "-7", "--scenario", "my game.tvs"},
         [](const HeadlessOptions& o) {
             EXPECT_EQ(o.seed, -7);
             EXPECT_EQ(o.scenario, "my game.tvs");
         }},
        {{"--record=/tmp/run.tvr"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.recordPath, "/tmp/run.tvr"); }},
        {{"--plan", "orders.json"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.planPath, "orders.json"); }},
        {{"--plan", "a.json", "--computer-plan=b.json"},
         [](const HeadlessOptions& o) {
             EXPECT_EQ(o.planPath, "a.json");
             EXPECT_EQ(o.computerPlanPath, "b.json");
         }},
        {{"--terms", "final.txt"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.termsPath, "final.txt"); }},
        {{"--replay", "run.tvr", "--minutes", "5"},
         [](const HeadlessOptions& o) {
             EXPECT_EQ(o.replayPath, "run.tvr");
             EXPECT_EQ(o.minutes, 5);
         }},
        {{"-port", "2000", "/profileeventid", "42"},
         [](const HeadlessOptions& o) {
             EXPECT_EQ(o.port, 2000);
             EXPECT_EQ(o.profileEventID, 42);
         }},
        {{"/port", "abc"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.port, 0); }},
        {{"/resolution", "1366x768"},
         [](const HeadlessOptions&) {
             EXPECT_EQ(GameCommandLineOptionProcessor::GetCommandLineResolution().height, 768);
         }},
        {{"-resolution", "debug"},
         [](const HeadlessOptions&) {
             EXPECT_EQ(GameCommandLineOptionProcessor::GetCommandLineResolution().width, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        SetUp();
        HeadlessOptions options;
        ASSERT_EQ(options.Parse(c.arguments), HeadlessOptions::Outcome::Run) << options.GetError();
        c.check(options);
    }
}

TEST_F(HeadlessOptionsTest, HelpWinsWhereverItStands)
{
    HeadlessOptions options;
    EXPECT_EQ(options.Parse({"--minutes", "5", "--help", "--bogus"}), HeadlessOptions::Outcome::Help);
    EXPECT_NE(HeadlessOptions::GetUsage("tarvex-headless").find("--minutes N"), std::string::npos);
}

TEST_F(HeadlessOptionsTest, HelpSaysHowLargeAPlanAndAScenarioMayBe)
{
    const std::string usage = HeadlessOptions::GetUsage("tarvex-headless");
    for (const char* limit : {"at most 1200 orders of at most 100 waypoints", "at most 1200 units",
                              "8 levels deep", "at most 20 objectives"})
        EXPECT_NE(usage.find(limit), std::string::npos) << limit << " in\n" << usage;
}

TEST_F(HeadlessOptionsTest, BadCommandLinesSayWhy)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* message;
    } const cases[] = {
        {{"--minutes"}, "option --minutes needs a value"},
        {{"--minutes="}, "option --minutes needs a value"},
        {{"--minutes", "0"}, "--minutes takes a whole number of game minutes from 1 to 86400, not \"0\""},
        {{"--minutes", "86401"}, "not \"86401\""},
        {{"--minutes", "12abc"}, "not \"12abc\""},
        {{"--minutes", "10", "--until", "17 Sep 1944 10:00"}, "give either --minutes or --until, not both"},
        {{"--until", "yesterday"}, "--until takes a game date and time"},
        {{"--seed", "99999999999"}, "--seed takes a whole number, not \"99999999999\""},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--replay", "a.tvr", "--record", "b.tvr"}, "drop --record"},
        {{"--replay", "a.tvr", "--scenario", "s.tvs"}, "drop --scenario"},
        {{"--replay", "a.tvr", "--plan", "p.json"}, "drop --plan"},
        {{"--replay", "a.tvr", "--computer-plan", "c.json"}, "drop --computer-plan"},
        {{"--computer-plan"}, "option --computer-plan needs a value"},
        {{"/server"}, "/server and /connect need the windowed game"},
        {{"-connect", "example.org"}, "/server and /connect need the windowed game"},
        {{"/SERVER"}, "bad command line parameter: /SERVER"},
        {{"/port"}, "bad command line parameter: /port"},
        {{"game.tvs"}, "bad command line parameter: game.tvs"},
        {{"/resolution", "1024X768"}, "Unable to recognise 1024X768 as the name of a screen resolution."},
        {{"/resolution", "1280x720"}, "Resolution 1280x720 is too low for Tarvex 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        SetUp();
        HeadlessOptions options;
        EXPECT_EQ(options.Parse(c.arguments), HeadlessOptions::Outcome::Error);
        EXPECT_NE(options.GetError().find(c.message), std::string::npos) << options.GetError();
    }
}
} // namespace
