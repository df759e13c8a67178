// Two runs of the headless program play the sample battle together over TCP
// on this machine: the host commands the Western Allies with the sample plan,
// the joiner the Central Powers with its side's plan. Each run records its own
// game and replays it; both must agree on every minute, end with the same
// checksum, and replay their recordings with every tick equal.
#include "HeadlessProgramRun.h"

#include "foundation/FPApplication.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kTwoPlayerSampleSource = TARVEX_SAMPLE_SOURCE;
// The game takes seconds; a sanitiser's build many times as long.
constexpr auto kTwoPlayerWait = std::chrono::minutes(5);
// Long enough for a later order (at minute 90) to change the battle.
constexpr const char* kTwoPlayerGameMinutes = "150";
// The saved game's minute: half the game.
constexpr const char* kTwoPlayerSaveMinutes = "75";
constexpr const char* kTwoPlayerSyncLostText =
    "Synchronisation with your opponent has been lost, and the game cannot continue.";

// What each machine's summary says of a game both played to its end.
std::string TwoPlayerAgreedOn(const char* minutes)
{
    return std::string("agreed on ") + minutes + " game minutes";
}

struct TwoPlayerRun
{
    int exitCode = -1;
    std::string text;
    std::string errors;

    // The value after the label of a summary line, or empty.
    std::string Line(const std::string& label) const
    {
        std::smatch match;
        if (!std::regex_search(text, match, std::regex(label + " *([^\n]*)\n")))
            return {};
        return match[1].str();
    }
};

// Anna hosts on a free port, Ben joins her; each plays its side to the end.
struct TwoPlayerGame
{
    TempFolder data;
    TwoPlayerRun host;
    TwoPlayerRun joiner;
    // A saved game goes on with the orders it holds: no plan is sent again.
    bool withPlans = true;

    // The joiner's program may be another build, whose own options come first.
    void Play(const std::vector<std::string>& hostExtra = {}, const std::vector<std::string>& joinerExtra = {},
              const std::filesystem::path& joinerProgram = TARVEX_HEADLESS_PROGRAM,
              const std::vector<std::string>& joinerFirst = {},
              const std::filesystem::path& hostProgram = TARVEX_HEADLESS_PROGRAM,
              const std::vector<std::string>& hostFirst = {})
    {
        std::vector<std::string> hostArguments{"--host",       "--port",    "0",
                                               "--name",       "Anna",      "--side",
                                               "Western Allies", "--minutes", kTwoPlayerGameMinutes,
                                               "--record",     (data.Path() / "host.rec").string()};
        if (withPlans)
            hostArguments.insert(hostArguments.end(), {"--plan", (kTwoPlayerSampleSource / "plan.json").string()});
        hostArguments.insert(hostArguments.end(), hostExtra.begin(), hostExtra.end());
        hostArguments.insert(hostArguments.begin(), hostFirst.begin(), hostFirst.end());
        HeadlessProgramRun hostRun(hostArguments, data.Path() / "host", kTwoPlayerWait, hostProgram);
        ASSERT_TRUE(hostRun.IsRunning());
        const std::string hosting = hostRun.WaitFor("on port [0-9]+");
        ASSERT_FALSE(hosting.empty()) << hostRun.GetText();
        const std::string port = hosting.substr(hosting.rfind(' ') + 1);
        std::vector<std::string> joinerArguments{"--join",   "localhost:" + port,
                                                 "--name",   "Ben",
                                                 "--side",   "Central Powers",
                                                 "--minutes", kTwoPlayerGameMinutes,
                                                 "--record", (data.Path() / "joiner.rec").string()};
        if (withPlans)
            joinerArguments.insert(joinerArguments.end(),
                                   {"--plan", (kTwoPlayerSampleSource / "second-player-plan.json").string()});
        joinerArguments.insert(joinerArguments.end(), joinerExtra.begin(), joinerExtra.end());
        joinerArguments.insert(joinerArguments.begin(), joinerFirst.begin(), joinerFirst.end());
        HeadlessProgramRun joinerRun(joinerArguments, data.Path() / "joiner", kTwoPlayerWait, joinerProgram);
        ASSERT_TRUE(joinerRun.IsRunning());
        joiner.exitCode = joinerRun.Wait();
        host.exitCode = hostRun.Wait();
        host.text = hostRun.GetText();
        host.errors = hostRun.GetErrorText();
        joiner.text = joinerRun.GetText();
        joiner.errors = joinerRun.GetErrorText();
    }
};

