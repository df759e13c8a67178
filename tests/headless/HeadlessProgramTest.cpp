#include "headless/HeadlessProgram.h"

#include "app/GameDocument.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kProgramTestContentRoot = TARVEX_TEST_CONTENT_ROOT;
const std::filesystem::path kProgramTestSampleSource = TARVEX_SAMPLE_SOURCE;

std::string ProgramTestReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ProgramTestWriteText(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool ProgramTestContains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The program as it runs from the command line, on a content root of the
// built sample, with the player's data folder in a temporary one.
class HeadlessProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { FPContentFolders::SetUserDataRoot(temp.Path() / "data"); }
    void TearDown() override
    {
        GameDocument::SetSinglePlayerOutletMaker({});
        FPContentFolders::SetContentRoot({});
    }

    int Run(const std::vector<std::string>& arguments,
            const std::filesystem::path& contentRoot = kProgramTestContentRoot)
    {
        std::ostringstream outText;
        std::ostringstream errText;
        const int code = HeadlessProgram::Run("tarvex-headless", arguments, contentRoot, outText, errText, false);
        out = outText.str();
        err = errText.str();
        return code;
    }

    // A copy of the built content whose files a test may damage.
    std::filesystem::path CopyContent()
    {
        const std::filesystem::path root = temp.Path() / "content";
        std::filesystem::remove_all(root);
        std::filesystem::copy(kProgramTestContentRoot, root, std::filesystem::copy_options::recursive);
        return root;
    }

    TempFolder temp;
    std::string out;
    std::string err;
};

// Makes a stored string's length impossible: the four bytes before the first
// place the text stands, as the object's length prefix, get a high byte.
bool ProgramTestDamageStoredString(const std::filesystem::path& file, const std::string& text)
{
    std::string bytes = ProgramTestReadText(file);
    const std::size_t at = bytes.find(text);
    if (at == std::string::npos || at < 4 || static_cast<unsigned char>(bytes[at - 4]) != text.size() ||
        bytes[at - 1] != 0)
        return false;
    bytes[at - 1] = 0x7F;
    ProgramTestWriteText(file, bytes);
    return true;
}

TEST_F(HeadlessProgramTest, DamagedScenarioMapOrEstablishmentIsRefusedNamingTheFileAndKeepsTheRecording)
{
    struct Case
    {
        const char* file;
        const char* storedString;
        const char* message;
    } const cases[] = {
        {"Scenarios/Sample.tvs", "B Company", "The scenario file is damaged"},
        {"Maps/Sample.tvp", "Vellin Valley", "The map file is damaged"},
        {"Maps/Sample.tvp", "Light Woods", "The map file is damaged"},
        {"Estabs/Sample.tve", "Rifle Company", "The establishment file is damaged"},
    };
    const std::filesystem::path recording = temp.Path() / "kept.tvr";
    ProgramTestWriteText(recording, "an earlier recording");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.storedString);
        const std::filesystem::path root = CopyContent();
        ASSERT_TRUE(ProgramTestDamageStoredString(root / c.file, c.storedString));
        EXPECT_EQ(Run({"--minutes", "5", "--record", recording.string()}, root), 1);
        EXPECT_TRUE(ProgramTestContains(err, (root / c.file).string() + ": " + c.message)) << err;
        EXPECT_EQ(ProgramTestReadText(recording), "an earlier recording");
    }
}

