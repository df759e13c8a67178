/*
 * Drives HeadlessOptions::Parse with tables of argument lists and checks the outcome, the
 * filled-in fields or the error text. A good line must return Run, a bad one Error with a message
 * that names the cause, and a request for help returns Help. Some options end up in the static
 * values of GameCommandLineOptionProcessor instead of the options object, so state can carry over
 * from one parse to the next. The fixture's SetUp clears those values, and the two large table
 * loops call it again before each row. The password cases also write a real file in a temporary
 * folder, since Parse reads it.
 */
#include "headless/HeadlessOptions.h"

#include "app/GameCommandLineOptionProcessor.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        // Both values are static, so a new HeadlessOptions does not clear them. The resolution
        // rows read the static value back, and a 1366x768 left by one row could otherwise be seen
        // by the next.
        GameCommandLineOptionProcessor::SetProfiledEventID(-1);
        GameCommandLineOptionProcessor::SetCommandLineResolution({});
    }
    // Clearing again afterwards keeps the last row's values from reaching other tests in the same
    // process.
    void TearDown() override { SetUp(); }
};

TEST_F(HeadlessOptionsTest, GoodCommandLines)
{
    // Each row pairs an argument list with a callback, because the rows look at different fields.
    // A field the callback does not mention is not checked for that row.
    struct Case
    {
        std::vector<std::string> arguments;
        std::function<void(const HeadlessOptions&)> check;
    } const cases[] = {
        {{},
         [](const HeadlessOptions& o) {
             // With no arguments the parse still succeeds: neither end of the game is set, and the
             // seed and port fall back to their defaults.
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
             // The assertion guards the dereference on the next line. It leaves only this lambda,
             // so the loop over the rows goes on after a failure here.
             ASSERT_TRUE(o.until);
             EXPECT_EQ(o.until->GetDateTimeText(), "17 Sep 1944 10:00");
         }},
        {{"--seed", "-7", "--scenario", "my game.tvs"},
         [](const HeadlessOptions& o) {
             // A value may itself begin with a dash: -7 is taken as the seed, not as an option.
             // The scenario name keeps its space because it arrives as one argument.
             EXPECT_EQ(o.seed, -7);
             EXPECT_EQ(o.scenario, "my game.tvs");
         }},
        {{"--record=/tmp/run.tvr"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.recordPath, "/tmp/run.tvr"); }},
        {{"--plan", "orders.json"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.planPath, "orders.json"); }},
        {{"--plan", "a.json", "--computer-plan=b.json"},
         [](const HeadlessOptions& o) {
             // The two plans land in separate fields, and the "--option value" and
             // "--option=value" forms can be mixed on one line.
             EXPECT_EQ(o.planPath, "a.json");
             EXPECT_EQ(o.computerPlanPath, "b.json");
         }},
        {{"--terms", "final.txt"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.termsPath, "final.txt"); }},
        {{"--replay", "run.tvr", "--minutes", "5"},
         [](const HeadlessOptions& o) {
             // A replay may still be given a length, while --record, --scenario, --plan,
             // --computer-plan and --save beside --replay are refused in the table of bad lines.
             EXPECT_EQ(o.replayPath, "run.tvr");
             EXPECT_EQ(o.minutes, 5);
         }},
        {{"-port", "2000", "/profileeventid", "42"},
         [](const HeadlessOptions& o) {
             // The single dash and the slash both introduce the game's own options. These are more
             // lenient than the double-dash ones: in the next row "/port abc" parses and gives
             // port 0, where "--port 70000" is an error.
             EXPECT_EQ(o.port, 2000);
             EXPECT_EQ(o.profileEventID, 42);
         }},
        {{"/port", "abc"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.port, 0); }},
        {{"/resolution", "1366x768"},
         [](const HeadlessOptions&) {
             // The resolution is read from the static processor, which is why the callback leaves
             // its options argument unnamed.
             EXPECT_EQ(GameCommandLineOptionProcessor::GetCommandLineResolution().height, 768);
         }},
        {{"-resolution", "debug"},
         [](const HeadlessOptions&) {
             EXPECT_EQ(GameCommandLineOptionProcessor::GetCommandLineResolution().width, 0);
         }},
        {{"--host", "--name", "Anna"},
         [](const HeadlessOptions& o) {
             // A bare --host takes port 1944 and an empty listening address. It sets up a meeting
             // but not a two-player game, which needs --side as well.
             EXPECT_TRUE(o.meeting);
             EXPECT_TRUE(o.host);
             EXPECT_EQ(o.meetingPort, 1944);
             EXPECT_EQ(o.meetingAddress, "");
             EXPECT_EQ(o.playerName, "Anna");
         }},
        {{"--host", "--port", "0", "--listen", "127.0.0.1", "--name", "Jo Ann"},
         [](const HeadlessOptions& o) {
             // Port 0 is accepted for a host, whose range is 0 to 65535. A joiner's port starts at
             // 1, so "localhost:0" is an error.
             EXPECT_EQ(o.meetingPort, 0);
             EXPECT_EQ(o.meetingAddress, "127.0.0.1");
             EXPECT_EQ(o.playerName, "Jo Ann");
         }},
        {{"--host", "/port", "2001"}, [](const HeadlessOptions& o) { EXPECT_EQ(o.meetingPort, 2001); }},
        {{"--join", "localhost:4000", "--name=Ben"},
         [](const HeadlessOptions& o) {
             // The joined port is part of the --join value: "localhost:4000" is split at the colon
             // into a host and 4000. A separate --port beside --join is refused.
             EXPECT_TRUE(o.meeting);
             EXPECT_FALSE(o.host);
             EXPECT_EQ(o.meetingAddress, "localhost");
             EXPECT_EQ(o.meetingPort, 4000);
         }},
        {{"--join", "192.168.1.20"},
         [](const HeadlessOptions& o) {
             // Without a colon the whole value is the host and the port stays 1944. No --name is
             // given here, yet the player name must not come out empty.
             EXPECT_EQ(o.meetingAddress, "192.168.1.20");
             EXPECT_EQ(o.meetingPort, 1944);
             EXPECT_FALSE(o.playerName.empty());
         }},
        {{"--join", "[::1]:1950"},
         [](const HeadlessOptions& o) {
             // Brackets mark where an IPv6 address ends, so the colon after them introduces the
             // port. The brackets are not kept in the address.
             EXPECT_EQ(o.meetingAddress, "::1");
             EXPECT_EQ(o.meetingPort, 1950);
         }},
        {{"--join", "fe80::1"},
         [](const HeadlessOptions& o) {
             // An IPv6 address without brackets is taken whole. Splitting it at its last colon
             // would give the host "fe80:" and port 1.
             EXPECT_EQ(o.meetingAddress, "fe80::1");
             EXPECT_EQ(o.meetingPort, 1944);
         }},
        {{"--host", "--side", "Western Allies", "--scenario", "s.tvs", "--seed", "7", "--minutes", "240", "--plan",
          "p.json", "--later-plan", "l.json", "--later-at", "90"},
         [](const HeadlessOptions& o) {
             // Adding --side turns the meeting into a two-player game. That is what makes
             // --scenario and --minutes acceptable here, as both are errors with a bare --host.
             EXPECT_TRUE(o.twoPlayerGame);
             EXPECT_TRUE(o.host);
             EXPECT_EQ(o.sideName, "Western Allies");
             EXPECT_EQ(o.scenario, "s.tvs");
             EXPECT_EQ(o.seed, 7);
             EXPECT_EQ(o.minutes, 240);
             EXPECT_EQ(o.laterPlanPath, "l.json");
             EXPECT_EQ(o.laterPlanMinutes, 90);
         }},
        {{"--join", "localhost:4000", "--side", "Central Powers", "--until", "17 Sep 1944 10:00", "--record", "r.tvr"},
         [](const HeadlessOptions& o) {
             // The joining player may choose an end time and a recording, but --scenario and
             // --seed are left to the host and refused here.
             EXPECT_TRUE(o.twoPlayerGame);
             EXPECT_FALSE(o.host);
             EXPECT_EQ(o.sideName, "Central Powers");
             EXPECT_EQ(o.recordPath, "r.tvr");
             // Zero stands for no limit given. It cannot be typed in as a value, because
             // --silence-limit accepts 100 to 3600000.
             EXPECT_EQ(o.silenceLimitMilliseconds, 0u);
         }},
        {{"--join", "localhost", "--side", "Central Powers", "--silence-limit", "1500"},
         [](const HeadlessOptions& o) { EXPECT_EQ(o.silenceLimitMilliseconds, 1500u); }},
        {{"--scenario", "s.tvs", "--minutes", "120", "--save", "half-way.tvg"},
         [](const HeadlessOptions& o) { EXPECT_EQ(o.savePath, "half-way.tvg"); }},
        {{"--host", "--side", "Western Allies", "--save=half-way.tvg"},
         [](const HeadlessOptions& o) { EXPECT_EQ(o.savePath, "half-way.tvg"); }},
        {{"--host"}, [](const HeadlessOptions& o) { EXPECT_FALSE(o.twoPlayerGame); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // GoogleTest runs SetUp once per test, not once per row, so the loop has to call it.
        SetUp();
        HeadlessOptions options;
        // A row that fails to parse ends the whole test, as its fields would mean nothing to the
        // check. The rows after it are then not run.
        ASSERT_EQ(options.Parse(c.arguments), HeadlessOptions::Outcome::Run) << options.GetError();
        c.check(options);
    }
}

