// Display modes on a fixed list of modes given in the screen's place: the
// best refresh rate, a size not offered at the depth asked for, the result
// texts, and the start-up dialog's list of modes with their rates.
#include <gtest/gtest.h>

#include "app/GameCommandLineOptionProcessor.h"
#include "shell/GameDisplayModes.h"
#include "shell/GameStartupOptionsDialog.h"
#include "shell/OptimalRefreshRateSelector.h"
#include "shell/SupportedRefreshRateTester.h"

#include <QRadioButton>
#include <QTimer>

#include <string>
#include <vector>

namespace
{
// 1920 x 1080 at 32 bits stands three times with rising rates, so only a search through the whole
// list ends at 85. 1280 x 1024 stands at 16 bits alone, which gives the tests a size that is
// listed and still refused at 32.
const std::vector<VideoMode> kModes = {
    {1920, 1080, 32, 60}, {1920, 1080, 32, 75}, {1920, 1080, 32, 85}, {1920, 1080, 16, 60},
    {1280, 1024, 16, 60}, {1680, 1050, 32, 60}, {1366, 768, 32, 144},
};

// The mode list, the dialog's resolution table and the command line's resolution are all reached
// through static methods and outlive a test, so each test has to begin by resetting them.
class DisplayModesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameDisplayModes::SetModeList(kModes);
        for (auto& [index, entry] : GameStartupOptionsDialog::GetResolutionTable())
            entry.depths = 0;
        GameCommandLineOptionProcessor::SetCommandLineResolution({});
    }
    // Passing no list, as opposed to an empty one, goes back to the screen's own modes, which
    // ScreenDisplayModesTest relies on.
    void TearDown() override { GameDisplayModes::SetModeList(std::nullopt); }
};

TEST_F(DisplayModesTest, TheBestRateOfASizeAndDepthIsChosenAndOthersAreNotOffered)
{
    const struct
    {
        std::int32_t width, height, bits;
        bool supported;
        std::int32_t rate;
    } cases[] = {
        {1920, 1080, 32, true, 85}, {1920, 1080, 16, true, 60}, {1366, 768, 32, true, 144},
        {1280, 1024, 32, false, 0}, {1280, 1024, 16, true, 60}, {2560, 1440, 32, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ":" + std::to_string(c.bits));
        EXPECT_EQ(GameDisplayModes::IsModeSupported(c.width, c.height, c.bits), c.supported);
        EXPECT_EQ(GameDisplayModes::GetOptimalRefreshRate(c.width, c.height, c.bits, kModes), c.rate);
        // Neither a listed rate nor the 0 expected on refusal, so the check below proves that
        // SetDisplayMode writes its answer even when it refuses the mode.
        std::int32_t chosen = -5;
        // A rate of -1 leaves the choice to the call: 1920 x 1080 at 32 bits comes back with 85,
        // the same rate GetOptimalRefreshRate gives.
        EXPECT_EQ(GameDisplayModes::SetDisplayMode(c.width, c.height, c.bits, -1, &chosen), c.supported);
        EXPECT_EQ(chosen, c.rate);
        // The text belongs to the last request, so it is read right after SetDisplayMode.
        EXPECT_EQ(GameDisplayModes::GetLastErrorText(), c.supported ? "The request completed successfully."
                                                                    : "The display does not offer that mode.");
    }
}

// The tester stops at the first match; the selector looks at every mode.
TEST_F(DisplayModesTest, TheTesterStopsAtTheFirstMatchAndTheSelectorNever)
{
    SupportedRefreshRateTester tester(1920, 1080, 32);
    // Visit answers whether to go on: true for a mode that does not match, false once the size and
    // depth are found.
    EXPECT_TRUE(tester.Visit({1280, 1024, 32, 60}));
    EXPECT_FALSE(tester.Visit({1920, 1080, 32, 60}));
    EXPECT_TRUE(tester.IsFound());
    OptimalRefreshRateSelector selector(1920, 1080, 32);
    EXPECT_TRUE(selector.Visit({1920, 1080, 32, 85}));
    EXPECT_TRUE(selector.Visit({1920, 1080, 32, 60}));
    // 100 is above 85 but stands at 16 bits, so it must not become the result.
    EXPECT_TRUE(selector.Visit({1920, 1080, 16, 100}));
    EXPECT_EQ(selector.GetResult(), 85);
}

