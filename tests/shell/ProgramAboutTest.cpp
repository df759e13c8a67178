// The real program under a virtual X server at the two screen sizes a player
// most likely has: ABOUT on the start screen opens the about box, whose
// credits move between two pictures taken four seconds apart. The pictures
// go to the build folder as program-about-<size>-early.png and -later.png.
#include <gtest/gtest.h>

#include "platform/TempFolder.h"

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class ProgramAboutTest : public ::testing::TestWithParam<QSize>
{
};

TEST_P(ProgramAboutTest, TheAboutBoxOpensFromTheStartScreenAndItsCreditsScroll)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
    const QSize size = GetParam();
    const std::string sizeName = std::to_string(size.width()) + "x" + std::to_string(size.height());
    TempFolder home;
    std::filesystem::permissions(home.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const std::string prefix = std::string(TARVEX_BUILD_FOLDER) + "/program-about-" + sizeName;
    for (const char* step : {"-early.png", "-later.png", "-failed.png"})
        std::filesystem::remove(prefix + step);
    const std::string command =
        "env -u QT_QPA_PLATFORM XDG_DATA_HOME='" + (home.Path() / "data").string() + "' XDG_CONFIG_HOME='" +
        (home.Path() / "config").string() + "' XDG_RUNTIME_DIR='" + home.Path().string() +
        "' xvfb-run -a -s '-screen 0 " + sizeName + "x24' sh -c '\"" TARVEX_PROGRAM "\" /resolution debug & p=$!; \"" +
        TARVEX_ABOUT_GRAB "\" \"" + prefix + "\" 30; r=$?; kill $p; wait $p; exit $r' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << prefix << "-failed.png";
    const QImage early(QString::fromStdString(prefix + "-early.png"));
    const QImage later(QString::fromStdString(prefix + "-later.png"));
    ASSERT_EQ(early.size(), size);
    ASSERT_EQ(later.size(), size);
    // The credits moved; the box stayed where it was.
    EXPECT_NE(early, later);
    const QPoint middle(size.width() / 2, size.height() / 2);
    EXPECT_EQ(early.pixel(middle), later.pixel(middle));
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, ProgramAboutTest, ::testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
} // namespace
