#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <QMessageBox>
#include <QDialog>
#include <QCheckBox>
#include <QTimer>

#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameStateChecksum.h"
#include "foundation/FPAlertImp.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPScriptedFileDialog.h"
#include "events/ScenReport.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPUIOptions.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimSupplyEntryPoint.h"
#include "map/Map.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tools/ToolSelections.h"
#include "app/GameStateRecorder.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"
#include "mapview/MapMessages.h"
#include "mapview/ToolViewReports.h"
#include "scenario/ScenHumanPlayer.h"
#include "mapview/InteractionFilter.h"
#include "frontend/Win32Alert.h"
#include "net/GNServer.h"
#include "net/GNSinglePlayerGameLink.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "platform/FPSettingsStore.h"
#include "platform/TempFolder.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "mapview/SimpleText.h"
#include "mapview/SimpleText_TextItem.h"
#include "shell/FGScrollingCreditsControl.h"
#include "shell/CGameControl.h"
#include "shell/FGFloatingDialog.h"
#include "shell/FGGameWindow.h"
#include "shell/FGMsgLogDialog.h"
#include "tools/ToolAirStrike.h"
#include "tools/ToolState.h"

#include <functional>
#include <string>
#include <vector>

// The game window's commands as a player gives them, with Qt's test
// events: the game menu, saving and loading, surrender and the end-of-game
// report, the air-strike tool, and the floating dialogs' places.
namespace window_commands
{
using game_window_test::NoAlert;
using game_window_test::WhenModal;
bool CommandsWaitFor(const std::function<bool()>& condition, int milliseconds = 20000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

QPushButton* Button(QWidget* window, std::int32_t id)
{
    return window->findChild<QPushButton*>(QStringLiteral("control%1").arg(id));
}

// A floating dialog with a line of text: what the window's framework does
// with a dialog, before the dialogs of their own issues come.
class NoteDialog final : public FGFloatingDialog
{
public:
    NoteDialog(std::int32_t type, const char* key, FGGameWindow* window) : FGFloatingDialog(type, key, window)
    {
        setWindowTitle(QStringLiteral("Dialog %1").arg(type));
        auto* text = new QLabel(QStringLiteral("Floating dialog of type %1").arg(type), this);
        text->setMargin(12);
        setFixedSize(240, 80);
    }
};

class GameWindowCommandsTest : public game_window_test::ShellTest
{
protected:
    void SetUp() override
    {
        FPSettingsStore::Install(nullptr);
        for (const auto& entry : {std::pair<std::int32_t, const char*>{1, "Game Controls Box Position"},
                                  {8, "Scenario Briefing Position"},
                                  {9, "Scenario Objectives Position"},
                                  {12, "Force Data Position"},
                                  {13, "Task Edit Data Position"}})
            FGGameWindow::SetDialogMaker(entry.first, [type = entry.first, key = entry.second](FGGameWindow& window) {
                return new NoteDialog(type, key, &window);
            });
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        for (const std::int32_t type : {1, 8, 9, 12, 13})
            FGGameWindow::SetDialogMaker(type, {});
        FPSettingsStore::Install(nullptr);
    }

    void StartNewGame() { OpenFirstScenario(); }

    void LeaveGame()
    {
        game_window_test::LeaveGame(*m_window);
        ASSERT_TRUE(CommandsWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
        m_window = nullptr;
    }

    std::uint32_t Minutes() const { return m_document->GetEventThread()->GetRunState().gameMinutes; }

    std::int32_t ChecksumNow()
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        return ComputeGameStateChecksum(m_document->GetScenarioDatabase());
    }

    std::vector<FPPoint<std::int32_t>> StrikeTargets()
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        std::vector<FPPoint<std::int32_t>> targets;
        for (CPodObjectIterator<ScenStrikeRequest> it(&m_document->GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (const ScenStrikeRequest* request = it.Current())
                targets.push_back(request->GetTarget());
        return targets;
    }

};

TEST_F(GameWindowCommandsTest, AGameSavedFromTheMenuOpensAgainFromTheStartScreen)
{
    StartNewGame();
    const std::uint32_t start = Minutes();
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 2), std::chrono::seconds(60)));
    const std::int32_t checksum = ChecksumNow();
    // Running at speed 2 when the menu opens: the menu pauses the game.
    m_document->SetLocalSpeed(0);
    const std::filesystem::path saved = m_data.Path() / "menu save.tvg";
    m_files.AddAnswer(saved.string());
    std::vector<std::string> buttons;
    WhenModal([&buttons](QWidget* menu) {
        for (const std::int32_t id : {2, 1402, 1567, 6417, 1467, 1568})
            if (QPushButton* button = Button(menu, id))
                buttons.push_back(button->text().toStdString());
        menu->grab().toImage().save(
            QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/game-window-menu.png"), "PNG");
        Button(menu, 1467)->click();
    });
    QTest::mouseClick(m_window->GetMenuButton(), Qt::LeftButton);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Resume Game", "Options", "Leave Game", "Load Game", "Save Game",
                                                 "Quit Program"}));
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(m_document->GetLocalSpeed(), 0);
    // The player is told over the map.
    ASSERT_GE(GetToolViewReports().GetNewest(), 0);
    EXPECT_EQ(GetToolViewReports().GetEntry(GetToolViewReports().GetNewest()).text, "Game saved.");
    LeaveGame();

    m_files.AddAnswer(saved.string());
    m_control->OnCommand(CGameControl::kLoadGame);
    ASSERT_NE(m_control->GetGameWindow(), nullptr) << (m_alert.texts.empty() ? "" : m_alert.texts.front());
    m_document = m_control->GetGameDocument();
    EXPECT_EQ(Minutes(), start + 2);
    EXPECT_EQ(ChecksumNow(), checksum);
}