TEST_F(HeadlessProgramTest, ARunRefusedAfterTheGameOpenedLeavesTheOldRecordingAsItWas)
{
    const std::filesystem::path recording = temp.Path() / "kept.tvr";
    ProgramTestWriteText(recording, "an earlier recording");
    const std::filesystem::path plan = temp.Path() / "plan.json";
    ProgramTestWriteText(plan, R"({"orders": [{"unit": "Z Company", "task": "Move", "waypoints": [[100, 100]]}]})");
    EXPECT_EQ(Run({"--plan", plan.string(), "--minutes", "5", "--record", recording.string()}), 2);
    EXPECT_TRUE(ProgramTestContains(err, "no unit named \"Z Company\"")) << err;
    EXPECT_EQ(ProgramTestReadText(recording), "an earlier recording");

    EXPECT_EQ(Run({"--until", "17 Sep 1944 05:00", "--record", recording.string()}), 1);
    EXPECT_TRUE(ProgramTestContains(err, "already at or past the time")) << err;
    EXPECT_EQ(ProgramTestReadText(recording), "an earlier recording");
    // Nothing is left beside it either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), std::filesystem::directory_iterator()),
              3);

    // A run that plays replaces it whole.
    EXPECT_EQ(Run({"--minutes", "3", "--record", recording.string()}), 0) << err;
    EXPECT_TRUE(ProgramTestContains(out, "Replay:           matches")) << out;
    EXPECT_NE(ProgramTestReadText(recording), "an earlier recording");
}

TEST_F(HeadlessProgramTest, ARecordingThatCannotBeWrittenWholeFailsTheRunWithTheSystemsReason)
{
    const std::filesystem::path recording = temp.Path() / "kept.tvr";
    ProgramTestWriteText(recording, "an earlier recording");
    // Files may not grow past what the scenario and a few minutes take: the
    // recording's writes fail in the middle of the game.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = std::filesystem::file_size(kProgramTestContentRoot / HeadlessGame::kSampleScenario) + 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int code = Run({"--minutes", "30", "--record", recording.string()});
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousSignal);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(ProgramTestContains(err, recording.string() + ": the recording cannot be written: File too large"))
        << err;
    EXPECT_EQ(ProgramTestReadText(recording), "an earlier recording");
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        EXPECT_NE(entry.path().extension(), ".partial") << entry.path() << ": the partial recording is left";
}

TEST_F(HeadlessProgramTest, ARecordPathNamingAnInputOfTheRunIsRefusedBeforeAnythingIsWritten)
{
    const std::filesystem::path root = CopyContent();
    const std::filesystem::path scenario = root / "Scenarios" / "Sample.tvs";
    const std::filesystem::path plan = temp.Path() / "plan.json";
    std::filesystem::copy_file(kProgramTestSampleSource / "plan.json", plan);
    const std::filesystem::path computerPlan = temp.Path() / "computer-plan.json";
    std::filesystem::copy_file(kProgramTestSampleSource / "computer-plan.json", computerPlan);
    const std::string scenarioBytes = ProgramTestReadText(scenario);
    const std::string planBytes = ProgramTestReadText(plan);
    const std::string computerPlanBytes = ProgramTestReadText(computerPlan);
    struct Case
    {
        std::string record;
        const char* names;
    } const cases[] = {
        {scenario.string(), "names the scenario file the game plays"},
        {(root / "Scenarios" / ".." / "Scenarios" / "Sample.tvs").string(), "names the scenario file the game plays"},
        {plan.string(), "names the plan file"},
        {computerPlan.string(), "names the computer side's plan file"},
        {(root / "Maps" / "Sample.tvp").string(), "names the game's map file"},
        {(root / "Estabs" / "Sample.tve").string(), "names the game's establishment file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(Run({"--scenario", scenario.string(), "--plan", plan.string(), "--computer-plan",
                       computerPlan.string(), "--minutes", "2", "--record", c.record},
                      root),
                  1);
        EXPECT_TRUE(ProgramTestContains(err, c.names)) << err;
        EXPECT_EQ(ProgramTestReadText(scenario), scenarioBytes);
        EXPECT_EQ(ProgramTestReadText(plan), planBytes);
        EXPECT_EQ(ProgramTestReadText(computerPlan), computerPlanBytes);
    }
    std::filesystem::create_symlink(plan, temp.Path() / "link.json");
    EXPECT_EQ(Run({"--plan", plan.string(), "--minutes", "2", "--record", (temp.Path() / "link.json").string()}), 1);
    EXPECT_TRUE(ProgramTestContains(err, "link.json: is not a regular file (a symbolic link)")) << err;
    EXPECT_EQ(ProgramTestReadText(plan), planBytes);
}