// The plain game (each side's sample plan, no option given), which several
// tests check or hold theirs against: under the sanitizers two programs play
// it for the better part of a minute, so the program plays it once, on first
// asking, and each of those tests reads the same runs. A test that needs
// another game plays its own. (The test command runs these tests in one
// process, apart from the program's other tests.) A failed game fails every
// test that reads it, on its exit codes.
const TwoPlayerGame& TwoPlayerPlainGame()
{
    static TwoPlayerGame plain;
    static bool played = false;
    if (!played) {
        played = true;
        plain.Play();
    }
    return plain;
}

TEST(HeadlessTwoPlayerTest, BothMachinesAgreeOnEveryMinuteEndAlikeAndReplayTheirOwnRecordings)
{
    const TwoPlayerGame& game = TwoPlayerPlainGame();
    for (const TwoPlayerRun* run : {&game.host, &game.joiner}) {
        EXPECT_EQ(run->exitCode, 0) << run->text << run->errors;
        EXPECT_EQ(run->Line("Both machines:"), TwoPlayerAgreedOn(kTwoPlayerGameMinutes)) << run->text;
        EXPECT_EQ(run->Line("Replay:"), "matches (every tick's checksum equal)") << run->text;
        EXPECT_EQ(run->Line("Orders:").substr(0, 2), run == &game.host ? "4 " : "12") << run->text;
    }
    const std::string checksum = game.host.Line("Final checksum:");
    EXPECT_FALSE(checksum.empty()) << game.host.text;
    EXPECT_EQ(game.joiner.Line("Final checksum:"), checksum);
    EXPECT_EQ(game.joiner.Line("Game time:"), game.host.Line("Game time:"));
    // Each commands its own side: the other side's losses are the same battle's.
    EXPECT_EQ(game.joiner.Line("Side Central Powers:"), game.host.Line("Side Central Powers:"));
}

TEST(HeadlessTwoPlayerTest, AnOrderSentMidGameReachesBothMachinesAtTheSameMinute)
{
    // F Company turns north at minute 90: a later order of the host's side.
    const TwoPlayerGame& plain = TwoPlayerPlainGame();
    ASSERT_EQ(plain.host.exitCode, 0) << plain.host.text << plain.host.errors;
    TwoPlayerGame ordered;
    const std::filesystem::path later = ordered.data.Path() / "later.json";
    std::ofstream(later) << R"({ "orders": [ { "unit": "F Company", "task": "Move",
                                  "waypoints": [[5200, 5200], [5600, 4400]] } ] })";
    ASSERT_NO_FATAL_FAILURE(ordered.Play({"--later-plan", later.string(), "--later-at", "90"}));
    for (const TwoPlayerRun* run : {&ordered.host, &ordered.joiner}) {
        EXPECT_EQ(run->exitCode, 0) << run->text << run->errors;
        EXPECT_EQ(run->Line("Both machines:"), TwoPlayerAgreedOn(kTwoPlayerGameMinutes)) << run->text;
        EXPECT_EQ(run->Line("Replay:"), "matches (every tick's checksum equal)") << run->text;
    }
    EXPECT_EQ(ordered.host.Line("Later orders:"), "sent after 90 game minutes") << ordered.host.text;
    const std::string checksum = ordered.host.Line("Final checksum:");
    EXPECT_EQ(ordered.joiner.Line("Final checksum:"), checksum);
    // The order changed the battle on both machines alike.
    EXPECT_NE(checksum, plain.host.Line("Final checksum:"));
}

