// Two players meet in the real program, each on a virtual screen of their
// own at the screen sizes a player most likely has: the host's set-up
// dialog waiting with this machine's addresses, then with a headless
// joiner logged on and chatting; a second windowed program joins, the host
// begins, and a chat line crosses between the two game windows over their
// maps. The pictures go to the build folder as
// program-two-player-<size>-*.png for a look.
#include <gtest/gtest.h>

#include "platform/TempFolder.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class ProgramTwoPlayerTest : public ::testing::TestWithParam<QSize>
{
};

// How many pixels of the region differ between the pictures.
int DifferingPixels(const QImage& first, const QImage& second, const QRect& region)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (first.pixel(x, y) != second.pixel(x, y))
                ++count;
    return count;
}

TEST_P(ProgramTwoPlayerTest, TheHostsSetUpMeetsTheJoinersAndAChatLineCrossesBetweenTheGameWindows)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    const QSize size = GetParam();
    const std::string sizeName = std::to_string(size.width()) + "x" + std::to_string(size.height());
    TempFolder home;
    for (const char* who : {"host", "joiner", "chatter"}) {
        // Each program keeps its runtime files only in a folder of its user's alone.
        std::filesystem::create_directories(home.Path() / who);
        std::filesystem::permissions(home.Path() / who, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    const std::string prefix = std::string(TARVEX_BUILD_FOLDER) + "/program-two-player-" + sizeName;
    const char* const steps[] = {"host-waiting", "host-chat", "joiner-setup", "host-setup", "joiner-game",
                                 "host-game"};
    for (const char* step : steps)
        std::filesystem::remove(prefix + "-" + step + ".png");
    for (const char* failed : {"-failed-host.png", "-failed-joiner.png"})
        std::filesystem::remove(prefix + failed);
    const std::string command = "\"" TARVEX_TWO_PLAYER_GRAB "\" \"" + prefix + "\" 60 " +
                                std::to_string(size.width()) + " " + std::to_string(size.height()) + " '" +
                                home.Path().string() + "' \"" TARVEX_PROGRAM "\" \"" TARVEX_HEADLESS_PROGRAM "\"";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "step " << WEXITSTATUS(status) << " failed: see " << prefix << "-failed-host.png and -failed-joiner.png";
    QImage pictures[6];
    for (int i = 0; i < 6; ++i) {
        pictures[i] = QImage(QString::fromStdString(prefix + "-" + steps[i] + ".png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(pictures[i].size(), size) << steps[i];
    }
    // The set-up dialog changed between waiting alone and the chat with
    // the joiner: its right half holds the names and the chat.
    const QRect middle(size.width() / 2, size.height() / 4, size.width() / 4, size.height() / 2);
    EXPECT_GT(DifferingPixels(pictures[0], pictures[1], middle), 200);
    // Both game windows show their side panel (its background at the
    // screen's right edge above the bars).
    for (const int game : {4, 5})
        EXPECT_EQ(pictures[game].pixel(size.width() - 4, size.height() - 40), qRgb(40, 46, 32)) << steps[game];
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, ProgramTwoPlayerTest, ::testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
} // namespace
