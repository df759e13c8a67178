// What the game window tells a player who has never seen it: where the
// first view opens, which unit is selected and what an order did, and the
// names on the map. Played with Qt's test events on the sample.

#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimEffects.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimObjectVisitor.h"
#include "app/GameDocument.h"
#include "app/GameSpeedManager.h"
#include "app/GameStateChecksum.h"
#include "foundation/FPNotificationQueue.h"
#include "shell/FGMessageListControl.h"
#include "shell/FGMessageTab.h"
#include "shell/FGMsgLogDialog.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"
#include "map/Map.h"
#include "mapview/InteractionFilter.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"
#include "mapview/MapMessages.h"
#include "mapview/MapViewGlobals.h"
#include "mapview/ToolViewReports.h"
#include "mapview/VersionLabel.h"
#include "mapview/Win32ForceIcons.h"
#include "mapview/Win32MapView.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "shell/FGAnimLookup.h"
#include "shell/FGDisplayToolBar.h"
#include "shell/FGFloatingDialog.h"
#include "shell/FGGameWindow.h"
#include "shell/GameStartupOptionsDialog.h"
#include "shell/FGIconRadioButton.h"
#include "shell/FGOrdersTab.h"
#include "shell/FGTaskToolButton.h"
#include "shell/FGToolBarRow.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using game_window_test::SelectedNames;

class GameWindowGuidanceTest : public game_window_test::ShellTest
{
protected:
    void Show(int zoom, Point centre)
    {
        m_view->ZoomToCentreOn(zoom, centre);
        QApplication::processEvents();
    }

    // A click that the arrow tool takes once the double-click time passed.
    void ClickAt(Point point, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(m_view, Qt::LeftButton, keys, m_view->MapToClient(point));
        QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    }

    ScenRealForce* Unit(const std::string& name)
    {
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*m_document, name);
        return units.size() == 1 ? units.front() : nullptr;
    }

    Point LocationOf(const std::string& name)
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenRealForce* unit = Unit(name);
        return unit != nullptr ? unit->GetLocation() : Point();
    }

    // Where the player's units on the map stand.
    std::vector<Point> PlayerUnitPlaces()
    {
        std::vector<Point> places;
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        for (const auto& entry : m_document->GetSide()->GetForces())
            if (const ScenRealForce* unit = entry.Get(); unit != nullptr && unit->IsOnMap())
                places.push_back(unit->GetLocation());
        return places;
    }

    QString Status() const { return m_window->GetStatusText(); }

    // The routes of the player's orders on the map.
    static std::vector<GameAnimTask*> OrderRoutes()
    {
        struct Finder final : GameAnimObjectVisitor
        {
            std::vector<GameAnimTask*> found;
            bool Visit(GameAnimObject& object) override
            {
                if (auto* route = dynamic_cast<GameAnimTask*>(&object); route != nullptr && route->HasGameTask())
                    found.push_back(route);
                return false;
            }
        } finder;
        GetGameAnimManager().Visit(finder, false);
        return finder.found;
    }

    // The program's window with the boxes floating over it (windows of
    // their own, which a grab of the window leaves out) where they stand.
    void SaveShot(const std::string& name)
    {
        m_view->Invalidate();
        QApplication::processEvents();
        QImage picture = m_control->grab().toImage();
        if (FGGameWindow* window = m_control->GetGameWindow()) {
            QPainter painter(&picture);
            const QPoint origin = m_control->mapToGlobal(QPoint(0, 0));
            for (int type = 1; type <= FGGameWindow::kDialogTypes; ++type)
                if (FGFloatingDialog* dialog = window->GetDialog(type); dialog != nullptr && dialog->isVisible())
                    painter.drawPixmap(dialog->mapToGlobal(QPoint(0, 0)) - origin, dialog->grab());
        }
        const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/" + name;
        EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG")) << file;
    }
};

// ----- The first view -----

struct FirstViewCase
{
    int viewWidth;
    int viewHeight;
    int areaWidth;
    int areaHeight;
    int level;
    // The map the area lies on; a big one unless a case says otherwise.
    int mapWidth = 60000;
    int mapHeight = 60000;
};

class FirstViewLevelTest : public ::testing::TestWithParam<FirstViewCase>
{
};

TEST_P(FirstViewLevelTest, TheClosestLevelThatShowsTheAreaWithRoomToSpare)
{
    const FirstViewCase& c = GetParam();
    EXPECT_EQ(FGGameWindow::FirstViewLevel(QSize(c.viewWidth, c.viewHeight), QSize(c.areaWidth, c.areaHeight),
                                           QSize(c.mapWidth, c.mapHeight)),
              c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, FirstViewLevelTest,
    ::testing::Values(
        // One unit, or units standing together: no closer than 8 m a pixel.
        FirstViewCase{800, 600, 0, 0, 3}, FirstViewCase{800, 600, 1000, 800, 3},
        // 4 km fits 640 pixels at 8 m; 4.1 km does not.
        FirstViewCase{800, 600, 5120, 3840, 3}, FirstViewCase{800, 600, 5128, 3840, 4},
        // The height decides as well as the width.
        FirstViewCase{800, 600, 1000, 3848, 4},
        // A 10 x 8 km map in a narrow map view, and in a full-HD window's.
        FirstViewCase{700, 600, 10000, 8000, 5, 10000, 8000}, FirstViewCase{1700, 1020, 10000, 8000, 4, 10000, 8000},
        // The sample's units (3.7 x 3.8 km on its 10 x 8 km map): at 8 m the
        // map fills a 1024 x 768 window's view; in a full-HD window's it
        // would stand small in a field, so 4 m, where it fills the view and
        // the units still fit with room for their icons.
        FirstViewCase{804, 708, 3700, 3800, 3, 10000, 8000}, FirstViewCase{1700, 1050, 3700, 3800, 2, 10000, 8000},
        // At 4 m the units would touch the view's edge: 8 m with the field.
        FirstViewCase{1380, 940, 3700, 3800, 3, 10000, 8000},
        // A map that fills the view at no level a unit is seen at: the
        // level that shows the units.
        FirstViewCase{1700, 1050, 1000, 1000, 3, 2000, 2000},
        // Nothing fits closer: the outermost level.
        FirstViewCase{100, 100, 60000, 60000, 6}, FirstViewCase{1, 1, 100, 100, 6}),
    [](const ::testing::TestParamInfo<FirstViewCase>& info) {
        const FirstViewCase& c = info.param;
        return "View" + std::to_string(c.viewWidth) + "x" + std::to_string(c.viewHeight) + "Area" +
               std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight) + "Map" + std::to_string(c.mapWidth) +
               "x" + std::to_string(c.mapHeight);
    });

