// The real program under a virtual X server, played as a new player plays
// it at the two screen sizes a player is most likely to have: a unit
// clicked, ordered to move and the clock set running. The pictures go to
// the build folder as program-play-<size>-*.png for a look.
#include <gtest/gtest.h>

#include "platform/TempFolder.h"
#include "shell/FGGameWindow.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdlib>
#include <filesystem>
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

QImage ProgramPlayPicture(const std::string& prefix, const char* step)
{
    return QImage(QString::fromStdString(prefix + "-" + step + ".png")).convertToFormat(QImage::Format_RGB32);
}

TEST_P(ProgramPlayTest, AUnitOrderedToMoveSaysSoAndSetsOffOnceTheClockRuns)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
    const ProgramPlaySize size = GetParam();
    const std::string sizeName = std::to_string(size.width) + "x" + std::to_string(size.height);
    TempFolder home;
    const std::string prefix = std::string(TARVEX_BUILD_FOLDER) + "/program-play-" + sizeName;
    const char* const steps[] = {"selected", "ordered", "playing", "later"};
    for (const char* step : steps)
        std::filesystem::remove(prefix + "-" + step + ".png");
    std::filesystem::remove(prefix + "-failed.png");
    std::filesystem::permissions(home.Path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    const std::string command = "env -u QT_QPA_PLATFORM XDG_DATA_HOME='" + (home.Path() / "data").string() +
                                "' XDG_CONFIG_HOME='" + (home.Path() / "config").string() +
                                "' XDG_RUNTIME_DIR='" + home.Path().string() + "' xvfb-run -a -s '-screen 0 " +
                                sizeName + "x24' sh -c '\"" TARVEX_PROGRAM "\" /resolution debug & p=$!; \"" +
                                TARVEX_PLAY_GRAB "\" \"" + prefix +
                                "\" 40; r=$?; kill $p; wait $p; exit $r' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << prefix << "-failed.png";
    QImage pictures[4];
    for (int i = 0; i < 4; ++i) {
        pictures[i] = ProgramPlayPicture(prefix, steps[i]);
        ASSERT_EQ(pictures[i].size(), QSize(size.width, size.height)) << steps[i];
    }
    // The status line under the orders changes from the selection to the
    // order taken; the clock in the controls box moves on once it runs; the
    // map changes as the unit marches.
    const QRect status(size.width - FGGameWindow::kPanelWidth + 8, 255, FGGameWindow::kPanelWidth - 16, 50);
    const QRect clock(150, 145, 70, 25);
    const QRect map(240, 60, size.width - FGGameWindow::kPanelWidth - 260, size.height / 2);
    EXPECT_NE(pictures[0].copy(status), pictures[1].copy(status));
    EXPECT_EQ(pictures[0].copy(clock), pictures[1].copy(clock)) << "the clock ran before it was started";
    EXPECT_NE(pictures[1].copy(clock), pictures[2].copy(clock));
    EXPECT_NE(pictures[2].copy(clock), pictures[3].copy(clock));
    EXPECT_NE(pictures[1].copy(map), pictures[3].copy(map));
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, ProgramPlayTest,
                         ::testing::Values(ProgramPlaySize{1024, 768}, ProgramPlaySize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ProgramPlaySize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
} // namespace