// Each player's password file, kept apart from the folders the games write.
struct TwoPlayerPasswords
{
    TempFolder folder;
    std::filesystem::path anna = folder.Path() / "anna.txt";
    std::filesystem::path ben = folder.Path() / "ben.txt";

    TwoPlayerPasswords(const char* annas = "Arnhem 44", const char* bens = "Kleve 45")
    {
        std::ofstream(anna) << annas << "\n";
        std::ofstream(ben) << bens << "\n";
    }
};

std::string TwoPlayerFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The plain game with each player's password given: the password tests and
// the saved game's uninterrupted game, played once on first asking like the
// plain game.
const TwoPlayerGame& TwoPlayerGuardedGame()
{
    static TwoPlayerGame guarded;
    static bool played = false;
    if (!played) {
        played = true;
        const TwoPlayerPasswords passwords;
        guarded.Play({"--password-file", passwords.anna.string()}, {"--password-file", passwords.ben.string()});
    }
    return guarded;
}

TEST(HeadlessTwoPlayerTest, EachPlayersPasswordIsKeptOnBothMachinesAsAHashAndChangesNothingOfTheBattle)
{
    const TwoPlayerGame& plain = TwoPlayerPlainGame();
    const TwoPlayerGame& guarded = TwoPlayerGuardedGame();
    for (const TwoPlayerRun* run : {&guarded.host, &guarded.joiner}) {
        EXPECT_EQ(run->exitCode, 0) << run->text << run->errors;
        EXPECT_EQ(run->Line("Both machines:"), TwoPlayerAgreedOn(kTwoPlayerGameMinutes)) << run->text;
        for (const char* kept : {"Password: *kept for Anna\n", "Password: *kept for Ben\n"})
            EXPECT_TRUE(std::regex_search(run->text, std::regex(kept))) << kept << "\n" << run->text;
        for (const char* typed : {"Arnhem 44", "Kleve 45"}) {
            EXPECT_EQ(run->text.find(typed), std::string::npos) << typed;
            EXPECT_EQ(run->errors.find(typed), std::string::npos) << typed;
        }
    }
    EXPECT_EQ(guarded.joiner.Line("Final checksum:"), guarded.host.Line("Final checksum:"));
    EXPECT_EQ(guarded.host.Line("Final checksum:"), plain.host.Line("Final checksum:"));
    // No file the game wrote holds a typed password.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(guarded.data.Path())) {
        if (!entry.is_regular_file())
            continue;
        const std::string bytes = TwoPlayerFileBytes(entry.path());
        for (const char* typed : {"Arnhem 44", "Kleve 45"})
            EXPECT_EQ(bytes.find(typed), std::string::npos) << typed << " in " << entry.path();
    }
}