// The password comes from the first line of a file, never the command line
// the machine's other users can read.
TEST_F(HeadlessOptionsTest, ThePasswordIsTheFirstLineOfItsFile)
{
    const TempFolder folder;
    struct Case
    {
        // A row with a message expects an error containing it. A row with neither password nor
        // message expects the whole file content as the password, which spares writing out the
        // longest accepted one.
        std::string bytes;
        const char* password;
        const char* message;
    } const cases[] = {
        {"Arnhem 44\n", "Arnhem 44", nullptr},
        {"Arnhem 44\r\nand a second line\n", "Arnhem 44", nullptr},
        {"Arnhem 44", "Arnhem 44", nullptr},
        {std::string(HeadlessOptions::kMaxPasswordFileBytes, 'x'), nullptr, nullptr},
        {std::string(HeadlessOptions::kMaxPasswordFileBytes + 1, 'x'), nullptr, "its first line is longer than 1024"},
        {"", nullptr, "holds no password on its first line"},
        {"\nArnhem 44\n", nullptr, "holds no password on its first line"},
    };
    for (const Case& c : cases) {
        // The cut at 40 characters keeps the very long rows from flooding the output. Those two
        // rows therefore show the same trace, and only the failure text tells them apart.
        SCOPED_TRACE(c.bytes.substr(0, 40));
        const std::filesystem::path file = folder.Path() / "password.txt";
        // Binary mode writes the line endings exactly as the row gives them, so "\r\n" really
        // tests that the carriage return is dropped. The unnamed stream closes at the end of this
        // statement, so the content is on disk before Parse opens the file. Truncating matters
        // because the rows share one file name.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        HeadlessOptions options;
        const HeadlessOptions::Outcome outcome =
            options.Parse({"--host", "--side", "Western Allies", "--password-file", file.string()});
        if (c.message != nullptr) {
            EXPECT_EQ(outcome, HeadlessOptions::Outcome::Error);
            EXPECT_NE(options.GetError().find(c.message), std::string::npos) << options.GetError();
            continue;
        }
        ASSERT_EQ(outcome, HeadlessOptions::Outcome::Run) << options.GetError();
        // The fallback to the raw bytes serves the row exactly at the size limit. One byte more is
        // refused, so the limit itself is still allowed.
        EXPECT_EQ(options.password, c.password != nullptr ? std::string(c.password) : c.bytes);
    }
    // A file that does not exist gives a different message from one whose first line is empty.
    HeadlessOptions missing;
    EXPECT_EQ(missing.Parse({"--join", "localhost", "--side", "Central Powers", "--password-file",
                             (folder.Path() / "none.txt").string()}),
              HeadlessOptions::Outcome::Error);
    EXPECT_NE(missing.GetError().find("--password-file: cannot read"), std::string::npos) << missing.GetError();
}