TEST_F(GameWindowCommandsTest, TheMenuResumesAtTheSpeedItFoundAndACancelledLoadLeavesThePause)
{
    StartNewGame();
    m_document->SetLocalSpeed(2);
    WhenModal([](QWidget* menu) { QTest::keyClick(menu, Qt::Key_Escape); });
    QTest::mouseClick(m_window->GetMenuButton(), Qt::LeftButton);
    EXPECT_EQ(m_document->GetLocalSpeed(), 2);
    WhenModal([](QWidget* menu) { Button(menu, 2)->click(); });
    QTest::mouseClick(m_window->GetMenuButton(), Qt::LeftButton);
    EXPECT_EQ(m_document->GetLocalSpeed(), 2);
    // Load, then the file prompt cancelled (no answer): still paused, still here.
    WhenModal([](QWidget* menu) { Button(menu, 6417)->click(); });
    QTest::mouseClick(m_window->GetMenuButton(), Qt::LeftButton);
    EXPECT_EQ(m_document->GetLocalSpeed(), 0);
    QApplication::processEvents();
    EXPECT_TRUE(m_control->IsGameOpen());
    m_document->SetLocalSpeed(0);
}

TEST_F(GameWindowCommandsTest, SurrenderEndsTheGameWithTheReportAndItsOkLeavesIt)
{
    StartNewGame();
    // Cancelled: nothing is sent.
    std::string question;
    std::string confirm;
    WhenModal([&](QWidget* dialog) {
        question = dialog->findChild<QLabel*>("control1252")->text().toStdString();
        dialog->grab().toImage().save(
            QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/game-window-surrender.png"), "PNG");
        confirm = Button(dialog, 1)->text().toStdString();
        Button(dialog, 2)->click();
    });
    QTest::mouseClick(m_window->GetSurrenderButton(), Qt::LeftButton);
    EXPECT_EQ(question, "Are you sure you want to surrender to the enemy?");
    EXPECT_EQ(confirm, "Surrender");
    const std::uint32_t start = Minutes();
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 1), std::chrono::seconds(60)));
    EXPECT_FALSE(m_document->IsGameOver());

    // Confirmed: the offer goes as the player's action; the computer's side
    // takes it, the game ends, and its report comes up.
    WhenModal([](QWidget* dialog) { Button(dialog, 1)->click(); });
    QTest::mouseClick(m_window->GetSurrenderButton(), Qt::LeftButton);
    std::string result;
    WhenModal([&result](QWidget* report) {
        if (auto* label = report->findChild<QLabel*>("control1962"))
            result = label->text().toStdString();
        const QImage picture = report->grab().toImage();
        picture.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/game-window-end-report.png"), "PNG");
        Button(report, 1)->click();
    });
    m_document->SetLocalSpeed(1);
    ASSERT_TRUE(CommandsWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }, 60000));
    EXPECT_NE(result.find("Defeat"), std::string::npos) << result;
}

TEST_F(GameWindowCommandsTest, TheAirStrikeToolSendsTheClickedPointAsThePlayersStrike)
{
    StartNewGame();
    m_view->ZoomToCentreOn(3, FPPoint<std::int32_t>(5200, 4400));
    QApplication::processEvents();
    const std::size_t before = StrikeTargets().size();
    // A click off the map keeps the tool and calls nothing.
    SelectTool(ToolId::kAirStrike);
    ASSERT_EQ(GetActiveTool()->GetToolId(), ToolId::kAirStrike);
    EXPECT_EQ(GetActiveTool()->GetCursorId(), 5);
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(FPPoint<std::int32_t>(-4000, 4400)));
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kAirStrike);
    // On the map: back to the arrow; the strike reaches the game as an action.
    const FPPoint<std::int32_t> target(5600, 4200);
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(target));
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
    const std::uint32_t start = Minutes();
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 1), std::chrono::seconds(60)));
    const std::vector<FPPoint<std::int32_t>> targets = StrikeTargets();
    ASSERT_EQ(targets.size(), before + 1);
    const int zoom = m_view->GetZoom();
    EXPECT_EQ(targets.back(), FPPoint<std::int32_t>((target.x >> zoom) << zoom, (target.y >> zoom) << zoom));

    // A player's action: recorded with the game, whose replay computes the same.
    const std::uint32_t reached = Minutes();
    const std::int32_t checksum = ChecksumNow();
    LeaveGame();
    game_window_test::ExpectRecordingReplaysTo(reached, checksum);
}