// The host saves the game at minute 75; the joiner holds a copy of that
// file among its saved games (nothing sends files). Resumed with both
// passwords, the game reaches the uninterrupted game's minute 150 alike; a
// wrong password resumes nothing and changes no file.
TEST(HeadlessTwoPlayerTest, ASavedGameResumesWithBothPasswordsAndReachesTheUninterruptedGamesChecksum)
{
    const TwoPlayerPasswords passwords;
    const std::vector<std::string> annas{"--password-file", passwords.anna.string()};
    const std::vector<std::string> bens{"--password-file", passwords.ben.string()};
    const TwoPlayerGame& whole = TwoPlayerGuardedGame();
    ASSERT_EQ(whole.host.exitCode, 0) << whole.host.text << whole.host.errors;

    TwoPlayerGame first;
    const std::filesystem::path hostSave = first.data.Path() / "half-way.tvg";
    const std::filesystem::path joinerSave = first.data.Path() / "joiners-half-way.tvg";
    std::vector<std::string> hostFirst = annas;
    hostFirst.insert(hostFirst.end(), {"--minutes", kTwoPlayerSaveMinutes, "--save", hostSave.string()});
    std::vector<std::string> joinerFirst = bens;
    joinerFirst.insert(joinerFirst.end(), {"--minutes", kTwoPlayerSaveMinutes, "--save", joinerSave.string()});
    ASSERT_NO_FATAL_FAILURE(first.Play(hostFirst, joinerFirst));
    for (const TwoPlayerRun* run : {&first.host, &first.joiner}) {
        ASSERT_EQ(run->exitCode, 0) << run->text << run->errors;
        EXPECT_EQ(run->Line("Both machines:"), TwoPlayerAgreedOn(kTwoPlayerSaveMinutes)) << run->text;
    }
    EXPECT_EQ(first.host.Line("Saved:"), hostSave.string());
    const std::string saved = TwoPlayerFileBytes(hostSave);
    ASSERT_FALSE(saved.empty());

    // Resumes the host's file on both machines with the passwords given.
    const auto resume = [&](TwoPlayerGame& game, const std::vector<std::string>& hostPassword,
                            const std::vector<std::string>& joinerPassword) {
        game.withPlans = false;
        const std::filesystem::path joinerSavedGames = game.data.Path() / "joiner" / kFPApplicationRegistryKey /
                                                       kFPApplicationProfileName / "Saved Games";
        std::filesystem::create_directories(joinerSavedGames);
        std::filesystem::copy_file(hostSave, joinerSavedGames / hostSave.filename());
        std::vector<std::string> hostExtra = hostPassword;
        hostExtra.insert(hostExtra.end(), {"--scenario", hostSave.string(), "--minutes", kTwoPlayerSaveMinutes});
        std::vector<std::string> joinerExtra = joinerPassword;
        joinerExtra.insert(joinerExtra.end(), {"--minutes", kTwoPlayerSaveMinutes});
        game.Play(hostExtra, joinerExtra);
        return TwoPlayerFileBytes(joinerSavedGames / hostSave.filename());
    };

    TwoPlayerGame refused;
    const TwoPlayerPasswords wrong("Arnhem 44", "Kleve 46");
    const std::string joinersCopy = resume(refused, annas, {"--password-file", wrong.ben.string()});
    EXPECT_NE(refused.joiner.exitCode, 0);
    EXPECT_NE(refused.joiner.text.find("Invalid Password entered!"), std::string::npos) << refused.joiner.text;
    EXPECT_NE(refused.joiner.errors.find("the saved game does not resume"), std::string::npos)
        << refused.joiner.errors;
    EXPECT_EQ(refused.joiner.Line("Final checksum:"), "") << refused.joiner.text;
    // The host is left without its opponent.
    EXPECT_NE(refused.host.exitCode, 0) << refused.host.text;
    EXPECT_EQ(joinersCopy, saved);
    EXPECT_EQ(TwoPlayerFileBytes(hostSave), saved);

    TwoPlayerGame resumed;
    resume(resumed, annas, bens);
    for (const TwoPlayerRun* run : {&resumed.host, &resumed.joiner}) {
        EXPECT_EQ(run->exitCode, 0) << run->text << run->errors;
        EXPECT_EQ(run->Line("Both machines:"), TwoPlayerAgreedOn(kTwoPlayerSaveMinutes)) << run->text;
        EXPECT_EQ(run->Line("Replay:"), "matches (every tick's checksum equal)") << run->text;
        EXPECT_EQ(run->Line("Game time:"), whole.host.Line("Game time:")) << run->text;
        EXPECT_EQ(run->Line("Final checksum:"), whole.host.Line("Final checksum:")) << run->text;
    }
}

