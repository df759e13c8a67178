// The window factory: the game window asks it for the task tool palette and
// the end-of-game dialog, a test's factory takes its place, and the desktop
// factory puts its messages and reports over the map. The view's display
// settings go to the profile when a game is left and come back in the next.
#include "GameWindowTestSupport.h"

#include "anim/GameAnimEnemyForceHandler.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "app/GameEventThread.h"
#include "app/WindowFactory.h"
#include "events/ScenReport.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "frontend/QtWindow.h"
#include "intel/ScenIntelEnemyForce.h"
#include "mapview/MapMessages.h"
#include "mapview/ToolViewReports.h"
#include "mapview/Win32GameViewFrame.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"
#include "shell/Win32WindowFactory.h"
#include "tools/Win32ToolPalette.h"

#include <memory>
#include <mutex>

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
    // By then the side has seen enemy units that have moved on since.
    static constexpr std::uint32_t kPicturesMinute = 240;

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

// Where each picture of the player's side is drawn, and where its unit
// really stands, for the pictures whose unit is on the map or destroyed.
struct PicturePlace
{
    FPPoint<std::int32_t> shown;
    FPPoint<std::int32_t> truth;
};

class PlayerPicturesFinder final : public GameAnimObjectVisitor
{
public:
    bool Visit(GameAnimObject&) override { return false; }
    bool Enter(GameAnimObject& handler) override
    {
        auto* pictures = dynamic_cast<GameAnimEnemyForceHandler*>(&handler);
        if (pictures != nullptr && pictures->GetViewCode() == GameAnimEnemyForceHandler::kPlayerSideView)
            found = pictures;
        return false;
    }
    GameAnimEnemyForceHandler* found = nullptr;
};

std::vector<PicturePlace> PicturePlaces(GameDocument& document)
{
    PlayerPicturesFinder finder;
    GetGameAnimManager().Visit(finder, false);
    std::vector<PicturePlace> places;
    if (finder.found == nullptr)
        return places;
    const std::lock_guard lock(document.GetEventThread()->GetStateLock());
    finder.found->ForEachObject([&places](GameAnimForceObject& object) {
        const auto* picture = dynamic_cast<const ScenIntelEnemyForce*>(object.GetForce());
        const ScenRealForce* real = picture != nullptr ? picture->GetRealForce() : nullptr;
        if (real == nullptr || (real->GetStatus() != GameAnimForceData::kOnMap &&
                                real->GetStatus() != GameAnimForceData::kDestroyed))
            return;
        places.push_back(PicturePlace{object.GetDisplayLocation(), real->GetLocation()});
    });
    return places;
}

// The end-of-game report shows the enemy the side knew of where it really
// stands, not where it was last seen.
TEST_F(WindowFactoryTest, TheEndOfGameReportShowsTheKnownEnemyAtItsTruePlaces)
{
    CountingWindowFactory factory;
    OpenFirstScenarioOnTheSamplePlan();
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(kPicturesMinute), std::chrono::seconds(120)));
    QApplication::processEvents();
    const auto misplaced = [](const std::vector<PicturePlace>& places) {
        return std::count_if(places.begin(), places.end(),
                             [](const PicturePlace& place) { return place.shown != place.truth; });
    };
    const std::vector<PicturePlace> before = PicturePlaces(*m_document);
    ASSERT_FALSE(before.empty()) << "the side knows no enemy by then";
    ASSERT_GT(misplaced(before), 0) << "every picture already stands at its unit";

    factory.answer = 1;
    EXPECT_TRUE(m_window->ShowEndOfGameReport());
    QApplication::processEvents();
    const std::vector<PicturePlace> after = PicturePlaces(*m_document);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(misplaced(after), 0);
    // The picture: the view on the first of them.
    m_view->ZoomToCentreOn(m_view->GetZoom(), after.front().truth);
    QApplication::processEvents();
    const QImage picture = m_window->grab().toImage();
    picture.save(QStringLiteral("end-of-game-true-places.png"));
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