TEST_F(GameWindowCommandsTest, DialogsKeepTheirStateAndPlaceFromOneGameToTheNext)
{
    StartNewGame();
    FGFloatingDialog* briefing = m_window->GetDialog(8);
    FGFloatingDialog* objectives = m_window->GetDialog(9);
    ASSERT_NE(briefing, nullptr);
    ASSERT_NE(objectives, nullptr);
    // Never stored: both start closed; the map tools' request toggles one.
    EXPECT_TRUE(m_window->IsDialogClosed(briefing));
    GetToolSubject().Notify(FGGameWindow::kFirstToggleCode + 7, nullptr);
    EXPECT_TRUE(m_window->GetDialogLists().IsShown(briefing));
    EXPECT_TRUE(briefing->isVisible());
    EXPECT_EQ(briefing->GetDelegate(), m_window->GetMapView());
    m_window->ToggleDialog(9);
    const QPoint place = m_window->mapToGlobal(QPoint(300, 200));
    briefing->move(place);
    QApplication::processEvents();
    // "+" hides both, "+" again brings the same two back.
    m_window->OnCommand(FGGameWindow::kToggleAllCommand);
    EXPECT_FALSE(briefing->isVisible());
    EXPECT_FALSE(objectives->isVisible());
    m_window->OnCommand(FGGameWindow::kToggleAllCommand);
    EXPECT_TRUE(briefing->isVisible());
    EXPECT_TRUE(objectives->isVisible());
    // The objectives' close box closes it in the lists.
    objectives->close();
    EXPECT_TRUE(m_window->IsDialogClosed(objectives));
    EXPECT_FALSE(objectives->isVisible());

    // The window with its floating dialogs over it, as the player sees them.
    QImage picture = m_window->grab().toImage();
    {
        QPainter painter(&picture);
        for (FGFloatingDialog* dialog : m_window->GetDialogLists().GetShown())
            painter.drawImage(m_window->mapFromGlobal(dialog->pos()), dialog->grab().toImage());
    }
    picture.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/game-window-dialogs.png"), "PNG");
    LeaveGame();
    EXPECT_EQ(GetUIOptionInt(8), 0);
    EXPECT_EQ(GetUIOptionInt(9), 2);

    StartNewGame();
    briefing = m_window->GetDialog(8);
    ASSERT_NE(briefing, nullptr);
    ASSERT_TRUE(CommandsWaitFor([briefing] { return briefing->isVisible(); }, 2000));
    EXPECT_EQ(briefing->pos(), place);
    EXPECT_TRUE(m_window->IsDialogClosed(m_window->GetDialog(9)));
}

TEST_F(GameWindowCommandsTest, ThePlayersReportGoesUpOverTheMapOnlyWhileThePlayerStillHoldsIt)
{
    StartNewGame();
    // The message log, up in a first game, shows the reports instead of the
    // map: closed, the map shows them.
    m_window->ToggleDialog(FGMsgLogDialog::kDialogType);
    ASSERT_FALSE(m_window->GetMessageLog()->IsShowing());
    m_view->ZoomToCentreOn(3, FPPoint<std::int32_t>(4700, 4500));
    QApplication::processEvents();
    const QImage before = m_view->grab().toImage();
    ScenReport* report = nullptr;
    std::int32_t unitID = -1;
    {
        // Made as the simulation makes it; the window hears of it below,
        // as the queued notification would tell it.
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenHumanPlayer* player = m_document->GetPlayer();
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*m_document, "A Company");
        ASSERT_EQ(units.size(), 1u);
        unitID = units.front()->GetObjectID();
        player->SetNotificationsEnabled(false);
        report = PostReport(player, units.front(), kReportUrgent, units.front()->GetLocation(),
                            "We are under fire", 0);
        player->SetNotificationsEnabled(true);
    }
    ASSERT_NE(report, nullptr);
    // It goes up from the event loop, never inside the notification (whose
    // sender may hold the state lock).
    m_window->Update(ScenHumanPlayer::kReportAddedCode, report);
    ToolViewReports& reports = GetToolViewReports();
    QApplication::processEvents();
    ASSERT_GE(reports.GetNewest(), 0);
    const ToolViewReports::Entry& entry = reports.GetEntry(reports.GetNewest());
    EXPECT_EQ(entry.text, "D1, 05:00 - We are under fire");
    EXPECT_EQ(entry.colour, MapMessages::kUrgentColour);
    EXPECT_EQ(entry.level, kReportUrgent);
    EXPECT_EQ(entry.forceID, unitID);
    QApplication::processEvents();
    const QImage after = m_view->grab().toImage();
    after.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/game-window-report.png"), "PNG");
    bool changed = false;
    for (int y = 5; y < 25 && !changed; ++y)
        for (int x = 300; x < 500 && !changed; ++x)
            changed = after.pixelColor(x, y) != before.pixelColor(x, y);
    EXPECT_TRUE(changed) << "no report over the map";

    // A report the player's list no longer holds is not read.
    const int newest = reports.GetNewest();
    int gone = 0;
    m_window->Update(ScenHumanPlayer::kReportAddedCode, &gone);
    QApplication::processEvents();
    EXPECT_EQ(reports.GetNewest(), newest);
    // The message log's hiding puts the player's reports up again.
    m_window->ClearMapMessages();
    EXPECT_EQ(reports.GetNewest(), -1);
    m_window->RepostMapMessages();
    ASSERT_GE(reports.GetNewest(), 0);
    EXPECT_EQ(reports.GetEntry(reports.GetNewest()).text, "D1, 05:00 - We are under fire");
}