// The computer side's plan is read and refused as the human side's is: a
// bad one ends the run with 2, naming the field, and keeps the recording.
TEST_F(HeadlessProgramTest, AComputerSidesPlanIsCarriedOutOrRefusedNamingTheField)
{
    const std::filesystem::path recording = temp.Path() / "kept.tvr";
    ProgramTestWriteText(recording, "an earlier recording");
    const std::filesystem::path plan = temp.Path() / "computer.json";
    struct Case
    {
        const char* text;
        const char* message;
    } const cases[] = {
        // Refused as the file is read.
        {R"({"side": "computer", "strikes": [{"target": "B Company"}]})",
         "computer.json: strikes: the computer side calls no air strikes"},
        // Refused once the game has its units.
        {R"({"side": "computer", "orders": [{"unit": "B Company", "task": "Defend", "waypoints": [[100, 100]]}]})",
         "computer.json: orders[0].unit: \"B Company\" is a unit of the human side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProgramTestWriteText(plan, c.text);
        EXPECT_EQ(Run({"--computer-plan", plan.string(), "--minutes", "3", "--record", recording.string()}), 2);
        EXPECT_TRUE(ProgramTestContains(err, c.message)) << err;
        EXPECT_EQ(ProgramTestReadText(recording), "an earlier recording");
    }
    EXPECT_EQ(Run({"--computer-plan", (kProgramTestSampleSource / "computer-plan.json").string(), "--minutes", "3",
                   "--record", recording.string()}),
              0)
        << err;
    EXPECT_TRUE(ProgramTestContains(out, "Computer orders:  by its headquarters (Varn Regiment HQ), 12 orders of "
                                         "computer-plan.json given to it as tasks of the side"))
        << out;
    EXPECT_TRUE(ProgramTestContains(out, "Replay:           matches")) << out;
}

TEST_F(HeadlessProgramTest, SpecialFilesAreNamedForWhatTheyAre)
{
    const std::filesystem::path fifo = temp.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path folder = temp.Path() / "folder";
    std::filesystem::create_directory(folder);
    const std::filesystem::path loop = temp.Path() / "loop";
    std::filesystem::create_symlink(loop, loop);
    const std::filesystem::path plainFile = temp.Path() / "file";
    ProgramTestWriteText(plainFile, "x");
    struct Case
    {
        std::vector<std::string> arguments;
        int code;
        std::string message;
    } const cases[] = {
        {{"--replay", fifo.string()}, 1, fifo.string() + ": is not a regular file (a FIFO)"},
        {{"--replay", folder.string()}, 1, folder.string() + ": is a directory"},
        {{"--replay", "/dev/zero"}, 1, "/dev/zero: is not a regular file (a character device)"},
        {{"--replay", loop.string()}, 1, loop.string() + ": Too many levels of symbolic links"},
        {{"--replay", (temp.Path() / "none.tvr").string()}, 1, "none.tvr: no such recording"},
        {{"--scenario", fifo.string()}, 1, fifo.string() + ": is not a regular file (a FIFO)"},
        {{"--scenario", folder.string()}, 1, folder.string() + ": is a directory"},
        {{"--scenario", loop.string()}, 1, loop.string() + ": Too many levels of symbolic links"},
        {{"--plan", fifo.string()}, 2, fifo.string() + ": is not a regular file (a FIFO)"},
        {{"--plan", "/dev/zero"}, 2, "/dev/zero: is not a regular file (a character device)"},
        {{"--computer-plan", fifo.string()}, 2, fifo.string() + ": is not a regular file (a FIFO)"},
        {{"--record", folder.string()}, 1, folder.string() + ": is a directory"},
        {{"--record", "/dev/null"}, 1, "/dev/null: is not a regular file (a character device)"},
        // The system's reason when the recording's place cannot be reached.
        {{"--record", (plainFile / "game.tvr").string()}, 1, (plainFile / "game.tvr").string() + ": Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--minutes", "2"});
        EXPECT_EQ(Run(arguments), c.code);
        EXPECT_TRUE(ProgramTestContains(err, c.message)) << err;
    }
}