TEST(HeadlessTwoPlayerTest, TheHostsGameplayOptionsAreTheGameOnBothMachinesAndInBothRecordings)
{
    // Three games: both profiles alike; the joiner's profile reducing the
    // weapon accuracies; the host's doing so. The host's options are the
    // game's on both machines, and each replays its own recording as played.
    const TwoPlayerGame& plain = TwoPlayerPlainGame();
    TwoPlayerGame joinerDiffers;
    ASSERT_NO_FATAL_FAILURE(
        joinerDiffers.Play({}, {}, TARVEX_HEADLESS_DESYNC_PROGRAM, {"--reduce-weapon-accuracies"}));
    TwoPlayerGame hostDiffers;
    ASSERT_NO_FATAL_FAILURE(hostDiffers.Play({}, {}, TARVEX_HEADLESS_PROGRAM, {}, TARVEX_HEADLESS_DESYNC_PROGRAM,
                                             {"--reduce-weapon-accuracies"}));
    for (const TwoPlayerGame* game : std::vector<const TwoPlayerGame*>{&plain, &joinerDiffers, &hostDiffers})
        for (const TwoPlayerRun* run : {&game->host, &game->joiner}) {
            EXPECT_EQ(run->exitCode, 0) << run->text << run->errors;
            EXPECT_EQ(run->Line("Both machines:"), TwoPlayerAgreedOn(kTwoPlayerGameMinutes)) << run->text;
            EXPECT_EQ(run->Line("Replay:"), "matches (every tick's checksum equal)") << run->text;
        }
    const std::string checksum = plain.host.Line("Final checksum:");
    EXPECT_EQ(joinerDiffers.host.Line("Final checksum:"), checksum);
    EXPECT_EQ(joinerDiffers.joiner.Line("Final checksum:"), checksum);
    EXPECT_EQ(hostDiffers.joiner.Line("Final checksum:"), hostDiffers.host.Line("Final checksum:"));
    // And they are not the plain game's: the host's less accurate weapons
    // made another game of it.
    EXPECT_NE(hostDiffers.host.Line("Final checksum:"), checksum);
}

// The lines of a text file.
std::vector<std::string> TwoPlayerLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(HeadlessTwoPlayerTest, AGameThatPartsOnOneMachineHaltsBothAtOneMinuteBoundaryAndNamesTheUnitAndTick)
{
    // The joiner's own build changes a unit after minute 30 in its game alone.
    TwoPlayerGame game;
    ASSERT_NO_FATAL_FAILURE(game.Play({}, {}, TARVEX_HEADLESS_DESYNC_PROGRAM, {"--desync-at", "30"}));
    const std::string halved = game.joiner.Line("Desync:");
    ASSERT_EQ(halved.rfind("halved ", 0), 0u) << game.joiner.text;
    const std::string unit = halved.substr(7);
    const std::string unitID = unit.substr(unit.rfind("(ID ") + 4, unit.size() - unit.rfind("(ID ") - 5);
    EXPECT_EQ(game.host.exitCode, 1) << game.host.text << game.host.errors;
    const std::string halt = game.host.Line("Game halted:");
    EXPECT_EQ(halt.rfind(std::string(kTwoPlayerSyncLostText), 0), 0u) << game.host.text;
    // Minute 30's ticks part; the host names the unit the joiner changed.
    std::smatch where;
    ASSERT_TRUE(std::regex_search(halt, where, std::regex("first difference at 17 Sep 1944 05:30, tick ([0-9]+): (.*)\\)$")))
        << halt;
    EXPECT_EQ(where[2].str(), unit) << halt;
    for (const TwoPlayerRun* run : {&game.host, &game.joiner})
        EXPECT_EQ(run->Line("Both machines:"), "agreed on 29 game minutes") << run->text;
    // The joiner hears it from the host and says so itself.
    EXPECT_EQ(game.joiner.exitCode, 1) << game.joiner.text << game.joiner.errors;
    EXPECT_EQ(game.joiner.Line("Game halted:"),
              std::string(kTwoPlayerSyncLostText) + " (first difference at 17 Sep 1944 05:30, tick " + where[1].str() +
                  ")")
        << game.joiner.text;
    // Both play every step the host sent before it halted, and no more: they
    // stop at the same minute, no further than the lockstep let them run.
    const std::string time = game.host.Line("Game time:");
    EXPECT_EQ(game.joiner.Line("Game time:"), time);
    std::smatch reached;
    ASSERT_TRUE(std::regex_search(time, reached, std::regex("05:([0-9]{2})"))) << game.host.text;
    EXPECT_LE(std::stoi(reached[1].str()), 35) << game.host.text;
    EXPECT_GE(std::stoi(reached[1].str()), 30) << game.host.text;
    for (const TwoPlayerRun* run : {&game.host, &game.joiner})
        EXPECT_EQ(run->Line("Replay:"), "matches (every tick's checksum equal)") << run->text;
    // Each wrote its terms at that tick beside its recording; they part
    // first on the changed unit's line.
    const std::string hostDump = game.host.Line("Parted terms:");
    const std::string joinerDump = game.joiner.Line("Parted terms:");
    EXPECT_EQ(std::filesystem::path(hostDump).parent_path(), game.data.Path()) << game.host.text;
    EXPECT_EQ(std::filesystem::path(hostDump).filename().string().rfind("host-parted-17-Sep-1944-0530-tick-", 0), 0u)
        << hostDump;
    const std::vector<std::string> hostLines = TwoPlayerLines(hostDump);
    const std::vector<std::string> joinerLines = TwoPlayerLines(joinerDump);
    ASSERT_GT(hostLines.size(), 10u) << hostDump;
    ASSERT_EQ(joinerLines.size(), hostLines.size()) << joinerDump;
    std::size_t parted = 0;
    while (parted < hostLines.size() && hostLines[parted] == joinerLines[parted])
        ++parted;
    ASSERT_LT(parted, hostLines.size());
    EXPECT_EQ(hostLines[parted].rfind("unit " + unitID + " term=", 0), 0u) << hostLines[parted];
}