TEST_F(GameWindowCommandsTest, ASelectedEntryPointShowsItsSupplyLinesToTheBasesItServes)
{
    StartNewGame();
    std::int32_t entryPointID = 0;
    FPPoint<std::int32_t> entryPoint;
    std::vector<std::pair<FPPoint<std::int32_t>, std::int32_t>> bases;
    {
        // The side's supply is shared out twice a day, assigning its bases to
        // the entry points: done here at once, with the game paused.
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        m_document->GetSide()->DetermineSupply();
        for (const auto& entry : m_document->GetSide()->GetEntryPoints()) {
            const ScenSupplyEntryPoint* point = entry.Get();
            if (point == nullptr || point->GetBases().GetSize() == 0 || entryPointID != 0)
                continue;
            entryPointID = point->GetObjectID();
            entryPoint = point->GetLocation();
            for (const auto& base : point->GetBases())
                if (const ScenRealForce* unit = base.Get())
                    bases.emplace_back(unit->GetLocation(), unit->GetSupplyState());
        }
    }
    ASSERT_NE(entryPointID, 0) << "no entry point of the player's side serves a base";
    ASSERT_FALSE(bases.empty());
    const FPPoint<std::int32_t> base = bases.front().first;
    const FPPoint<std::int32_t> middle((entryPoint.x + base.x) / 2, (entryPoint.y + base.y) / 2);
    m_view->ZoomToCentreOn(1, middle);
    // The entry point layer copies the bases at the end of each minute, as here.
    m_view->GetAnimManager().ResetAll();
    QApplication::processEvents();

    // A click on it selects it (the arrow takes it before any unit).
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(entryPoint));
    QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    ASSERT_EQ(GetToolSelections().GetSelectedSupplyEntryPoint(), entryPointID);
    EXPECT_EQ(GameAnimSupplyEntryPoint::GetSelectedEntryPoint(), entryPointID);

    // The line's colour along the way to the base, with supply lines shown
    // (the display lines' "Sup") and without.
    const QColor expected = [&] {
        const FPColor colour = GameAnimSupplyEntryPoint::GetSupplyLineColour(bases.front().second);
        return QColor(static_cast<int>(colour.GetRed()), static_cast<int>(colour.GetGreen()),
                      static_cast<int>(colour.GetBlue()));
    }();
    const auto lineShown = [&] {
        m_view->Invalidate();
        QApplication::processEvents();
        const QImage picture = m_view->grab().toImage();
        // Along the middle of the line, clear of the symbols at its ends.
        for (int part = 3; part <= 7; ++part) {
            const QPoint at = m_view->MapToClient(FPPoint<std::int32_t>(
                entryPoint.x + (base.x - entryPoint.x) * part / 10, entryPoint.y + (base.y - entryPoint.y) * part / 10));
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (picture.rect().contains(at + QPoint(dx, dy)) &&
                        picture.pixelColor(at + QPoint(dx, dy)) == expected)
                        return true;
        }
        return false;
    };
    FPMapViewOptions* options = m_view->GetOptions();
    ASSERT_EQ(options->GetDisplayLines(), 0);
    EXPECT_FALSE(lineShown());
    options->NextDisplayLines();
    ASSERT_EQ(options->GetDisplayLines(), GameAnimSupplyEntryPoint::kSupplyLines);
    const bool shown = lineShown();
    m_view->grab().toImage().save(
        QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/game-window-supply-lines.png"), "PNG");
    EXPECT_TRUE(shown);
    // Nothing selected, no lines.
    GetToolSelections().ClearSelection(ToolSelectionKind::kSupplyEntryPoint);
    EXPECT_EQ(GameAnimSupplyEntryPoint::GetSelectedEntryPoint(), 0);
    EXPECT_FALSE(lineShown());
}

