// The window factory: the game window asks it for the task tool palette and
// the end-of-game dialog, a test's factory takes its place, and the desktop
// factory puts its messages and reports over the map. The view's display
// settings go to the profile when a game is left and come back in the next.
#include "GameWindowTestSupport.h"

#include "app/WindowFactory.h"
#include "events/ScenReport.h"
#include "foundation/FPMapViewOptions.h"
#include "frontend/QtWindow.h"
#include "mapview/MapMessages.h"
#include "mapview/ToolViewReports.h"
#include "mapview/Win32GameViewFrame.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"
#include "shell/Win32WindowFactory.h"
#include "tools/Win32ToolPalette.h"

#include <memory>

namespace window_factory_test
{
using namespace game_window_test;

// Makes the desktop's palette, counting, and answers the end of a game as told.
class CountingWindowFactory final : public WindowFactory
{
public:
    ToolPalette* CreateToolPalette(bool inGame, PlatformWindow* parent) override
    {
        ++palettes;
        return new Win32ToolPalette(inGame, QtWindow::WidgetOf(parent));
    }
    std::int32_t ShowEndGame(const EndGameReport& report, PlatformWindow*) override
    {
        reports.push_back(report);
        return answer;
    }

    int palettes = 0;
    std::int32_t answer = 0;
    std::vector<EndGameReport> reports;
};

class WindowFactoryTest : public ShellTest
{
protected:
    void SetUp() override
    {
        FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        FPSettingsStore::Install(nullptr);
    }
};

TEST_F(WindowFactoryTest, TheGameWindowTakesOnePaletteAndItsEndOfGameReportFromTheFactory)
{
    CountingWindowFactory factory;
    ASSERT_EQ(WindowFactory::Get(), &factory);
    OpenFirstScenario();
    EXPECT_EQ(factory.palettes, 1);
    ASSERT_NE(m_window->GetToolPalette(), nullptr);
    EXPECT_EQ(m_window->GetToolPalette()->parentWidget(), m_window);

    // OK (0) leaves the game; anything else stays with the map.
    factory.answer = 0;
    EXPECT_FALSE(m_window->ShowEndOfGameReport());
    factory.answer = 1;
    EXPECT_TRUE(m_window->ShowEndOfGameReport());
    ASSERT_EQ(factory.reports.size(), 2u);
    EXPECT_FALSE(factory.reports.front().result.empty());
    EXPECT_NE(factory.reports.front().losses.find("Personnel lost: "), std::string::npos);
}

// Leaving a game and starting the next keeps the view's icon style,
// footprint style, unit information and overlay, through the profile.
TEST_F(WindowFactoryTest, TheViewsDisplaySettingsSurviveLeavingTheGameAndStartingTheNext)
{
    OpenFirstScenario();
    FPMapViewOptions& options = m_window->GetMapFrame()->GetOptions();
    options.SetIconStyle(2);
    options.SetFootprintStyle(1);
    options.SetUnitInfoMode(6);
    options.SetOverlay(3);
    QPointer<FGGameWindow> first(m_window);
    LeaveGame(*m_window);
    ASSERT_TRUE(QTest::qWaitFor([&first] { return first.isNull(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_control->GetStartScreen() != nullptr; }, 20000));
    EXPECT_EQ(FPSettingsStore::Get().GetInt("View Options", "Force Icon Style"), 2);

    OpenFirstScenario();
    const FPMapViewOptions& next = m_window->GetMapFrame()->GetOptions();
    EXPECT_EQ(next.GetIconStyle(), 2);
    EXPECT_EQ(next.GetFootprintStyle(), 1);
    EXPECT_EQ(next.GetUnitInfoMode(), 6);
    EXPECT_EQ(next.GetOverlay(), 3);
}

TEST(Win32WindowFactoryTest, MessagesAndReportsGoOverTheMap)
{
    Win32WindowFactory factory;
    EXPECT_EQ(&Win32WindowFactory::GetOrMake(), &factory);
    MapMessages::Clear();
    factory.ShowMessage("the recording cannot be written");
    ToolViewReports& reports = GetToolViewReports();
    ASSERT_GE(reports.GetNewest(), 0);
    const ToolViewReports::Entry& message = reports.GetEntry(reports.GetNewest());
    EXPECT_EQ(message.text, "DEBUG: the recording cannot be written");
    EXPECT_EQ(message.colour, Win32WindowFactory::kMessageColour);
    EXPECT_EQ(message.level, Win32WindowFactory::kMessageLevel);

    ScenReport report;
    report.SetText("B Company is under fire");
    report.SetCategory(1);
    report.SetLocation(FPPoint<std::int32_t>(1200, 3400));
    factory.ShowReport(report);
    const ToolViewReports::Entry& shown = reports.GetEntry(reports.GetNewest());
    EXPECT_NE(shown.text.find(" - B Company is under fire"), std::string::npos) << shown.text;
    EXPECT_EQ(shown.colour, MapMessages::GetReportColour(1));
    EXPECT_EQ(shown.location, FPPoint<std::int32_t>(1200, 3400));
    MapMessages::Clear();
}

// A test's factory replaces the program's while it lives, and the program's
// serves again after it.
TEST(Win32WindowFactoryTest, AFactoryMadeLaterReplacesTheProgramsWhileItLives)
{
    Win32WindowFactory program;
    {
        CountingWindowFactory test;
        EXPECT_EQ(&Win32WindowFactory::GetOrMake(), &test);
    }
    EXPECT_EQ(&Win32WindowFactory::GetOrMake(), &program);
}
} // namespace window_factory_test