// One machine plays 20 minutes and is killed as it stops there; the other,
// told to play the whole game, must see it gone at once and stop where the
// lockstep let it run.
struct KilledGame
{
    TempFolder data;
    std::unique_ptr<HeadlessProgramRun> host;
    std::unique_ptr<HeadlessProgramRun> joiner;
    std::chrono::milliseconds seenAfter{-1};

    void Play(bool killHost)
    {
        host = std::make_unique<HeadlessProgramRun>(
            std::vector<std::string>{"--host", "--port", "0", "--name", "Anna", "--side", "Western Allies", "--minutes",
                                     killHost ? "20" : kTwoPlayerGameMinutes, "--plan",
                                     (kTwoPlayerSampleSource / "plan.json").string()},
            data.Path() / "host", kTwoPlayerWait);
        const std::string hosting = host->WaitFor("on port [0-9]+");
        ASSERT_FALSE(hosting.empty()) << host->GetText();
        joiner = std::make_unique<HeadlessProgramRun>(
            std::vector<std::string>{"--join", "localhost:" + hosting.substr(hosting.rfind(' ') + 1), "--name", "Ben",
                                     "--side", "Central Powers", "--minutes", killHost ? kTwoPlayerGameMinutes : "20"},
            data.Path() / "joiner", kTwoPlayerWait);
        HeadlessProgramRun& killed = killHost ? *host : *joiner;
        HeadlessProgramRun& survivor = killHost ? *joiner : *host;
        ASSERT_FALSE(killed.WaitFor("20/20 min").empty()) << killed.GetText();
        killed.Kill();
        const auto killedAt = std::chrono::steady_clock::now();
        const std::string text = killHost ? "Connection with the host has been lost."
                                          : "Connection with your opponent machine has been lost.";
        ASSERT_FALSE(survivor.WaitFor("Game halted: *" + text).empty()) << survivor.GetText();
        seenAfter = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killedAt);
    }
};