TEST_F(GameWindowCommandsTest, ClosingTheVisibleWindowOnlyAsksToQuitAndNoKeepsTheSpeed)
{
    StartNewGame();
    for (const std::int32_t speed : {0, 2}) {
        m_document->SetLocalSpeed(speed);
        std::string question;
        WhenModal([&question](QWidget* box) {
            if (auto* text = box->findChild<QLabel*>("qt_msgbox_label"))
                question = text->text().toStdString();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        m_window->close();
        EXPECT_EQ(question, "Do you really want to quit?");
        EXPECT_EQ(m_document->GetLocalSpeed(), speed);
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_TRUE(m_control->IsGameOpen());
    }
    m_document->SetLocalSpeed(0);
}

TEST_F(GameWindowCommandsTest, TheControlsBoxTogglesOutsideTheListsAndTheProfileKeepsIt)
{
    StartNewGame();
    FGFloatingDialog* box = m_window->GetDialog(1);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(m_window->IsGameControlsShown());
    m_window->ToggleGameControls();
    EXPECT_EQ(m_window->GetDialog(1), nullptr);
    EXPECT_FALSE(m_window->IsGameControlsShown());
    EXPECT_EQ(FPSettingsStore::Get().GetInt(kUIOptionsSection, FGGameWindow::kHideControlsBoxKey), 0);
    m_window->ToggleGameControls();
    box = m_window->GetDialog(1);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(m_window->GetDialogLists().IsShown(box));
    EXPECT_EQ(FPSettingsStore::Get().GetInt(kUIOptionsSection, FGGameWindow::kHideControlsBoxKey), 1);
    // Taken down when the game ends: the next game starts without one, and
    // one toggle brings exactly one back.
    m_window->ToggleGameControls();
    LeaveGame();
    StartNewGame();
    EXPECT_EQ(m_window->GetDialog(1), nullptr);
    m_window->ToggleGameControls();
    EXPECT_NE(m_window->GetDialog(1), nullptr);
}

TEST_F(GameWindowCommandsTest, TheContextMenuAndTheKeysOpenAndCloseTheDataDialogs)
{
    StartNewGame();
    FGFloatingDialog* force = m_window->GetDialog(12);
    FGFloatingDialog* task = m_window->GetDialog(13);
    ASSERT_NE(force, nullptr);
    ASSERT_NE(task, nullptr);
    // "}" on the map toggles the task edit dialog: shown with the map view
    // as its delegate, then closed again. (Keys reach the shortcuts of the
    // active window only.)
    m_control->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_control));
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_BraceRight, Qt::ShiftModifier);
    EXPECT_TRUE(m_window->GetDialogLists().IsShown(task));
    EXPECT_EQ(task->GetDelegate(), m_window->GetMapView());
    QTest::keyClick(m_view, Qt::Key_BraceRight, Qt::ShiftModifier);
    EXPECT_TRUE(m_window->IsDialogClosed(task));
    EXPECT_FALSE(task->isVisible());
    // Shift+8 (the briefing) and "+" (hide all, then bring them back).
    QTest::keyClick(m_view, Qt::Key_8, Qt::ShiftModifier);
    EXPECT_TRUE(m_window->GetDialogLists().IsShown(m_window->GetDialog(8)));
    QTest::keyClick(m_view, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_TRUE(m_window->IsDialogHidden(m_window->GetDialog(8)));
    QTest::keyClick(m_view, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_TRUE(m_window->GetDialogLists().IsShown(m_window->GetDialog(8)));

    // "Force Data" from the context menu shows the registered dialog; asked
    // again without Shift nothing more comes, with Shift a second one 50
    // pixels right of and below the first.
    ASSERT_TRUE(m_window->OnCommand(7431));
    EXPECT_TRUE(force->isVisible());
    const std::size_t shown = m_window->GetDialogLists().GetShown().size();
    m_window->OpenDataDialog(12, false);
    EXPECT_EQ(m_window->GetDialogLists().GetShown().size(), shown);
    m_window->OpenDataDialog(12, true);
    ASSERT_EQ(m_window->GetDialogLists().GetShown().size(), shown + 1);
    FGFloatingDialog* second = m_window->GetDialogLists().GetShown().back();
    EXPECT_NE(second, force);
    EXPECT_EQ(second->GetPlacement(), force->GetPlacement() + QPoint(50, 50));
    EXPECT_FALSE(m_window->OnCommand(12345));
    // The extra copy closed last decides the type's stored status.
    second->close();
    LeaveGame();
    EXPECT_EQ(GetUIOptionInt(12), 2);
}

TEST_F(GameWindowCommandsTest, WithHomeHeldSelectingAUnitCentresTheMapOnIt)
{
    StartNewGame();
    const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*m_document, "D Company");
    ASSERT_EQ(units.size(), 1u);
    FPPoint<std::int32_t> location;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        location = units.front()->GetLocation();
    }
    const auto click = [&] {
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(location));
        QTest::qWait(InteractionFilter::kClickMilliseconds + 150);
    };
    // The unit off the centre: a plain click selects it and leaves the view.
    m_view->ZoomToCentreOn(3, FPPoint<std::int32_t>(location.x + 600, location.y + 400));
    QApplication::processEvents();
    const QPoint before = m_view->MapToClient(location);
    click();
    ASSERT_FALSE(GetToolSelections().GetSelectedForces().empty());
    EXPECT_EQ(m_view->MapToClient(location), before);
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    QApplication::processEvents();
    // With Home held the view centres on it.
    QTest::keyPress(m_view, Qt::Key_Home);
    EXPECT_TRUE(m_window->IsHomeHeld());
    click();
    QTest::keyRelease(m_view, Qt::Key_Home);
    EXPECT_FALSE(m_window->IsHomeHeld());
    const QPoint centred = m_view->MapToClient(location);
    const QPoint middle = m_view->rect().center();
    EXPECT_LE(std::abs(centred.x() - middle.x()), 2) << centred.x() << " " << middle.x();
    EXPECT_LE(std::abs(centred.y() - middle.y()), 2) << centred.y() << " " << middle.y();

    // The program losing the keyboard lets go of Home and of a tool that
    // lives while a key is held.
    QTest::keyPress(m_view, Qt::Key_Home);
    SelectTemporaryTool(ToolId::kAirStrike);
    ASSERT_EQ(GetActiveTool()->GetToolId(), ToolId::kAirStrike);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(m_window->IsHomeHeld());
    EXPECT_EQ(GetActiveTool()->GetToolId(), ToolId::kArrow);
}

TEST(GameWindowLayOutTest, TheBarsRunAlongTheBottomBesideTheSideBarWhenThereIsOne)
{
    const std::array<bool, FGGameWindow::kBarCount> all = {true, true, true, true, true};
    const FGGameWindow::Places places = FGGameWindow::LayOut(1600, 900, false, 0, all);
    const int widths[] = {541, 160, 436, 333, 130};
    const int lefts[] = {0, 541, 701, 1137, 1470};
    for (int bar = 0; bar < FGGameWindow::kBarCount; ++bar) {
        EXPECT_EQ(places.bars[static_cast<std::size_t>(bar)], QRect(lefts[bar], 870, widths[bar], 30)) << bar;
    }
    EXPECT_EQ(places.map, QRect(0, 0, 1600, 870));
    EXPECT_TRUE(places.sideBar.isEmpty());

    const FGGameWindow::Places old = FGGameWindow::LayOut(1600, 900, true, 0, all);
    EXPECT_EQ(old.sideBar, QRect(0, 0, 238, 900));
    EXPECT_EQ(old.bars[FGGameWindow::kDisplayBar].left(), 238);
    EXPECT_EQ(old.bars[FGGameWindow::kFillerBar].width(), 95);
    EXPECT_EQ(old.map, QRect(238, 0, 1362, 870));

    // A missing bar takes no width; the dialog bar's extra width pushes the rest.
    const std::array<bool, FGGameWindow::kBarCount> noView = {true, false, true, true, true};
    const FGGameWindow::Places fewer = FGGameWindow::LayOut(1600, 900, false, 40, noView);
    EXPECT_TRUE(fewer.bars[FGGameWindow::kViewBar].isEmpty());
    EXPECT_EQ(fewer.bars[FGGameWindow::kDialogBar], QRect(541, 870, 476, 30));
    EXPECT_EQ(fewer.bars[FGGameWindow::kFillerBar], QRect(1017, 870, 453, 30));

}