// Along one axis: the units' centre, moved in so that the view ends at the
// map's edge where the map is the wider.
TEST(FirstViewCentreTest, TheViewStaysOverTheMap)
{
    struct Case
    {
        int unitsCentre;
        int viewPixels;
        int mapMetres;
        int level;
        int centre;
    };
    const Case cases[] = {
        // 580 pixels at 8 m are 4640 m: half of it from either edge.
        {4000, 580, 8000, 3, 4000},
        {5900, 580, 8000, 3, 8000 - 2320},
        {500, 580, 8000, 3, 2320},
        // At 16 m the whole map fits: the view stays on the units.
        {5900, 580, 8000, 4, 5900},
        // Exactly the map's width: the units as well.
        {100, 1000, 8000, 3, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FGGameWindow::FirstViewCentre(c.unitsCentre, c.viewPixels, c.mapMetres, c.level), c.centre)
            << c.unitsCentre << " in " << c.viewPixels << " pixels at level " << c.level;
}

// The first view moves off the units' centre, as little as it may, so that
// the boxes over the map hide as few of them as can be; never so far that
// an icon leaves the view. A 400 x 300 view at 8 m a pixel (3.2 x 2.4 km)
// on an 8 km map, a box over its top left corner.
TEST(FirstViewClearOfTest, TheBoxesHideTheFewestUnitsTheViewCanKeepInSight)
{
    const QSize view(400, 300);
    const QSize map(8000, 8000);
    const std::vector<QRect> corner = {QRect(0, 0, 150, 150)};
    const auto hidden = [&](const std::vector<QPoint>& units, QPoint centre) {
        int count = 0;
        const QPoint origin(centre.x() - (400 << 3) / 2, centre.y() - (300 << 3) / 2);
        for (const QPoint& unit : units) {
            const QRect icon(QPoint((unit.x() - origin.x()) >> 3, (unit.y() - origin.y()) >> 3) - QPoint(18, 16),
                             QSize(36, 33));
            EXPECT_TRUE(QRect(QPoint(0, 0), view).contains(icon)) << unit.x() << ", " << unit.y() << " out of sight";
            count += icon.intersects(corner.front()) ? 1 : 0;
        }
        return count;
    };
    // Under the box at the units' centre; the view can rise until the
    // top unit stands below the box with the bottom one still in sight.
    const std::vector<QPoint> escape = {QPoint(1000, 2000), QPoint(2000, 2500)};
    const QPoint preferred(1600, 2250);
    ASSERT_EQ(hidden(escape, preferred), 1);
    const QPoint moved = FGGameWindow::FirstViewClearOf(escape, view, map, 3, corner, preferred);
    EXPECT_EQ(hidden(escape, moved), 0);
    EXPECT_EQ(moved.x(), preferred.x()) << "a move sideways frees nothing here";
    EXPECT_GT(moved.y(), preferred.y() - 450) << "further than it needs";
    struct Case
    {
        const char* what;
        std::vector<QPoint> units;
        std::vector<QRect> covered;
    };
    const Case stays[] = {
        {"no box", escape, {}},
        // A box over the whole view hides them wherever it goes.
        {"a box over everything", escape, {QRect(0, 0, 400, 300)}},
        // Clear of the box the bottom unit would leave the view.
        {"no room to move", {QPoint(1000, 2000), QPoint(2000, 3100)}, corner},
    };
    for (const Case& c : stays)
        EXPECT_EQ(FGGameWindow::FirstViewClearOf(c.units, view, map, 3, c.covered, preferred), preferred) << c.what;
}

class FirstViewTest : public GameWindowGuidanceTest, public ::testing::WithParamInterface<QSize>
{
};

TEST_P(FirstViewTest, ANewGameOpensOnThePlayersUnitsAtTheLevelThatShowsThemAll)
{
    const QSize size = GetParam();
    m_control->showNormal();
    m_control->resize(size);
    QApplication::processEvents();
    OpenFirstScenario();
    const std::vector<Point> places = PlayerUnitPlaces();
    ASSERT_FALSE(places.empty());
    const QRect shown = m_view->rect();
    for (const Point& place : places)
        EXPECT_TRUE(shown.contains(m_view->MapToClient(place)))
            << "(" << place.x << ", " << place.y << ") outside the first view";
    // Closer than the outermost level, where the units stand in one blob.
    EXPECT_LT(m_view->GetZoom(), Win32MapView::kMaxZoom);
    // The sample's map fills the view at both sizes: no strip of the ground
    // beyond its edge, though the units stand near it, and no field round a
    // small map in a big window.
    const FPSize<std::int32_t> mapSize = m_view->GetMap()->GetSize();
    const QPoint origin = m_view->MapToClient(Point(0, 0));
    const QPoint far = m_view->MapToClient(Point(mapSize.cx, mapSize.cy));
    EXPECT_LE(origin.x(), 0);
    EXPECT_LE(origin.y(), 0);
    EXPECT_GE(far.x(), shown.width());
    EXPECT_GE(far.y(), shown.height());
    // Every unit's icon shows whole.
    for (const Point& place : places)
        EXPECT_TRUE(shown.contains(QRect(m_view->MapToClient(place) - QPoint(18, 17), QSize(36, 33))))
            << "(" << place.x << ", " << place.y << ") at the first view's edge";
    // The window is titled with the scenario's name, not its file's.
    std::string name;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        name = m_document->GetScenario()->GetName();
    }
    ASSERT_FALSE(name.empty());
    bool titled = false;
    for (const QLabel* label : m_window->findChildren<QLabel*>())
        titled = titled || label->text().toStdString() == name;
    EXPECT_TRUE(titled) << name;
    SaveShot("first-view-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png");
}