// A recording of a few minutes, its bytes, and the number of its checksum
// records (the game has no actions: every record but the closing one is a
// checksum's eight bytes).
struct HeadlessProgramTestRecording
{
    std::filesystem::path path;
    std::string bytes;
    std::size_t records = 0;
    // Where the closing record begins.
    std::size_t RecordsEnd() const { return bytes.size() - GameStateRecorder::kClosingRecordSize; }
    std::size_t HeaderSize() const { return RecordsEnd() - 8 * records; }
};

TEST_F(HeadlessProgramTest, AReplayMatchesOnlyTheWholeRecordingAndNamesWhereOneEndsEarlyOrIsDamaged)
{
    HeadlessProgramTestRecording game;
    game.path = temp.Path() / "game.tvr";
    ASSERT_EQ(Run({"--minutes", "3", "--record", game.path.string()}), 0) << err;
    std::smatch ticks;
    ASSERT_TRUE(std::regex_search(out, ticks, std::regex(R"(Played: .*\(3 minutes, (\d+) ticks\))")));
    game.records = std::stoul(ticks[1]) + 1;
    game.bytes = ProgramTestReadText(game.path);
    ASSERT_GT(game.RecordsEnd(), 8 * game.records);
    const std::size_t size = game.RecordsEnd();
    const std::size_t header = game.HeaderSize();
    const auto withTag = [&game](std::size_t at, char tag) {
        std::string bytes = game.bytes;
        bytes[at] = tag;
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::string bytes;
        int code;
        std::string verdict;
    } const cases[] = {
        {"whole", game.bytes, 0, "matches (every tick's checksum equal)\n"},
        // Killed after its last tick, before it was closed.
        {"without its closing record", game.bytes.substr(0, size), 1,
         "the recording ENDS EARLY at 17 Sep 1944 05:03 (tick " + std::to_string(game.records - 1) +
             "): the recording has no closing record: the game writing it stopped before it was over, at byte " +
             std::to_string(size) + "; every tick before matched"},
        {"cut inside the last checksum", game.bytes.substr(0, size - 3), 1,
         "the recording ENDS EARLY at 17 Sep 1944 05:02 (tick " + std::to_string(game.records - 2) +
             "): the recording ends inside a checksum record, at byte " + std::to_string(size - 8)},
        {"cut inside a tag", game.bytes.substr(0, size - 800 + 2), 1,
         "the recording ends inside a record, at byte " + std::to_string(size - 800)},
        {"nothing after the header", game.bytes.substr(0, header), 1,
         "the recording ENDS EARLY at 17 Sep 1944 05:00 (tick 0): the recording ends after its header, at byte " +
             std::to_string(header)},
        {"damaged first tag", withTag(header, 7), 1,
         "the recording is DAMAGED at 17 Sep 1944 05:00 (tick 0): the recording holds an unknown record tag 7, at "
         "byte " + std::to_string(header)},
        {"damaged tag in the middle", withTag(size - 800, 9), 1,
         "the recording holds an unknown record tag 9, at byte " + std::to_string(size - 800)},
        // Read as an action record, whose length is then a checksum's bytes.
        {"action where a checksum belongs", withTag(size - 800, 1), 1,
         "(tick " + std::to_string(game.records - 101) + "): the recording's action length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = temp.Path() / "replayed.tvr";
        ProgramTestWriteText(path, c.bytes);
        EXPECT_EQ(Run({"--replay", path.string()}), c.code) << err;
        EXPECT_TRUE(ProgramTestContains(out, "Replay:           " + c.verdict) || ProgramTestContains(out, c.verdict)) << out;
        // No time of an unread header, no time run backwards.
        EXPECT_FALSE(ProgramTestContains(out, "1904")) << out;
        EXPECT_FALSE(std::regex_search(out, std::regex(R"(\(-[0-9]+ minutes|, -[0-9.]+ minutes per second)"))) << out;
        // The player's recording is only read.
        EXPECT_EQ(ProgramTestReadText(path), c.bytes);
    }

    // Told to stop before the end, it matches that far and says so.
    EXPECT_EQ(Run({"--replay", game.path.string(), "--minutes", "1"}), 0) << err;
    EXPECT_TRUE(ProgramTestContains(out, "Replay:           matches up to 17 Sep 1944 05:01, where it was told to stop")) << out;
}

// The game killed at any write of its recording: the recording is only ever
// appended to, so a kill leaves the bytes of the writes before it and maybe
// part of the one it interrupted. Every such file replays the game it holds
// and says it ends early, or is refused; none passes for a whole recording.
// The records are written here in small batches, so that the game is killed
// at some ten points of its six minutes; the game's own writes gather far
// more records into each, and end between two records all the same.
TEST_F(HeadlessProgramTest, ARecordingKilledAtAnyWriteEndsEarlyOrIsRefusedAndNeverMatches)
{
    HeadlessGame::Settings settings;
    settings.scenario = kProgramTestContentRoot / HeadlessGame::kSampleScenario;
    settings.recording = temp.Path() / "game.tvr";
    settings.minutes = 6;
    settings.plan = HeadlessPlan::Load(kProgramTestSampleSource / "plan.json");
    std::vector<std::uint64_t> writes;
    settings.beforeRecordingWrite = [&writes](std::uint64_t size) { writes.push_back(size); };
    settings.recordingBufferBytes = 256;
    GNSinglePlayerGameLink::Install();
    FPContentFolders::SetContentRoot(kProgramTestContentRoot);
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, played)) << played.error;
    const std::string whole = ProgramTestReadText(settings.recording);
    // The header, the plan's orders, the checksums and the closing record.
    ASSERT_GE(writes.size(), 4u);
    writes.push_back(whole.size());
    for (std::size_t write = 0; write + 1 < writes.size(); ++write) {
        const std::uint64_t before = writes[write];
        const std::uint64_t after = writes[write + 1];
        ASSERT_LT(before, after);
        for (const std::uint64_t cut : {before, before + (after - before) / 2}) {
            SCOPED_TRACE("killed in write " + std::to_string(write) + ", the file cut at byte " + std::to_string(cut));
            const std::filesystem::path path = temp.Path() / "killed.tvr";
            ProgramTestWriteText(path, whole.substr(0, cut));
            EXPECT_EQ(Run({"--replay", path.string()}), 1);
            EXPECT_FALSE(ProgramTestContains(out, "Replay:           matches")) << out;
            if (!err.empty()) {
                // Refused before it plays: too little of it to replay.
                EXPECT_TRUE(ProgramTestContains(err, path.string() + ": ")) << err;
                continue;
            }
            EXPECT_TRUE(ProgramTestContains(out, "Replay:           the recording ENDS EARLY at 17 Sep 1944 05:0"))
                << out;
            // A kill between two writes leaves whole records only.
            if (cut == before) {
                EXPECT_TRUE(ProgramTestContains(out, ", at byte " + std::to_string(cut) + "; every tick before matched"))
                    << out;
            }
        }
    }
}