// In a window narrower than the bars' widths every bar keeps its width (its
// buttons whole): a bar that does not fit starts a row above the next, and
// the filler and the game bar end the bottom row.
TEST(GameWindowLayOutTest, ANarrowWindowPutsTheBarsInRowsWithEveryBarWhole)
{
    const std::array<bool, FGGameWindow::kBarCount> all = {true, true, true, true, true};
    struct Case
    {
        int cx;
        int dialogExtra;
        int rows;
        std::array<int, FGGameWindow::kBarCount> row; // each bar's row from the top
    };
    const Case cases[] = {
        {1267, 0, 1, {0, 0, 0, 0, 0}},   // just wide enough for one row
        {1266, 0, 2, {0, 0, 0, 1, 1}},   // one pixel short: the game bar goes below
        {1024, 0, 2, {0, 0, 1, 1, 1}},   // the smallest display mode
        {1440, 544, 2, {0, 0, 1, 1, 1}}, // a window on a 1920 screen: the wide dialog bar
        {700, 0, 3, {0, 1, 1, 2, 2}},    // below any mode: still whole
    };
    for (const Case& c : cases) {
        const FGGameWindow::Places places = FGGameWindow::LayOut(c.cx, 768, false, c.dialogExtra, all);
        EXPECT_EQ(places.rows, c.rows) << c.cx;
        EXPECT_EQ(places.map, QRect(0, 0, c.cx, 768 - 30 * c.rows)) << c.cx;
        const int wanted[] = {541, 160, 436 + c.dialogExtra};
        for (int bar = 0; bar < FGGameWindow::kBarCount; ++bar) {
            const QRect& place = places.bars[static_cast<std::size_t>(bar)];
            EXPECT_EQ(place.top(), 768 - 30 * (c.rows - c.row[static_cast<std::size_t>(bar)])) << c.cx << " " << bar;
            EXPECT_EQ(place.height(), 30);
            EXPECT_TRUE(QRect(0, 0, c.cx, 768).contains(place) || place.isEmpty()) << c.cx << " " << bar;
            if (bar <= FGGameWindow::kDialogBar) {
                EXPECT_EQ(place.width(), wanted[bar]) << c.cx << " " << bar;
            }
            for (int other = 0; other < bar; ++other)
                EXPECT_FALSE(place.intersects(places.bars[static_cast<std::size_t>(other)])) << c.cx << " " << bar;
        }
        const QRect& game = places.bars[FGGameWindow::kGameBar];
        EXPECT_EQ(game.right(), c.cx - 1) << c.cx;
        EXPECT_EQ(game.bottom(), 767) << c.cx;
        // The filler fills the bottom row up to the game bar.
        EXPECT_EQ(places.bars[FGGameWindow::kFillerBar].right() + 1, game.left()) << c.cx;
    }
    // Beside the old side bar the row starts after it.
    const FGGameWindow::Places side = FGGameWindow::LayOut(1280, 768, true, 0, all);
    EXPECT_EQ(side.rows, 2);
    EXPECT_EQ(side.bars[FGGameWindow::kDisplayBar].topLeft(), QPoint(238, 708));
    EXPECT_EQ(side.bars[FGGameWindow::kDialogBar].topLeft(), QPoint(238, 738));
    EXPECT_EQ(side.map, QRect(238, 0, 1042, 708));
}

// The player sees that a strike was called, where, and whether any aircraft
// were waiting to fly it; a click off the map says why nothing went.
TEST_F(GameWindowCommandsTest, AnAirStrikeCallIsConfirmedInTheStatusLineAndOverTheMap)
{
    StartNewGame();
    m_view->ZoomToCentreOn(3, FPPoint<std::int32_t>(5200, 4400));
    QApplication::processEvents();
    SelectTool(ToolId::kAirStrike);
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(FPPoint<std::int32_t>(-4000, 4400)));
    EXPECT_EQ(m_window->GetStatusText(), "No air strike: the point is off the map.");
    const std::int32_t waiting = ToolAirStrike::CountWaitingSorties(m_document->GetSide());
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, m_view->MapToClient(FPPoint<std::int32_t>(5600, 4200)));
    const QString status = m_window->GetStatusText();
    if (waiting > 0)
        EXPECT_TRUE(status.startsWith(QStringLiteral("Air strike called: one of %1 waiting").arg(waiting)))
            << status.toStdString();
    else
        EXPECT_TRUE(status.contains("no aircraft are waiting")) << status.toStdString();
    ASSERT_GE(GetToolViewReports().GetNewest(), 0);
    const std::string mapText = GetToolViewReports().GetEntry(GetToolViewReports().GetNewest()).text;
    EXPECT_EQ(mapText.rfind("Air strike", 0), 0u) << mapText;
    m_view->Invalidate();
    QApplication::processEvents();
    m_control->grab().toImage().save(
        QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/air-strike-called.png"), "PNG");
}

TEST(AirStrikeCallTest, TheTextSaysWhetherAnythingFlies)
{
    struct Case {
        std::int32_t waiting;
        const char* start;
    };
    for (const Case& c : {Case{0, "Air strike asked for, but no aircraft are waiting"},
                          Case{-1, "Air strike asked for, but no aircraft are waiting"},
                          Case{1, "Air strike called: one of 1 waiting sortie flies at once"},
                          Case{3, "Air strike called: one of 3 waiting sorties flies at once"}})
        EXPECT_EQ(ToolAirStrike::DescribeStrikeCall(c.waiting).rfind(c.start, 0), 0u) << c.waiting;
    EXPECT_EQ(ToolAirStrike::CountWaitingSorties(nullptr), 0);
}

// ----- Leaving a game with unsaved play -----