// The sample's units stand close together in the first view: no name
// covers another or an icon, and each drawn is a unit's whole name.
TEST_P(FirstViewTest, NamesInTheFirstViewNeitherCoverOneAnotherNorAreCut)
{
    const QSize size = GetParam();
    m_control->showNormal();
    m_control->resize(size);
    QApplication::processEvents();
    OpenFirstScenario();
    m_view->Invalidate();
    m_view->repaint();
    const std::vector<std::pair<QRect, QString>>& labels = m_view->GetLastNameLabels();
    ASSERT_FALSE(labels.empty()) << "no names at the first view's zoom";
    std::set<std::string> names;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        for (const auto& entry : m_document->GetSide()->GetForces())
            if (const ScenRealForce* unit = entry.Get())
                names.insert(unit->GetName());
    }
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    const QFontMetrics metrics(font);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string text = labels[i].second.toStdString();
        EXPECT_EQ(names.count(text), 1U) << '"' << text << "\" is no unit's whole name";
        EXPECT_GE(labels[i].first.width(), metrics.horizontalAdvance(labels[i].second)) << text;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(labels[i].first.intersects(labels[j].first))
                << text << " covers " << labels[j].second.toStdString();
    }
    SaveShot("first-view-names-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png");
}

// The boxes floating over the map (the controls box over its top left
// corner, the orders palette, the log) hide what lies under them: no name
// is written there, and the names of the sample's crowded western group
// still find room round their icons.
TEST_P(FirstViewTest, NoNameHidesUnderTheBoxesOverTheMap)
{
    const QSize size = GetParam();
    m_control->showNormal();
    m_control->resize(size);
    QApplication::processEvents();
    OpenFirstScenario();
    const FGFloatingDialog* controls = m_window->GetDialog(1);
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([controls] { return controls->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->GetCoveredAreas().empty(); }, 5000));
    m_view->Invalidate();
    m_view->repaint();
    const QRect viewOnScreen(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
    std::vector<std::pair<int, QRect>> boxes;
    for (int type = 1; type <= FGGameWindow::kDialogTypes; ++type)
        if (const FGFloatingDialog* dialog = m_window->GetDialog(type); dialog != nullptr && dialog->isVisible())
            boxes.emplace_back(type, dialog->frameGeometry().translated(-viewOnScreen.topLeft()));
    ASSERT_FALSE(boxes.empty());
    const std::vector<std::pair<QRect, QString>>& labels = m_view->GetLastNameLabels();
    for (const auto& [place, text] : labels)
        for (const auto& [type, box] : boxes)
            EXPECT_FALSE(place.intersects(box)) << text.toStdString() << " lies under dialog " << type;
    // The west group: its units in sight (clear of the boxes) keep their
    // names but for a few whose icons stand on one another.
    const std::set<std::string> west = {"G Company", "H Company", "I Company", "3rd Battalion HQ",
                                        "3rd Support Company", "4th Brigade HQ", "1st Field Battery",
                                        "2nd Field Battery", "3rd Field Battery", "1st Tank Company",
                                        "2nd Tank Company", "3rd Tank Company", "Armoured HQ"};
    int inSight = 0;
    int named = 0;
    for (const std::string& name : west) {
        const QPoint at = m_view->MapToClient(LocationOf(name));
        const QRect icon(at - QPoint(18, 17), QSize(36, 33));
        if (!m_view->rect().contains(icon) ||
            std::any_of(boxes.begin(), boxes.end(), [&icon](const auto& box) { return box.second.intersects(icon); }))
            continue;
        ++inSight;
        named += std::any_of(labels.begin(), labels.end(),
                             [&name](const auto& label) { return label.second.toStdString() == name; })
                     ? 1
                     : 0;
    }
    EXPECT_GE(inSight, 6);
    EXPECT_GE(named * 4, inSight * 3) << named << " of " << inSight << " named";
    // The first view stands the units clear of the controls box in the
    // corner where the western group is.
    const QRect controlsBox = controls->frameGeometry().translated(-viewOnScreen.topLeft());
    for (const Point& place : PlayerUnitPlaces())
        EXPECT_FALSE(controlsBox.intersects(QRect(m_view->MapToClient(place) - QPoint(18, 16), QSize(36, 33))))
            << "(" << place.x << ", " << place.y << ") under the controls box";
    SaveShot("first-view-boxes-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png");
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, FirstViewTest, ::testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST_F(GameWindowGuidanceTest, ASavedGameOpensAgainWhereThePlayerLeftTheMap)
{
    // A profile that keeps what is put in it (the test program has no player's profile).
    FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
    OpenFirstScenario();
    const Point centre(5200, 4400);
    Show(2, centre);
    const std::filesystem::path saved = m_data.Path() / "Kept view.tvg";
    m_files.AddAnswer(saved.string());
    m_window->SaveGame();
    ASSERT_TRUE(std::filesystem::exists(saved));
    // The save is confirmed where the player looks.
    EXPECT_EQ(Status(), "Game saved to Kept view.tvg.");
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));

    m_files.AddAnswer(saved.string());
    m_control->OnCommand(CGameControl::kLoadGame);
    ASSERT_NE(m_control->GetGameWindow(), nullptr);
    Win32MapView* view = m_control->GetGameWindow()->GetMapView();
    EXPECT_EQ(view->GetZoom(), 2);
    const Point now = view->ClientToMap(view->rect().center());
    EXPECT_LE(std::abs(now.x - centre.x), 8);
    EXPECT_LE(std::abs(now.y - centre.y), 8);
}

// ----- The floating dialogs' first places -----

class FirstPlacementTest : public GameWindowGuidanceTest, public ::testing::WithParamInterface<QSize>
{
};

