// The real program under a virtual X server, played as a new player plays
// it at the two screen sizes a player is most likely to have: B Company
// clicked, ordered from the orders palette to attack over the road bridge
// (Shift+clicks on the road before and after it, then the objective beyond),
// and the clock set running until its fire shows on the map and the game's
// reports come into the log, then Surrender. The company and the bridge are
// found by name in the sample's content, wherever it puts them. The pictures
// go to the build folder as program-play-<size>-*.png for a look, and the
// game's recording replays with every tick's checksum equal.
#include <gtest/gtest.h>

#include "content/ContentJson.h"
#include "foundation/FPPoint.h"
#include "platform/TempFolder.h"
#include "shell/FGGameWindow.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace
{
struct ProgramPlaySize
{
    int width;
    int height;
};

void PrintTo(const ProgramPlaySize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

class ProgramPlayTest : public ::testing::TestWithParam<ProgramPlaySize>
{
};

// Where the play clicks, in map metres: the company, the road before and
// after the bridge, and the objective beyond it.
struct ProgramPlayPlaces
{
    FPPoint<std::int32_t> company;
    FPPoint<std::int32_t> before;
    FPPoint<std::int32_t> after;
    FPPoint<std::int32_t> objective;
};

// The unit of the name in a side's tree of units, or none.
std::optional<FPPoint<std::int32_t>> ProgramPlayFindUnit(const ContentJson& unit, const std::string& name)
{
    if (unit.String("name") == name)
        return unit.Point("at", 1 << 20, 1 << 20);
    if (unit.Has("subordinates"))
        for (const ContentJson& subordinate : unit.Objects("subordinates", 0, 1000))
            if (const auto found = ProgramPlayFindUnit(subordinate, name))
                return found;
    return std::nullopt;
}

// B Company of the human side, and the map's bridge: its end nearer the
// company is the near end, and the points go 150 metres out along the road
// from each end and 700 metres past the far one.
ProgramPlayPlaces ProgramPlayFindPlaces()
{
    const std::filesystem::path sample(TARVEX_SAMPLE_SOURCE);
    ProgramPlayPlaces places;
    const ContentJson scenario = ContentJson::Load(sample / "scenario.json");
    for (const ContentJson& side : scenario.Objects("sides", 1, 8))
        if (side.String("player") == "human")
            if (const auto found = ProgramPlayFindUnit(side.Object("units"), "B Company"))
                places.company = *found;
    const ContentJson map = ContentJson::Load(sample / "map.json");
    const std::int32_t width = map.Int("width", 1, 1 << 20);
    const std::int32_t height = map.Int("height", 1, 1 << 20);
    for (const ContentJson& line : map.Objects("lines", 0, 1000)) {
        if (line.String("terrain").find("Bridge") == std::string::npos)
            continue;
        const std::vector<FPPoint<std::int32_t>> ends = line.Points("points", 2, 2, width, height);
        const auto distance = [](FPPoint<std::int32_t> a, FPPoint<std::int32_t> b) {
            return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
        };
        const bool firstNear = distance(ends[0], places.company) <= distance(ends[1], places.company);
        const FPPoint<std::int32_t> near = firstNear ? ends[0] : ends[1];
        const FPPoint<std::int32_t> far = firstNear ? ends[1] : ends[0];
        const double length = distance(near, far);
        const auto along = [&](FPPoint<std::int32_t> from, double metres) {
            return FPPoint<std::int32_t>(
                static_cast<std::int32_t>(std::lround(from.x + (far.x - near.x) * metres / length)),
                static_cast<std::int32_t>(std::lround(from.y + (far.y - near.y) * metres / length)));
        };
        places.before = along(near, -150);
        places.after = along(far, 150);
        places.objective = along(far, 700);
        break;
    }
    return places;
}

QImage ProgramPlayPicture(const std::string& prefix, const char* step)
{
    return QImage(QString::fromStdString(prefix + "-" + step + ".png")).convertToFormat(QImage::Format_RGB32);
}

// What a command prints.
std::string ProgramPlayOutput(const std::string& command)
{
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (pipe == nullptr)
        return output;
    std::array<char, 4096> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr)
        output += chunk.data();
    return output;
}

TEST_P(ProgramPlayTest, AnAttackOrderedWithClicksShowsItsFireAndTheGamesRecordingReplays)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
    const ProgramPlaySize size = GetParam();
    const std::string sizeName = std::to_string(size.width) + "x" + std::to_string(size.height);
    TempFolder home;
    // The program keeps its runtime files only in a folder of its user's alone.
    std::filesystem::permissions(home.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const std::string prefix = std::string(TARVEX_BUILD_FOLDER) + "/program-play-" + sizeName;
    const ProgramPlayPlaces places = ProgramPlayFindPlaces();
    ASSERT_NE(places.company, FPPoint<std::int32_t>()) << "B Company is in the sample";
    ASSERT_NE(places.objective, FPPoint<std::int32_t>()) << "the sample's map has a bridge";
    const char* const steps[] = {"first", "selected", "ordered", "playing", "fire", "report", "ended"};
    constexpr int kSteps = static_cast<int>(std::size(steps));
    for (const char* step : steps)
        std::filesystem::remove(prefix + "-" + step + ".png");
    std::filesystem::remove(prefix + "-failed.png");
    const std::string environment = "env -u QT_QPA_PLATFORM XDG_DATA_HOME='" + (home.Path() / "data").string() +
                                    "' XDG_CONFIG_HOME='" + (home.Path() / "config").string() +
                                    "' XDG_RUNTIME_DIR='" + home.Path().string() + "' ";
    std::string where;
    for (const FPPoint<std::int32_t>& point : {places.company, places.before, places.after, places.objective})
        where += " " + std::to_string(point.x) + " " + std::to_string(point.y);
    const std::string command = environment + "xvfb-run -a -s '-screen 0 " + sizeName + "x24' sh -c '\"" +
                                TARVEX_PROGRAM "\" /resolution debug & p=$!; \"" + TARVEX_PLAY_GRAB "\" \"" +
                                prefix + "\" 90" + where + "; r=$?; kill $p; wait $p; exit $r' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << prefix << "-failed.png";
    QImage pictures[kSteps];
    for (int i = 0; i < kSteps; ++i) {
        pictures[i] = ProgramPlayPicture(prefix, steps[i]);
        ASSERT_EQ(pictures[i].size(), QSize(size.width, size.height)) << steps[i];
    }
    // The first view: the map fills the view, with no field of the ground
    // beyond its edge round it. Such a field reaches the view's sides,
    // where no floating box stands (they keep a few pixels in).
    {
        const QImage& first = pictures[0];
        constexpr QRgb beyond = qRgb(0x52, 0x4D, 0x39);
        const int mapRight = size.width - FGGameWindow::kPanelWidth;
        const int mapBottom = size.height - 2 * FGGameWindow::kBarHeight;
        const auto allBeyond = [&first](int from, int to, int y) {
            for (int x = from; x < to; ++x)
                if (first.pixel(x, y) != beyond)
                    return false;
            return true;
        };
        int rowsBeyond = 0;
        for (int y = 0; y < mapBottom; ++y)
            rowsBeyond += allBeyond(0, 6, y) || allBeyond(mapRight - 6, mapRight, y) ? 1 : 0;
        EXPECT_EQ(rowsBeyond, 0) << "rows of the first view with ground beyond the map's edge";
    }
    // The status line in the side panel changes from the selection to the
    // order taken; the clock in the controls box stands until it is started.
    const QRect status(size.width - FGGameWindow::kPanelWidth + 8, 60, FGGameWindow::kPanelWidth - 16, 200);
    const QRect clock(150, 145, 70, 25);
    EXPECT_NE(pictures[1].copy(status), pictures[2].copy(status));
    EXPECT_EQ(pictures[1].copy(clock), pictures[2].copy(clock)) << "the clock ran before it was started";
    EXPECT_NE(pictures[2].copy(clock), pictures[4].copy(clock));

    // The game the clicks played, replayed by the headless program.
    std::filesystem::path recording;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path() / "data"))
        if (entry.path().extension() == ".tvr")
            recording = entry.path();
    ASSERT_FALSE(recording.empty()) << "the game left no recording";
    const std::string replay =
        ProgramPlayOutput(environment + "\"" TARVEX_HEADLESS_PROGRAM "\" --replay '" + recording.string() + "' 2>&1");
    EXPECT_NE(replay.find("Replay:           matches"), std::string::npos) << replay;
    // The fire the map showed is in the game: the sides' rounds fired (the
    // defenders, holding their ground, may well open fire first); and the
    // reports the log showed were sent to the player.
    long rounds = 0;
    long reports = 0;
    const std::string line = "fire, reports:";
    const std::string sent = "rounds fired, ";
    for (std::size_t at = replay.find(line); at != std::string::npos; at = replay.find(line, at + line.size())) {
        rounds += std::atol(replay.c_str() + at + line.size());
        if (const std::size_t count = replay.find(sent, at); count != std::string::npos)
            reports += std::atol(replay.c_str() + count + sent.size());
    }
    EXPECT_GT(rounds, 0) << replay;
    EXPECT_GT(reports, 0) << replay;
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, ProgramPlayTest,
                         ::testing::Values(ProgramPlaySize{1024, 768}, ProgramPlaySize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ProgramPlaySize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
} // namespace