// Watches for modal windows while it lives: what came up, answered by the
// action; stops with the scope, so nothing of it reaches a later test.
class ModalWatch
{
public:
    explicit ModalWatch(std::function<void(QWidget*)> action) : m_action(std::move(action))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == m_last)
                return;
            m_last = modal;
            names.push_back(modal->objectName().toStdString());
            m_action(modal);
        });
        m_timer.start();
    }
    std::vector<std::string> names;

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::function<void(QWidget*)> m_action;
};

TEST_F(GameWindowCommandsTest, WithoutPlaySinceTheLastSaveTheGameIsLeftWithoutAQuestion)
{
    StartNewGame();
    // A new game is its scenario on file: nothing to lose yet.
    EXPECT_FALSE(m_window->HasUnsavedPlay());
    // An order given is play to lose, though the clock stands.
    m_document->NotifyPlanChanged();
    EXPECT_TRUE(m_window->HasUnsavedPlay());
    // A save takes it all.
    m_files.AddAnswer((m_data.Path() / "kept.tvg").string());
    m_window->SaveGame();
    EXPECT_FALSE(m_window->HasUnsavedPlay());
    ModalWatch watch([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    m_window->GetLeaveButton()->click();
    ASSERT_TRUE(CommandsWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    EXPECT_TRUE(watch.names.empty());
    m_window = nullptr;
}

struct LeaveCase
{
    const char* name;
    // How the player leaves: the Leave Game button, or the menu's Leave
    // Game or Quit Program.
    std::int32_t menuButton;
    // The question's answer: a button's object name, or empty for Escape.
    const char* answer;
    bool gameEnds;
    bool saved;
};

class LeaveQuestionTest : public GameWindowCommandsTest, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeaveQuestionTest, PlayNotSavedIsAskedAboutBeforeTheGameGoes)
{
    const LeaveCase& c = GetParam();
    StartNewGame();
    const std::uint32_t start = Minutes();
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 2), std::chrono::seconds(60)));
    m_document->SetLocalSpeed(2);
    ASSERT_TRUE(m_window->HasUnsavedPlay());
    const std::filesystem::path saved = m_data.Path() / "before leaving.tvg";
    if (c.saved)
        m_files.AddAnswer(saved.string());
    std::string question;
    std::string shot;
    ModalWatch watch([&](QWidget* modal) {
        if (modal->objectName() == "unsavedPlayQuestion") {
            if (auto* text = modal->findChild<QLabel*>("qt_msgbox_label"))
                question = text->text().toStdString();
            shot = std::string(TARVEX_BUILD_FOLDER) + "/unsaved-play-question-" + c.name + ".png";
            modal->grab().toImage().save(QString::fromStdString(shot), "PNG");
            if (std::string(c.answer).empty())
                QTest::keyClick(modal, Qt::Key_Escape);
            else if (auto* button = modal->findChild<QPushButton*>(c.answer))
                button->click();
        } else if (Button(modal, c.menuButton) != nullptr) {
            Button(modal, c.menuButton)->click();
        }
    });
    if (c.menuButton == 0)
        m_window->GetLeaveButton()->click();
    else
        QTest::mouseClick(m_window->GetMenuButton(), Qt::LeftButton);
    EXPECT_EQ(question, "The game has been played on since it was last saved.");
    if (c.gameEnds) {
        ASSERT_TRUE(CommandsWaitFor([this] { return !m_control || !m_control->IsGameOpen(); }));
        m_window = nullptr;
    } else {
        QApplication::processEvents();
        ASSERT_TRUE(m_control->IsGameOpen());
        // Still there, at the speed it had, with its play still unsaved.
        EXPECT_EQ(m_document->GetLocalSpeed(), 2);
        EXPECT_TRUE(m_window->HasUnsavedPlay());
        m_document->SetLocalSpeed(0);
    }
    EXPECT_EQ(std::filesystem::exists(saved), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LeaveQuestionTest,
    ::testing::Values(LeaveCase{"button_cancel", 0, "", false, false},
                      LeaveCase{"button_discard", 0, "discard", true, false},
                      LeaveCase{"button_save", 0, "saveFirst", true, true},
                      LeaveCase{"menu_leave_cancel", 1567, "", false, false},
                      LeaveCase{"menu_leave_save", 1567, "saveFirst", true, true}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// A save the player cancels keeps the game: nothing was written.
TEST_F(GameWindowCommandsTest, ASaveCancelledFromTheQuestionKeepsTheGame)
{
    StartNewGame();
    m_document->NotifyPlanChanged();
    m_files.AddAnswer(std::nullopt);
    ModalWatch watch([](QWidget* modal) {
        if (auto* save = modal->findChild<QPushButton*>("saveFirst"))
            save->click();
    });
    m_window->GetLeaveButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(m_control->IsGameOpen());
    EXPECT_TRUE(m_window->HasUnsavedPlay());
}

struct HaltCase
{
    const char* name;
    // What the player opens: the Leave Game button, the game menu, or the
    // window's close (which asks whether to quit).
    enum Opens { kLeaveButton, kMenu, kClose } opens;
    // On the game menu, the button pressed before the game halts (0: none).
    std::int32_t menuButton;
    // Which of the modal dialogs that come up is up when the game halts.
    std::size_t haltAtModal;
};

class HaltWhileAskedTest : public GameWindowCommandsTest, public ::testing::WithParamInterface<HaltCase>
{
};

// A network game halts (synchronisation lost) while the player has a modal
// dialog of the game up: the dialog goes, and so do the window and the game,
// once the calls that opened the dialogs have returned, never under them.
TEST_P(HaltWhileAskedTest, TheGameEndsOnceTheDialogsAreDown)
{
    const HaltCase& c = GetParam();
    StartNewGame();
    m_document->NotifyPlanChanged();
    ASSERT_TRUE(m_window->HasUnsavedPlay());
    QPointer<FGGameWindow> window(m_window);
    std::size_t modals = 0;
    bool halted = false;
    ModalWatch watch([&](QWidget* modal) {
        ++modals;
        if (modals == c.haltAtModal) {
            halted = true;
            m_document->ReportGameHalted("Synchronisation with your opponent has been lost, and the game cannot continue.");
            return;
        }
        if (c.menuButton != 0 && Button(modal, c.menuButton) != nullptr)
            Button(modal, c.menuButton)->click();
    });
    switch (c.opens) {
    case HaltCase::kLeaveButton:
        m_window->GetLeaveButton()->click();
        break;
    case HaltCase::kMenu:
        QTest::mouseClick(m_window->GetMenuButton(), Qt::LeftButton);
        break;
    case HaltCase::kClose:
        m_window->OnCommand(FGGameWindow::kCloseCommand);
        break;
    }
    EXPECT_TRUE(halted);
    ASSERT_TRUE(CommandsWaitFor([&] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    ASSERT_TRUE(CommandsWaitFor([&] { return window.isNull(); }));
    m_window = nullptr;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(m_control->GetGameDocument(), nullptr);
    // The player was told why, once.
    EXPECT_EQ(m_alert.texts,
              std::vector<std::string>{"Synchronisation with your opponent has been lost, and the game cannot continue."});
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, HaltWhileAskedTest,
    ::testing::Values(HaltCase{"leave_question", HaltCase::kLeaveButton, 0, 1},
                      HaltCase{"game_menu", HaltCase::kMenu, 0, 1},
                      HaltCase{"menu_leave_question", HaltCase::kMenu, 1567, 2},
                      HaltCase{"quit_question", HaltCase::kClose, 0, 1}),
    [](const ::testing::TestParamInfo<HaltCase>& info) { return std::string(info.param.name); });

// What the player meets when the two machines part: the program's own error
// box with the reason over the game, and once it is closed the start screen.
TEST_F(GameWindowCommandsTest, AHaltedGameTellsThePlayerWhyAndThenLeaves)
{
    StartNewGame();
    Win32Alert box;
    SetAlertImp(FPAlertKind::Alert, &box);
    std::string shown;
    WhenModal([&shown](QWidget* modal) {
        if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            shown = message->text().toStdString();
            message->grab().toImage().save(QStringLiteral(TARVEX_BUILD_FOLDER "/game-halted-alert.png"), "PNG");
            message->button(QMessageBox::Ok)->click();
        }
    });
    m_document->ReportGameHalted(GNServer::kSyncLostText);
    SetAlertImp(FPAlertKind::Alert, &m_alert);
    EXPECT_EQ(shown, GNServer::kSyncLostText);
    ASSERT_TRUE(CommandsWaitFor([this] { return m_control->GetStartScreen() != nullptr && !m_control->IsGameOpen(); }));
    m_window = nullptr;
}

// ----- The game's options -----

TEST_F(GameWindowCommandsTest, TheMenusOptionsTurnAutoSaveOnAndOffAndTheProfileKeepsIt)
{
    StartNewGame();
    ASSERT_FALSE(m_window->IsAutoSaveOn());
    for (const bool on : {true, false}) {
        bool shown = false;
        ModalWatch watch([&](QWidget* modal) {
            if (modal->objectName() == "gameOptions") {
                // The options tab's auto-save box, which takes effect at once.
                auto* box = modal->findChild<QCheckBox*>("control1249");
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->isChecked(), !on);
                box->click();
                if (on)
                    modal->grab().toImage().save(
                        QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/game-options-from-menu.png"),
                        "PNG");
                shown = true;
                if (auto* close = modal->findChild<QPushButton*>("control1"))
                    close->click();
            } else if (Button(modal, 1402) != nullptr) {
                Button(modal, 1402)->click();
            }
        });
        QTest::mouseClick(m_window->GetMenuButton(), Qt::LeftButton);
        EXPECT_TRUE(shown);
        EXPECT_EQ(m_window->IsAutoSaveOn(), on);
        EXPECT_EQ(FPSettingsStore::Get().GetInt(FGGameWindow::kViewOptionsSection, FGGameWindow::kAutoSaveKey),
                  std::optional<std::int32_t>(on ? 1 : 0));
    }
}

// ----- The about box -----

TEST_F(GameWindowCommandsTest, TheAboutBoxNamesTheProgramAndItsVersionWhateverTheGameIsCalled)
{
    StartNewGame();
    QString title;
    std::string heading;
    std::string version;
    int width = 0;
    ModalWatch watch([&](QWidget* modal) {
        title = modal->windowTitle();
        width = modal->width();
        // The first paint builds the credits.
        modal->grab().toImage().save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/about-box.png"),
                                     "PNG");
        if (auto* credits = modal->findChild<FGScrollingCreditsControl*>("credits"); credits != nullptr) {
            const SimpleText& text = credits->GetText();
            if (const auto* item = dynamic_cast<const SimpleText_TextItem*>(text.GetItem(SimpleText::kBlankLinesBefore)))
                heading = item->GetText();
            if (const auto* item =
                    dynamic_cast<const SimpleText_TextItem*>(text.GetItem(SimpleText::kBlankLinesBefore + 2)))
                version = item->GetText();
        }
        static_cast<QDialog*>(modal)->accept();
    });
    m_window->OnCommand(FGGameWindow::kAboutCommand);
    EXPECT_EQ(title, "About Tarvex 2");
    EXPECT_EQ(heading, "Tarvex 2");
    EXPECT_EQ(version, "Version 5.1.31");
    // Room for the credits' panel and the picture beside it.
    EXPECT_GE(width, 320);
}
} // namespace window_commands