// Damaged content: a cut file is refused by name, whether a game is played
// on it or a recording replayed; a file damaged where the format cannot see
// it plays, and the replay of a recording made with the good file names it
// before it starts, and as the likely cause if the replay parts.
TEST_F(HeadlessProgramTest, DamagedContentIsRefusedOrNamedAsDifferingFromTheRecordings)
{
    const std::filesystem::path recording = temp.Path() / "good.tvr";
    ASSERT_EQ(Run({"--minutes", "3", "--record", recording.string()}), 0) << err;
    // Where a file's nodes end and its index begins: header, node count and size.
    const auto layout = [](const std::string& bytes) {
        const auto int32 = [&bytes](std::size_t at) {
            std::uint32_t value = 0;
            for (int i = 3; i >= 0; --i)
                value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
            return static_cast<std::size_t>(value);
        };
        const std::size_t nodeBytes = 16 + int32(12);
        return std::pair<std::size_t, std::size_t>{nodeBytes, 32 + int32(28) * nodeBytes};
    };
    struct Case
    {
        const char* name;
        const char* file;
        // The file's bytes, its node size and where its index begins.
        std::function<std::string(const std::string&, std::size_t, std::size_t)> damage;
        bool cut;
    } const cases[] = {
        {"establishment cut at its index", "Estabs/Sample.tve",
         [](const std::string& b, std::size_t, std::size_t index) { return b.substr(0, index); }, true},
        {"establishment cut inside its index", "Estabs/Sample.tve",
         [](const std::string& b, std::size_t, std::size_t index) { return b.substr(0, index + 40); }, true},
        {"establishment cut inside an object", "Estabs/Sample.tve",
         [](const std::string& b, std::size_t node, std::size_t index) { return b.substr(0, index - 20 * node - 100); },
         true},
        {"establishment cut in its last object", "Estabs/Sample.tve",
         [](const std::string& b, std::size_t, std::size_t index) { return b.substr(0, index - 35); }, true},
        {"map cut inside an object", "Maps/Sample.tvp",
         [](const std::string& b, std::size_t node, std::size_t index) { return b.substr(0, index - 50 * node - 7); },
         true},
        {"establishment with a flipped index entry", "Estabs/Sample.tve",
         [](std::string b, std::size_t, std::size_t index) {
             b[index + 8 + 12 * 5] ^= 0x01;
             return b;
         },
         false},
        {"establishment with a flipped object byte", "Estabs/Sample.tve",
         [](std::string b, std::size_t, std::size_t) {
             b[3836] ^= 0x01;
             return b;
         },
         false},
        {"map with a flipped object byte", "Maps/Sample.tvp",
         [](std::string b, std::size_t node, std::size_t) {
             b[32 + 40 * node + 100] ^= 0x01;
             return b;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path root = CopyContent();
        const std::filesystem::path file = root / c.file;
        const std::string bytes = ProgramTestReadText(file);
        const auto [node, index] = layout(bytes);
        ASSERT_LT(index, bytes.size());
        ProgramTestWriteText(file, c.damage(bytes, node, index));

        // Played on: a cut file is refused, naming it.
        const std::filesystem::path played = temp.Path() / "played.tvr";
        const int code = Run({"--minutes", "2", "--record", played.string()}, root);
        if (c.cut) {
            EXPECT_EQ(code, 1);
            EXPECT_TRUE(ProgramTestContains(err, file.string() + ": ")) << err;
            EXPECT_TRUE(ProgramTestContains(err, "is damaged: it is cut short")) << err;
        }
        // The recording made with the good file, replayed on this one.
        const int replayed = Run({"--replay", recording.string()}, root);
        if (replayed == 1 && !ProgramTestContains(out, "Replay:")) {
            EXPECT_TRUE(ProgramTestContains(err, file.string() + ": ")) << err;
            if (c.cut) {
                EXPECT_TRUE(ProgramTestContains(err, "is damaged: it is cut short")) << err;
            }
            continue;
        }
        EXPECT_FALSE(c.cut) << "a cut file played: " << out;
        const std::string differs = "the " + std::string(c.file[0] == 'E' ? "establishment" : "map") + " file " +
                                    file.string() + " (";
        EXPECT_TRUE(ProgramTestContains(err, "tarvex-headless: warning: " + differs)) << err;
        EXPECT_TRUE(ProgramTestContains(out, "Files:            " + differs)) << out;
        if (ProgramTestContains(out, "MISMATCH")) {
            EXPECT_TRUE(ProgramTestContains(out, "; the likely cause: " + differs)) << out;
        }
    }
}
} // namespace