TEST_F(HeadlessOptionsTest, HelpWinsWhereverItStands)
{
    // The unknown --bogus would be an error by itself, and --minutes comes before --help, so this
    // covers help standing behind a good option and ahead of a bad one.
    HeadlessOptions options;
    EXPECT_EQ(options.Parse({"--minutes", "5", "--help", "--bogus"}), HeadlessOptions::Outcome::Help);
    EXPECT_NE(HeadlessOptions::GetUsage("tarvex-headless").find("--minutes N"), std::string::npos);
}

TEST_F(HeadlessOptionsTest, HelpSaysHowLargeAPlanAndAScenarioMayBe)
{
    // The limits are matched as literal text, so a changed limit or a reworded usage text has to
    // be followed here.
    const std::string usage = HeadlessOptions::GetUsage("tarvex-headless");
    for (const char* limit : {"at most 1200 orders of at most 100 waypoints", "at most 1200 units",
                              "8 levels deep", "at most 20 objectives"})
        EXPECT_NE(usage.find(limit), std::string::npos) << limit << " in\n" << usage;
}

TEST_F(HeadlessOptionsTest, BadCommandLinesSayWhy)
{
    struct Case
    {
        // Numbers are tried just outside their range: 86401 is one past the longest game and
        // 99999999999 does not fit in 32 bits. Trailing letters, as in "12abc", are refused too.
        // The game's own options are case-sensitive: /SERVER is an unknown parameter, while
        // /server is recognised and turned down with its own message.
        std::vector<std::string> arguments;
        // A fragment of the expected error, searched for anywhere in the text. Rows can so leave
        // out wording that an earlier row has already pinned down.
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
        {{"--host", "--join", "localhost"}, "give either --host or --join, not both"},
        {{"--host", "--scenario", "s.tvs"}, "--scenario cannot be used with --host or --join"},
        {{"--join", "localhost", "--minutes", "5"}, "--minutes cannot be used with --host or --join"},
        {{"--name", "Anna"}, "--name, --listen and --port go with --host or --join"},
        {{"--port", "1944"}, "--name, --listen and --port go with --host or --join"},
        {{"--host", "--port", "70000"}, "--port takes a port number from 0 to 65535, not \"70000\""},
        {{"--join", "localhost", "--port", "1944"}, "give the joined port as --join HOST:PORT"},
        {{"--join", "localhost:0"}, "--join's port is a number from 1 to 65535, not \"0\""},
        {{"--join", "localhost:"}, "--join's port is a number from 1 to 65535"},
        {{"--join", ":1944"}, "--join takes HOST or HOST:PORT"},
        {{"--join", "[::1"}, "--join takes HOST or HOST:PORT"},
        {{"--host", "--name", "   "}, "--name takes a player name"},
        {{"--host", "--name", "tab\there"}, "--name takes a player name"},
        {{"--side", "Western Allies"}, "--side goes with --host or --join"},
        {{"--silence-limit", "1000"}, "--silence-limit goes with --host or --join"},
        {{"--host", "--side", "Western Allies", "--password", "secret"},
         "--password would show the password to every user of this machine"},
        {{"--password-file", "p.txt"}, "--password-file goes with --host or --join and --side"},
        {{"--host", "--password-file", "p.txt"}, "--password-file goes with --host or --join and --side"},
        {{"--host", "--side", "Western Allies", "--password-file", ""}, "option --password-file needs a value"},
        {{"--replay", "a.tvr", "--save", "s.tvg"}, "drop --save"},
        {{"--host", "--save", "s.tvg"}, "--save cannot be used with --host or --join without --side"},
        {{"--host", "--side", "Western Allies", "--silence-limit", "99"},
         "--silence-limit takes a whole number of milliseconds from 100 to 3600000, not \"99\""},
        {{"--host", "--side", "Western Allies", "--silence-limit", "1s"}, "--silence-limit takes a whole number"},
        {{"--join", "localhost", "--side", "Central Powers", "--scenario", "s.tvs"},
         "--scenario is the host's to choose"},
        {{"--join", "localhost", "--side", "Central Powers", "--seed", "3"}, "--seed is the host's to choose"},
        {{"--host", "--side", "Western Allies", "--computer-plan", "c.json"},
         "each player gives its side's orders with --plan"},
        {{"--host", "--side", "Western Allies", "--replay", "a.tvr"}, "--replay replays a recording alone"},
        {{"--later-plan", "l.json"}, "--later-plan and --later-at go together"},
        {{"--later-at", "90"}, "--later-plan and --later-at go together"},
        {{"--later-plan", "l.json", "--later-at", "0"}, "--later-at takes a whole number of game minutes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        SetUp();
        HeadlessOptions options;
        // Unlike in the table of good lines, a wrong outcome does not stop the loop, so one run
        // reports all failing rows.
        EXPECT_EQ(options.Parse(c.arguments), HeadlessOptions::Outcome::Error);
        EXPECT_NE(options.GetError().find(c.message), std::string::npos) << options.GetError();
    }
}
} // namespace