TEST_F(DisplayModesTest, AResultNotInTheTableReadsUnknownError)
{
    EXPECT_EQ(GameDisplayModes::GetResultText(GameDisplayModes::kOK), "The request completed successfully.");
    EXPECT_EQ(GameDisplayModes::GetResultText(0x7FFF), "Unknown error.");
    EXPECT_EQ(GameDisplayModes::GetResultText(-1), "Unknown error.");
}

// The start-up refuses a size the display offers only at 16 bits.
TEST_F(DisplayModesTest, ASizeNotOfferedAtThirtyTwoBitsIsRefusedAtStartUpWithItsText)
{
    GameCommandLineOptionProcessor options;
    std::vector<std::string> messages;
    options.SetErrorSink([&messages](const std::string& text) { messages.push_back(text); });
    options.SetModeQuery([](std::int32_t width, std::int32_t height, std::int32_t bits) {
        // The same question the display answers elsewhere: with kModes, 1280 x 1024 at 32 bits is
        // false, which makes CheckOptions refuse and send its text to the sink.
        return GameDisplayModes::IsModeSupported(width, height, bits);
    });
    options.ParseArguments({"/resolution", "1280x1024"});
    EXPECT_FALSE(options.CheckOptions());
    EXPECT_EQ(messages, std::vector<std::string>{"Resolution 1280x1024 is not supported on your computer."});
    GameCommandLineOptionProcessor::SetCommandLineResolution({});
}

// The dialog offers the listed sizes with their best rates; its picture goes
// to the build folder.
TEST_F(DisplayModesTest, TheStartUpDialogListsTheModesWithTheirBestRates)
{
    GameStartupOptionsDialog dialog;
    // exec() blocks in its own event loop, so the picture is taken by a timer that fires inside
    // it; reject() then ends the loop and lets the test go on.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.adjustSize();
        const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/startup-display-modes.png";
        EXPECT_TRUE(dialog.grab().save(QString::fromStdString(file), "PNG")) << file;
        dialog.reject();
    });
    dialog.exec();
    QRadioButton* wide = dialog.GetButton(6782);    // 1920 x 1080
    QRadioButton* wide16 = dialog.GetButton(6778);  // 1680 x 1050
    QRadioButton* narrow = dialog.GetButton(6780);  // 1366 x 768
    QRadioButton* large = dialog.GetButton(6783);   // 2560 x 1440
    ASSERT_TRUE(wide && wide16 && narrow && large);
    EXPECT_TRUE(wide->isEnabled());
    EXPECT_EQ(wide->text(), "1920 x 1080, 85 Hz");
    EXPECT_EQ(wide16->text(), "1680 x 1050, 60 Hz");
    EXPECT_EQ(narrow->text(), "1366 x 768, 144 Hz");
    // No listed mode has this size, so the button is greyed and its text carries no rate.
    EXPECT_FALSE(large->isEnabled());
    EXPECT_EQ(large->text(), "2560 x 1440");
    // The desktop's line reads 60 Hz, the rate of the first entry in kModes, while the button for
    // the same size reads the best rate, 85.
    EXPECT_EQ(dialog.GetButton(GameStartupOptionsDialog::kDesktopButton)->text(),
              "Keep the desktop's resolution (1920 x 1080, 60 Hz)");
}

// Without a fixed list the screen's own modes are listed: its own size first,
// at the rate the window system reports.
TEST(ScreenDisplayModesTest, TheScreensOwnSizeComesFirstAtItsRate)
{
    const std::vector<VideoMode> modes = GameDisplayModes::ListModes(QSize(1920, 1080), 24, 75);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front().width, 1920);
    EXPECT_EQ(modes.front().height, 1080);
    for (const VideoMode& mode : modes) {
        EXPECT_EQ(mode.refreshRate, 75);
        EXPECT_LE(mode.width, 1920);
        EXPECT_LE(mode.height, 1080);
    }
    // The screen was given as 24 bits deep, and its modes still answer a question for 32.
    EXPECT_TRUE(GameDisplayModes::IsModeSupported(1366, 768, 32, modes));
    EXPECT_FALSE(GameDisplayModes::IsModeSupported(1920, 1200, 32, modes));
    // A 16 bit screen does not, even for its own size.
    EXPECT_FALSE(GameDisplayModes::IsModeSupported(1920, 1080, 32, GameDisplayModes::ListModes(QSize(1920, 1080), 16, 60)));
}
} // namespace