TEST_P(FirstPlacementTest, TheDialogsOpenInsideTheWindowClearOfEachOtherAndOfTheBars)
{
    const QSize size = GetParam();
    m_control->showNormal();
    m_control->resize(size);
    QApplication::processEvents();
    OpenFirstScenario();
    // The controls box, the orders palette and the log are up in a first
    // game; the tools come up.
    if (!m_window->GetDialog(2)->isVisible())
        m_window->ToggleDialog(2);
    QApplication::processEvents();
    const QRect window(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
    const int barsTop = window.bottom() + 1 - m_window->GetBarsHeight();
    // The program's version in the map's bottom-right corner.
    const QRect version(m_view->mapToGlobal(Win32MapView::GetVersionLabelPoint(m_view->size())),
                        QSize(GetVersionLabelWidth(), kVersionLabelHeight));
    std::vector<std::pair<int, QRect>> placed;
    for (const int type : {1, 2, 3, 6}) {
        const FGFloatingDialog* dialog = m_window->GetDialog(type);
        ASSERT_NE(dialog, nullptr) << type;
        ASSERT_TRUE(dialog->isVisible()) << type;
        const QRect frame = dialog->frameGeometry();
        EXPECT_TRUE(window.contains(frame)) << "dialog " << type << " leaves the window";
        EXPECT_LE(frame.bottom(), barsTop - 1) << "dialog " << type << " covers the bars";
        EXPECT_FALSE(frame.intersects(version)) << "dialog " << type << " covers the version";
        for (const auto& [other, rect] : placed)
            EXPECT_FALSE(frame.intersects(rect)) << "dialogs " << other << " and " << type << " overlap";
        placed.emplace_back(type, frame);
    }
    SaveShot("first-dialogs-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png");
}

// Every size the display-mode question offers, and a window of a size it
// does not offer.
std::vector<QSize> OfferedWindowSizes()
{
    std::vector<QSize> sizes;
    for (const auto& [index, mode] : GameStartupOptionsDialog::GetResolutionTable())
        sizes.emplace_back(mode.width, mode.height);
    sizes.emplace_back(1600, 1000);
    return sizes;
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, FirstPlacementTest, ::testing::ValuesIn(OfferedWindowSizes()),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// ----- The floating dialogs when the window changes size -----

struct ResizeCase
{
    QSize from;
    QSize to;
};

void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << c.from.width() << "x" << c.from.height() << " to " << c.to.width() << "x" << c.to.height();
}

class ResizedWindowTest : public GameWindowGuidanceTest, public ::testing::WithParamInterface<ResizeCase>
{
};

// A game opened at one size, its window then made smaller or larger: the
// boxes up over the map, and one hidden before (the tools), stand inside the
// window, clear of the bars and of one another, and those of the right and
// the bottom stand where a game opened at the new size puts them.
TEST_P(ResizedWindowTest, TheDialogsFollowTheMapAndStayClearOfTheBars)
{
    const ResizeCase c = GetParam();
    m_control->showNormal();
    m_control->resize(c.from);
    QApplication::processEvents();
    OpenFirstScenario();
    FGFloatingDialog* tools = m_window->GetDialog(2);
    ASSERT_NE(tools, nullptr);
    if (!tools->isVisible())
        m_window->ToggleDialog(2);
    QApplication::processEvents();
    m_window->ToggleDialog(2);
    ASSERT_FALSE(tools->isVisible());
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(c.to));
    m_window->ToggleDialog(2);
    QApplication::processEvents();
    ASSERT_TRUE(tools->isVisible());
    const QRect window(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
    const int barsTop = window.bottom() + 1 - m_window->GetBarsHeight();
    std::vector<std::pair<int, QRect>> placed;
    for (const int type : {1, 2, 3, 6}) {
        const FGFloatingDialog* dialog = m_window->GetDialog(type);
        ASSERT_NE(dialog, nullptr) << type;
        ASSERT_TRUE(dialog->isVisible()) << type;
        const QRect frame = dialog->frameGeometry();
        EXPECT_TRUE(window.contains(frame)) << "dialog " << type << " leaves the window";
        EXPECT_LE(frame.bottom(), barsTop - 1) << "dialog " << type << " covers the bars";
        for (const auto& [other, rect] : placed)
            EXPECT_FALSE(frame.intersects(rect)) << "dialogs " << other << " and " << type << " overlap";
        placed.emplace_back(type, frame);
    }
    for (const int type : {1, 3, 6}) {
        const FGFloatingDialog* dialog = m_window->GetDialog(type);
        const std::optional<QPoint> first = FGGameWindow::FirstPlacement(type, m_window->GetMapArea(), dialog->size());
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(dialog->pos(), m_window->mapToGlobal(*first)) << "dialog " << type;
    }
    SaveShot("resized-dialogs-" + std::to_string(c.from.width()) + "-to-" + std::to_string(c.to.width()) + "x" +
             std::to_string(c.to.height()) + ".png");
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ResizedWindowTest,
                         ::testing::Values(ResizeCase{QSize(1920, 1080), QSize(1024, 768)},
                                           ResizeCase{QSize(1024, 768), QSize(1920, 1080)},
                                           ResizeCase{QSize(1600, 1000), QSize(1366, 768)}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) {
                             return std::to_string(info.param.from.width()) + "To" +
                                    std::to_string(info.param.to.width());
                         });

// A box keeps its distance to the nearer side of the old area across and
// down, then comes inside the new one no further than it must.
TEST(FollowMapAreaTest, ABoxKeepsToItsNearerSidesThenStaysInside)
{
    struct Case
    {
        const char* what;
        QRect box;
        QRect was;
        QRect now;
        QPoint at;
    };
    const QRect small(0, 0, 800, 600);
    const QRect large(0, 0, 1600, 1000);
    const Case cases[] = {
        {"top-left box, area grows", QRect(8, 36, 200, 100), small, large, QPoint(8, 36)},
        {"bottom-right box, area grows", QRect(592, 392, 200, 200), small, large, QPoint(1392, 792)},
        {"bottom-right box, area shrinks", QRect(1392, 792, 200, 200), large, small, QPoint(592, 392)},
        {"top-right box, area moves right", QRect(592, 36, 200, 100), small, small.translated(100, 0),
         QPoint(692, 36)},
        {"left box beyond the smaller area's right", QRect(600, 36, 300, 100), large, small, QPoint(500, 36)},
        {"box larger than the area", QRect(1000, 600, 900, 700), large, small, QPoint(0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FGGameWindow::FollowMapArea(c.box, c.was, c.now), c.at) << c.what;
}

// ----- Names -----

struct FaceNameCase
{
    const char* name;
    int width;
    const char* face;
};

class FaceNameTest : public ::testing::TestWithParam<FaceNameCase>
{
};

TEST_P(FaceNameTest, TheFaceHoldsWholeWordsOnly)
{
    const FaceNameCase& c = GetParam();
    EXPECT_EQ(std::string(Win32ForceIcons::FitWholeWords(c.name, c.width)), c.face);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FaceNameTest,
    ::testing::Values(FaceNameCase{"B Company", Win32ForceIcons::kFaceTextWidth, "B"},
                      FaceNameCase{"1st Battalion HQ", Win32ForceIcons::kFaceTextWidth, "1st"},
                      FaceNameCase{"HQ", Win32ForceIcons::kFaceTextWidth, "HQ"},
                      FaceNameCase{"  A B", Win32ForceIcons::kFaceTextWidth, "A B"},
                      // A first word wider than the face: nothing rather than a cut word.
                      FaceNameCase{"COMPANY", Win32ForceIcons::kFaceTextWidth, ""},
                      FaceNameCase{"", Win32ForceIcons::kFaceTextWidth, ""},
                      // Everything fits a wide enough face.
                      FaceNameCase{"B Company", 200, "B Company"}),
    [](const ::testing::TestParamInfo<FaceNameCase>& info) {
        std::string name = "Case" + std::to_string(info.index) + "Width" + std::to_string(info.param.width);
        return name;
    });

TEST_F(GameWindowGuidanceTest, TheSelectionIsNamedInTheStatusLine)
{
    OpenFirstScenario();
    Show(3, Point(3600, 2700));
    ClickAt(LocationOf("B Company"));
    ASSERT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});
    EXPECT_EQ(Status(), "Selected: B Company");
    SaveShot("unit-names-selected.png");
    // A rubber band over three companies.
    const QPoint from = m_view->MapToClient(Point(3200, 2100));
    const QPoint to = m_view->MapToClient(Point(4000, 3400));
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(m_view, from + (to - from) * step / 4);
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(QTest::qWaitFor([] { return SelectedNames().size() == 3; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Status() == "3 units selected"; }, 2000)) << Status().toStdString();
}

TEST_F(GameWindowGuidanceTest, UnitsAreLabelledWithTheirWholeNamesWhereTheZoomLeavesRoom)
{
    OpenFirstScenario();
    const Point company = LocationOf("B Company");
    Show(3, company);
    m_view->Invalidate();
    QApplication::processEvents();
    const QImage picture = m_view->grab().toImage();
    // The label lies under the icon, in the icon's name colour.
    const auto* object = dynamic_cast<const GameAnimForceObject*>(Unit("B Company")->GetAnimForce());
    ASSERT_NE(object, nullptr);
    const FPColor ink = object->GetData().GetIcon().GetColour(3);
    const QPoint at = m_view->MapToClient(company);
    const QSize iconSize = MapViewGlobals::kLargeIconSize;
    int inked = 0;
    // Below the icon that stands on the unit's place.
    for (int y = at.y() + iconSize.height() / 2; y <= at.y() + iconSize.height() + 14; ++y)
        for (int x = at.x() - iconSize.width() - 20; x <= at.x() + iconSize.width() + 20; ++x) {
            if (!picture.valid(x, y))
                continue;
            const QRgb pixel = picture.pixel(x, y);
            inked += std::abs(qRed(pixel) - ink.GetRed()) < 40 && std::abs(qGreen(pixel) - ink.GetGreen()) < 40 &&
                             std::abs(qBlue(pixel) - ink.GetBlue()) < 40
                         ? 1
                         : 0;
        }
    EXPECT_GT(inked, 20) << "no name under the icon";
    SaveShot("unit-names.png");
}

// ----- Controls that do nothing yet, and the keys the tooltips name -----

// Every dialog of the bar is built now: each button is enabled because its
// dialog exists, and one whose dialog were missing would say so.
TEST_F(GameWindowGuidanceTest, ADialogButtonWithoutItsDialogIsDisabledAndSaysSo)
{
    OpenFirstScenario();
    FGToolBarRow* bars = m_window->GetToolBars();
    for (int index = 0; index < FGToolBarRow::kDialogButtons - 1; ++index) {
        QPushButton* button = bars->GetDialogButton(index);
        SCOPED_TRACE(button->text().toStdString());
        const bool exists = m_window->GetDialog(index + 1) != nullptr;
        EXPECT_EQ(button->isEnabled(), exists);
        EXPECT_EQ(button->toolTip().contains("not available"), !exists) << button->toolTip().toStdString();
    }
    // "All" says what it does.
    EXPECT_TRUE(bars->GetDialogButton(FGToolBarRow::kDialogButtons - 1)->toolTip().contains("Hide or bring back"));
}

struct ViewKeyCase
{
    Qt::Key key;
    int button;
};

class ViewKeyTest : public GameWindowGuidanceTest, public ::testing::WithParamInterface<ViewKeyCase>
{
};

TEST_P(ViewKeyTest, TheKeyTheTooltipNamesTogglesItsButton)
{
    OpenFirstScenario();
    FGIconRadioButton* button = m_window->GetToolBars()->GetViewButton(GetParam().button);
    ASSERT_TRUE(button->toolTip().startsWith(QKeySequence(GetParam().key).toString() + " - "))
        << button->toolTip().toStdString();
    const bool before = button->isChecked();
    // Keys reach the program's active window.
    m_control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_control));
    m_view->setFocus();
    QTest::keyClick(m_view, GetParam().key);
    EXPECT_NE(button->isChecked(), before);
    QTest::keyClick(m_view, GetParam().key);
    EXPECT_EQ(button->isChecked(), before);
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewKeyTest,
                         ::testing::Values(ViewKeyCase{Qt::Key_G, 0}, ViewKeyCase{Qt::Key_U, 1},
                                           ViewKeyCase{Qt::Key_J, 3}),
                         [](const ::testing::TestParamInfo<ViewKeyCase>& info) {
                             return QKeySequence(info.param.key).toString().toStdString();
                         });