TEST(HeadlessTwoPlayerTest, TheHostSeesAKilledJoinerGoneAtOnceAndStopsWhereTheLockstepLeftIt)
{
    KilledGame game;
    ASSERT_NO_FATAL_FAILURE(game.Play(false));
    EXPECT_LT(game.seenAfter, std::chrono::seconds(2));
    EXPECT_EQ(game.host->Wait(), 1) << game.host->GetText() << game.host->GetErrorText();
    // At most four minutes past the last minute both reported: 17 Sep 1944
    // 05:00 plus 20, plus 4.
    const std::string text = game.host->GetText();
    std::smatch reached;
    ASSERT_TRUE(std::regex_search(text, reached, std::regex("Game time: *17 Sep 1944 05:([0-9]{2})")))
        << text;
    EXPECT_LE(std::stoi(reached[1].str()), 24);
    EXPECT_GE(std::stoi(reached[1].str()), 16);
    // What was played replays alike.
    EXPECT_NE(text.find("Replay:           matches"), std::string::npos) << text;
}

TEST(HeadlessTwoPlayerTest, TheJoinerSeesAKilledHostGoneAndStops)
{
    KilledGame game;
    ASSERT_NO_FATAL_FAILURE(game.Play(true));
    EXPECT_EQ(game.joiner->Wait(), 1) << game.joiner->GetText() << game.joiner->GetErrorText();
    EXPECT_NE(game.joiner->GetText().find("Replay:           matches"), std::string::npos) << game.joiner->GetText();
}

TEST(HeadlessTwoPlayerTest, ASideTheScenarioDoesNotHaveIsRefusedBeforeAnyGame)
{
    TempFolder data;
    HeadlessProgramRun host({"--host", "--port", "0", "--name", "Anna", "--side", "Nobody's Army"}, data.Path(),
                            std::chrono::seconds(60));
    ASSERT_TRUE(host.IsRunning());
    EXPECT_EQ(host.Wait(), 1);
    EXPECT_NE(host.GetErrorText().find("the scenario has no side \"Nobody's Army\""), std::string::npos)
        << host.GetErrorText();
    EXPECT_NE(host.GetErrorText().find("\"Western Allies\", \"Central Powers\""), std::string::npos)
        << host.GetErrorText();
}
} // namespace

TEST(HeadlessTwoPlayerTest, AJoinerThatFreezesWithItsConnectionOpenIsFoundByTheSilenceLimit)
{
    // The joiner stops dead once its game runs, its socket open: no close
    // reaches the host, only silence.
    TempFolder data;
    HeadlessProgramRun host({"--host", "--port", "0", "--name", "Anna", "--side", "Western Allies", "--minutes",
                             kTwoPlayerGameMinutes, "--silence-limit", "1000"},
                            data.Path() / "host", kTwoPlayerWait);
    const std::string hosting = host.WaitFor("on port [0-9]+");
    ASSERT_FALSE(hosting.empty()) << host.GetText();
    HeadlessProgramRun joiner({"--join", "localhost:" + hosting.substr(hosting.rfind(' ') + 1), "--name", "Ben",
                               "--side", "Central Powers", "--minutes", kTwoPlayerGameMinutes},
                              data.Path() / "joiner", kTwoPlayerWait);
    ASSERT_FALSE(joiner.WaitFor("Playing ").empty()) << joiner.GetText();
    joiner.Freeze();
    const auto frozenAt = std::chrono::steady_clock::now();
    ASSERT_FALSE(host.WaitFor("Game halted: *Connection with your opponent machine has been lost.").empty())
        << host.GetText();
    // The limit from the joiner's last bytes (which came before it froze),
    // and at most a quarter of it more between two looks.
    EXPECT_LT(std::chrono::steady_clock::now() - frozenAt, std::chrono::seconds(3));
    EXPECT_EQ(host.Wait(), 1) << host.GetText() << host.GetErrorText();
    joiner.Kill();
}