// Every order button's tooltip names its key ("A - Attack"): in a new game,
// with a unit selected that can take the order (a company, a battery for a
// bombardment, a unit carrying bridges for a bridge), the key typed on the
// map arms that order as its button does, and shows the button down.
TEST_F(GameWindowGuidanceTest, EveryKeyAnOrderButtonsTooltipNamesArmsItsOrder)
{
    OpenFirstScenario();
    m_control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_control));
    const char* const units[] = {"B Company", "1st Field Battery", "1st Support Company", "4th Brigade HQ"};
    int armed = 0;
    for (const std::int32_t type : FGOrdersTab::GetTaskTypes()) {
        QAbstractButton* button = m_window->GetTaskButton(type);
        ASSERT_NE(button, nullptr) << type;
        const QString tip = button->toolTip();
        const qsizetype dash = tip.indexOf(" - ");
        if (dash <= 0)
            continue;
        SCOPED_TRACE(tip.toStdString());
        // The first of the units that can take the order.
        const char* taker = nullptr;
        for (const char* name : units) {
            GameAnimForceObject* object = FGAnimLookup::FindRealForce(Unit(name)->GetObjectID());
            ASSERT_NE(object, nullptr) << name;
            GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
            GetToolSelections().Select(ToolSelectedForce(object, ToolSelectionKind::kForce));
            GetToolSelections().NotifyIfChanged();
            QApplication::processEvents();
            m_window->Refresh();
            if (button->isEnabled()) {
                taker = name;
                break;
            }
        }
        if (taker == nullptr)
            continue;
        SCOPED_TRACE(taker);
        m_view->setFocus();
        QTest::keySequence(m_view, QKeySequence(tip.left(dash)));
        m_window->Refresh();
        EXPECT_EQ(GetActiveToolId(), ToolId::kNewTask);
        EXPECT_TRUE(button->isChecked());
        armed += GetActiveToolId() == ToolId::kNewTask ? 1 : 0;
        QTest::keyClick(m_view, Qt::Key_Escape);
        m_window->Refresh();
        EXPECT_FALSE(button->isChecked());
    }
    EXPECT_GE(armed, 10) << "most orders are open to one of the units";
}

// The keys the display bar's labels ("F5 - Facing") and the tools' tooltips
// ("L - Line of Sight") name, typed on the map of a new game: each display
// key shows its display on its button, stepping on where a key has several,
// and each tool's key takes its tool.
struct NamedKeyCase
{
    const char* name;
    const char* keys;
    // The display bar's button whose text the keys set, and that text; or
    // the tool the keys take (-1 for a display key).
    int button;
    const char* text;
    std::int32_t tool;
};

void PrintTo(const NamedKeyCase& c, std::ostream* out)
{
    *out << c.keys;
}

class NamedKeyTest : public GameWindowGuidanceTest, public ::testing::WithParamInterface<NamedKeyCase>
{
};

TEST_P(NamedKeyTest, TheKeyATooltipNamesDoesWhatItNames)
{
    OpenFirstScenario();
    m_control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_control));
    const NamedKeyCase& c = GetParam();
    FGDisplayToolBar* bar = m_window->GetToolBars()->GetDisplayBar();
    const QString before = c.tool < 0 ? bar->GetButton(static_cast<FGDisplayToolBar::Button>(c.button))->text() : "";
    m_view->setFocus();
    QTest::keySequence(m_view, QKeySequence(QString::fromLatin1(c.keys)));
    m_window->Refresh();
    QApplication::processEvents();
    if (c.tool >= 0) {
        EXPECT_EQ(GetActiveToolId(), c.tool);
        QTest::keyClick(m_view, Qt::Key_Escape);
        return;
    }
    const QString after = bar->GetButton(static_cast<FGDisplayToolBar::Button>(c.button))->text();
    if (c.text != nullptr)
        EXPECT_EQ(after.toStdString(), c.text);
    else
        EXPECT_NE(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NamedKeyTest,
    ::testing::Values(NamedKeyCase{"F1", "F1", FGDisplayToolBar::kUnitInfo, "F1 - Task", -1},
                      NamedKeyCase{"F3", "F3", FGDisplayToolBar::kUnitInfo, "F3 - Strength", -1},
                      NamedKeyCase{"F5", "F5", FGDisplayToolBar::kUnitInfo, "F5 - Deployment", -1},
                      NamedKeyCase{"F5Twice", "F5, F5", FGDisplayToolBar::kUnitInfo, "F5 - Facing", -1},
                      NamedKeyCase{"F6Twice", "F6, F6", FGDisplayToolBar::kUnitInfo, "F6 - Cohesion", -1},
                      NamedKeyCase{"F7", "F7", FGDisplayToolBar::kUnitInfo, "F7 - Ammo", -1},
                      NamedKeyCase{"Two", "2", FGDisplayToolBar::kUnitFilter, "2 - HQ units", -1},
                      NamedKeyCase{"Zero", "0", FGDisplayToolBar::kUnitFilter, "0 - Bridge units", -1},
                      NamedKeyCase{"Intel", "I", FGDisplayToolBar::kIntelFilter, nullptr, -1},
                      NamedKeyCase{"LineOfSight", "L", 0, nullptr, ToolId::kLOS},
                      NamedKeyCase{"LineOfSightArea", "K", 0, nullptr, ToolId::kLOSArea},
                      NamedKeyCase{"UnitToUnit", "T", 0, nullptr, ToolId::kUnitToUnitLOS}),
    [](const ::testing::TestParamInfo<NamedKeyCase>& info) { return info.param.name; });

// While the chat line over the map is open, the letters of the window's view
// keys go into the line: "Good luck" keeps its u, and no view is toggled.
TEST_F(GameWindowGuidanceTest, TheViewKeysAreTypedIntoAnOpenChatLineWithoutTogglingTheirButtons)
{
    OpenFirstScenario();
    std::vector<std::string> sent;
    // The chat of a two-player game, as its session installs it.
    MapMessages::SetChatHandler({[&sent](const std::string& text) {
                                     sent.push_back(text);
                                     return true;
                                 },
                                 [] { return true; }});
    std::vector<bool> before;
    for (const int index : {0, 1, 3})
        before.push_back(m_window->GetToolBars()->GetViewButton(index)->isChecked());
    m_control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_control));
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Return);
    ASSERT_TRUE(MapMessages::IsChatTyping());
    QTest::keyClicks(m_view, "Good luck, Jim");
    EXPECT_EQ(MapMessages::GetChatText(), "Good luck, Jim");
    QTest::keyClick(m_view, Qt::Key_Return);
    MapMessages::SetChatHandler({});
    EXPECT_EQ(sent, std::vector<std::string>{"Good luck, Jim"});
    std::vector<bool> after;
    for (const int index : {0, 1, 3})
        after.push_back(m_window->GetToolBars()->GetViewButton(index)->isChecked());
    EXPECT_EQ(after, before);
    // The line closed, the keys are the view's again.
    QTest::keyClick(m_view, Qt::Key_G);
    EXPECT_NE(m_window->GetToolBars()->GetViewButton(0)->isChecked(), before[0]);
}

// ----- Fire and reports -----

// The sample's battle plan in the window at the fastest speed for two game
// hours: the fire the simulation resolves shows on the map, the reports reach
// the log, and the recording of the game replays alike.
TEST_F(GameWindowGuidanceTest, TheBattleAtTheFastestSpeedShowsItsFireAndReports)
{
    OpenFirstScenario();
    // The sample's battle plan: the batteries shell the far bank from the
    // start, the companies attack an hour later.
    HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "battle.json").Send(*m_document);
    Show(4, Point(4800, 4400));
    GameAnimEffects* effects = nullptr;
    {
        struct Finder final : GameAnimObjectVisitor
        {
            GameAnimEffects* found = nullptr;
            bool Visit(GameAnimObject& object) override
            {
                if (auto* typed = dynamic_cast<GameAnimEffects*>(&object))
                    found = typed;
                return false;
            }
        } finder;
        GetGameAnimManager().Visit(finder, false);
        effects = finder.found;
    }
    ASSERT_NE(effects, nullptr);
    GameEventThread* thread = m_document->GetEventThread();
    const std::uint32_t start = thread->GetRunState().gameMinutes;
    const std::uint32_t end = start + 120;
    m_document->SetLocalRunUntil(FPDateTime::FromMinutes(end));
    m_document->SetLocalSpeed(GameSpeedManager::kMaxSpeed);
    bool shot = false;
    // Drawn and animated on this thread alone.
    const auto markersDrawn = [effects] { return effects->GetMarkersDrawn(); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            DeliverPendingUpdates();
            if (!shot && markersDrawn() > 0) {
                // A picture of the map with the fire on it.
                SaveShot("fire-drawn.png");
                shot = true;
            }
            return thread->GetRunState().speed == 0 && thread->GetRunState().gameMinutes >= end;
        },
        240000));
    // However few pictures the run left time for, the next shows its fire.
    DeliverPendingUpdates();
    m_view->Invalidate();
    QApplication::processEvents();
    EXPECT_GT(markersDrawn(), 0) << "no fire was drawn";
    // The reports of the fighting reach the log.
    const std::vector<FGMessageItem>& items = m_window->GetMessageLog()->GetTab()->GetList()->GetItems();
    std::string texts;
    for (const FGMessageItem& item : items)
        texts += "\n" + item.text;
    EXPECT_GE(items.size(), 2U) << texts;
    const std::int32_t checksum = [this] {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        return ComputeGameStateChecksum(m_document->GetScenarioDatabase());
    }();
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    game_window_test::ExpectRecordingReplaysTo(end, checksum);
}

// The window's player hears of the battle as the headless game's player
// does: every report the headless replay of the window's own game counts for
// the player reaches the window's log. (A window game gets fewer reports than
// the headless sample only for its fewer orders: the headless sample plays
// both sides' plans, where a window game has the player's clicks and a
// computer side without a plan.)
TEST_F(GameWindowGuidanceTest, TheLogGetsEveryReportTheHeadlessReplayCountsForThePlayer)
{
    constexpr std::uint32_t kMinutes = 360;
    OpenFirstScenarioOnTheSamplePlan();
    GameEventThread* thread = m_document->GetEventThread();
    const std::uint32_t start = thread->GetRunState().gameMinutes;
    const std::uint32_t end = start + kMinutes;
    m_document->SetLocalRunUntil(FPDateTime::FromMinutes(end));
    m_document->SetLocalSpeed(GameSpeedManager::kMaxSpeed);
    // The window's own loop: the simulation's notifications reach it as the
    // refresh delivers them.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            DeliverPendingUpdates();
            return thread->GetRunState().speed == 0 && thread->GetRunState().gameMinutes >= end;
        },
        240000));
    DeliverPendingUpdates();
    QApplication::processEvents();
    const std::vector<FGMessageItem>& items = m_window->GetMessageLog()->GetTab()->GetList()->GetItems();
    std::string texts;
    for (const FGMessageItem& item : items)
        texts += "\n" + item.text;
    const std::size_t shown = items.size();
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));

    HeadlessGame::Settings settings;
    settings.recording = GameStateRecorder::GetDefaultRecordingPath();
    settings.until = FPDateTime::FromMinutes(end);
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().Replay(settings, summary)) << summary.error;
    std::int64_t received = 0;
    for (const HeadlessGame::SideStanding& side : summary.replay.sides)
        received += side.reportsSent;
    EXPECT_GT(received, 0);
    EXPECT_EQ(static_cast<std::int64_t>(shown), received) << texts;
}

// ----- Reports over the map -----

// A report over the map goes after its fifteen seconds even while the game
// stands paused and nothing redraws the map.
TEST_F(GameWindowGuidanceTest, AReportOverTheMapGoesAfterItsTimeWhileNothingRedrawsTheMap)
{
    OpenFirstScenario();
    // The log shows the reports instead of the map: closed, the map shows them.
    if (m_window->GetMessageLog()->IsShowing())
        m_window->ToggleDialog(FGMsgLogDialog::kDialogType);
    std::int64_t offset = 0;
    const auto steady = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    m_window->SetReportClock([&offset, steady] { return steady() + offset; });
    MapMessages::Add("Supplies arrived", MapMessages::kReport, Point(-1, -1), -1, MapMessages::kNoticeColour, 1);
    m_view->Invalidate();
    QApplication::processEvents();
    int current = -1;
    ASSERT_EQ(GetToolViewReports().GetVisible(3, current).size(), 1U);
    // Twenty seconds of the window's refreshes, and no other paint asked for.
    for (int step = 0; step < 200; ++step) {
        offset += 100;
        m_window->Refresh();
    }
    EXPECT_TRUE(GetToolViewReports().GetVisible(3, current).empty());
    m_window->SetReportClock({});
}

// The band under a report is evenly darkened, not dotted.
TEST(MapReportBandTest, TheBandUnderAReportIsEven)
{
    MapMessages::SetLevel(3);
    MapMessages::Clear();
    MapMessages::Add("Supplies arrived", MapMessages::kReport, Point(-1, -1), -1, MapMessages::kNoticeColour, 1);
    QImage image(800, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 140, 60));
    {
        QPainter painter(&image);
        MapMessages::Draw(painter, image.width(), image.height());
    }
    // Left of the text, the band holds one colour, darker than the ground.
    const QRgb band = image.pixel(10, MapMessages::kTop + 4);
    EXPECT_LT(qGreen(band), 140);
    for (int x = 4; x < MapMessages::kLeft - 20; ++x)
        EXPECT_EQ(image.pixel(x, MapMessages::kTop + 4), band) << x;
    MapMessages::Clear();
}

// ----- Orders -----

TEST_F(GameWindowGuidanceTest, AnArmedOrderShowsAndAClickWithoutAUnitSaysWhy)
{
    OpenFirstScenario();
    Show(3, Point(3600, 2700));
    QAbstractButton* attack = m_window->GetTaskButton(TaskType::kAttack);
    ASSERT_NE(attack, nullptr) << "the orders palette is up in a first game";
    // Without a unit selected the orders palette offers no order.
    EXPECT_FALSE(attack->isEnabled());
    // Armed all the same (as a key may arm it), it shows down.
    SelectNewTaskTool(TaskType::kAttack);
    EXPECT_TRUE(attack->isChecked());
    EXPECT_FALSE(m_window->GetTaskButton(TaskType::kMove)->isChecked());
    // The click with nothing selected gives no order, and says so.
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(Point(5600, 4200)));
    EXPECT_NE(Status().indexOf("No unit selected"), -1) << Status().toStdString();
    EXPECT_EQ(m_document->GetGamePlan().FindTaskForForce(Unit("B Company")), nullptr);
    EXPECT_FALSE(attack->isChecked()) << "the tool went back to the arrow";
}

TEST_F(GameWindowGuidanceTest, AnOrderSaysWhichUnitTookIt)
{
    OpenFirstScenario();
    Show(3, Point(4400, 3400));
    ClickAt(LocationOf("B Company"));
    ASSERT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});
    EXPECT_EQ(Status(), "Selected: B Company");
    m_window->GetTaskButton(TaskType::kMove)->click();
    EXPECT_NE(Status().indexOf("click the map"), -1) << Status().toStdString();
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(Point(4800, 3400)));
    GameTask* order = m_document->GetGamePlan().FindTaskForForce(Unit("B Company"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(Status(), "Move order (1 point) given to B Company.");
    // The tool went back to the arrow: the button comes up again.
    m_window->Refresh();
    EXPECT_FALSE(m_window->GetTaskButton(TaskType::kMove)->isChecked());
}

// Shift held: each click adds the next point of the same order, and the
// unit stays selected and the tool armed until a click without Shift;
// paused, and with the clock running (the orders go to the game between
// the clicks).
struct ShiftClickCase
{
    std::int32_t taskType;
    bool running;
};

class ShiftClickTest : public GameWindowGuidanceTest, public ::testing::WithParamInterface<ShiftClickCase>
{
};

TEST_P(ShiftClickTest, ShiftClicksPlaceWaypointAfterWaypointAndKeepTheTool)
{
    OpenFirstScenario();
    const Point start = LocationOf("B Company");
    Show(3, start);
    ClickAt(start);
    ASSERT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});
    if (GetParam().running)
        game_window_test::AskForSpeed(*m_window, 1);
    QAbstractButton* button = m_window->GetTaskButton(GetParam().taskType);
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(button->isChecked());
    const std::vector<Point> points = {Point(start.x + 400, start.y), Point(start.x + 400, start.y + 400),
                                       Point(start.x + 800, start.y + 400)};
    // The player holds Shift down over the map, as a real keyboard sends it.
    QTest::keyPress(m_view, Qt::Key_Shift, Qt::ShiftModifier);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        ClickAt(points[i], Qt::ShiftModifier);
        m_window->Refresh();
        const GameTask* order = m_document->GetGamePlan().FindTaskForForce(Unit("B Company"));
        ASSERT_NE(order, nullptr);
        ASSERT_EQ(order->GetWaypointCount(), static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(order->GetType(), GetParam().taskType);
        EXPECT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});
        EXPECT_TRUE(button->isChecked()) << "the tool stays for the next point";
        ASSERT_NE(GetActiveTool(), nullptr);
        EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kNewTask);
        EXPECT_NE(Status().indexOf("click again for the next point"), -1) << Status().toStdString();
    }
    QTest::keyRelease(m_view, Qt::Key_Shift, Qt::NoModifier);
    // Letting go of Shift leaves the tool armed for the last point.
    m_window->Refresh();
    EXPECT_TRUE(button->isChecked());
    // The points lie in the order they were clicked, near where they were.
    const GameTask* order = m_document->GetGamePlan().FindTaskForForce(Unit("B Company"));
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->GetWaypointCount(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(order->GetWaypoint(i).x, points[static_cast<std::size_t>(i)].x, 100) << i;
        EXPECT_NEAR(order->GetWaypoint(i).y, points[static_cast<std::size_t>(i)].y, 100) << i;
    }
    // A click without Shift places the last point and puts the tool away.
    ClickAt(Point(start.x + 1200, start.y + 400));
    m_window->Refresh();
    EXPECT_EQ(m_document->GetGamePlan().FindTaskForForce(Unit("B Company"))->GetWaypointCount(), 4);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"B Company"});
    EXPECT_EQ(OrderRoutes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Orders, ShiftClickTest,
                         ::testing::Values(ShiftClickCase{TaskType::kMove, false},
                                           ShiftClickCase{TaskType::kAttack, true}),
                         [](const auto& info) {
                             return std::string(info.param.taskType == TaskType::kMove ? "Move" : "Attack") +
                                    (info.param.running ? "Running" : "Paused");
                         });

// A headquarters and its companies: the order goes to the one unit the plan
// picks (its staff passes it down), and the player reads which.
TEST_F(GameWindowGuidanceTest, AnOrderToAHeadquartersAndItsCompaniesNamesTheUnitThatTookIt)
{
    OpenFirstScenario();
    const Point hq = LocationOf("1st Battalion HQ");
    Show(3, hq);
    const QPoint from = m_view->MapToClient(Point(hq.x - 900, hq.y - 900));
    const QPoint to = m_view->MapToClient(Point(hq.x + 900, hq.y + 900));
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(m_view, from + (to - from) * step / 4);
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(QTest::qWaitFor([] { return SelectedNames().size() > 1; }, 2000));
    GetToolSelections().NotifyIfChanged();
    m_window->GetTaskButton(TaskType::kMove)->click();
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(Point(hq.x + 600, hq.y - 600)));
    std::string taker;
    for (const std::string& name : SelectedNames())
        if (const GameTask* task = m_document->GetGamePlan().FindTaskForForce(Unit(name));
            task != nullptr && task->GetType() == TaskType::kMove)
            taker = name;
    ASSERT_FALSE(taker.empty());
    EXPECT_NE(Status().indexOf(QString::fromStdString("given to " + taker)), -1) << Status().toStdString();
    // And by the route's end on the map, for the player looking there.
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        m_control->resize(size);
        QApplication::processEvents();
        Show(3, hq);
        SaveShot("order-taker-named-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png");
    }
    const std::vector<GameAnimTask*> routes = OrderRoutes();
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes.front()->GetTakerName(), taker);
}
} // namespace
