#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "anim/GameAnimForceObject.h"
#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "app/GameStateRecorder.h"
#include "forces/ScenBaseForce.h"
#include "foundation/FPAlertImp.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPScriptedFileDialog.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/FPSettingsStore.h"
#include "platform/TempFolder.h"
#include "shell/CGameControl.h"
#include "shell/FGGameControlsDialog.h"
#include "shell/FGGameSpeedControl.h"
#include "shell/FGGameSpeedRadioButton.h"
#include "shell/FGGameWindow.h"
#include "tools/ToolSelections.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the game window's tests share: an alert that only records, the
// answer to the next modal window, the names of the selected units, the
// program's main window on its start screen over the test content, and a
// new game of the first scenario started from there as the player does.
namespace game_window_test
{
class NoAlert : public FPAlertImp
{
public:
    void Show(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

// Runs the action on the next modal window that comes up.
inline void WhenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// Leave Game as a player who does not keep the game: the question about
// unsaved play, when it comes, is answered "without saving".
inline void LeaveGame(FGGameWindow& window)
{
    QPointer<FGGameWindow> alive(&window);
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, alive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->objectName() == "unsavedPlayQuestion") {
            timer->stop();
            timer->deleteLater();
            if (auto* discard = modal->findChild<QPushButton*>("discard"))
                discard->click();
            return;
        }
        if (!alive || alive->IsClosing()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    window.GetLeaveButton()->click();
}

// The names of the selected units, in selection order.
inline std::vector<std::string> SelectedNames()
{
    std::vector<std::string> names;
    for (const auto& entry : GetToolSelections().GetSelectedForces()) {
        const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
        if (force != nullptr && force->GetAnimForce() != nullptr && force->GetAnimForce()->GetForce() != nullptr)
            names.push_back(force->GetAnimForce()->GetForce()->GetName());
    }
    return names;
}

// NEW on the start screen, the first scenario the chooser lists (every
// sample plays on the same map), Begin: the game window, paused; null when
// none came up. The set-up, when given, chooses the game's options in the
// set-up dialog before Begin.
inline FGGameWindow* StartFirstScenario(CGameControl& control, std::function<void(QWidget*)> setUp = {})
{
    WhenModal([setUp](QWidget* chooser) {
        auto* list = chooser->findChild<QListWidget*>("control1548");
        EXPECT_TRUE(list != nullptr && list->count() > 0);
        if (list != nullptr && list->count() > 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(0)).center());
        WhenModal([setUp](QWidget* setup) {
            if (setUp)
                setUp(setup);
            setup->findChild<QPushButton*>("control1")->click();
        });
        chooser->findChild<QPushButton*>("control1")->click();
    });
    control.OnCommand(CGameControl::kNewGame);
    if (!QTest::qWaitFor([&control] { return control.GetGameWindow() != nullptr; }, 20000))
        return nullptr;
    return control.GetGameWindow();
}

// The speed the controls box asks for: 0 pauses, 1 to 3 its buttons, 4
// the fastest (Shift with a button).
inline void AskForSpeed(FGGameWindow& window, int speed)
{
    FGGameControlsDialog* controls = window.GetControlsDialog();
    ASSERT_NE(controls, nullptr);
    FGGameSpeedControl* buttons = controls->GetSpeed();
    if (speed >= 4)
        QTest::mouseClick(buttons->GetButton(1), Qt::LeftButton, Qt::ShiftModifier);
    else
        QTest::mouseClick(buttons->GetButton(speed), Qt::LeftButton);
}

// The recording the game left behind replays to the minute reached, where
// it computes the same checksum.
inline void ExpectRecordingReplaysTo(std::uint32_t minutes, std::int32_t checksum)
{
    HeadlessGame::Settings settings;
    settings.recording = GameStateRecorder::GetDefaultRecordingPath();
    settings.until = FPDateTime::FromMinutes(minutes);
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().Replay(settings, summary)) << summary.error;
    EXPECT_FALSE(summary.mismatch.has_value());
    EXPECT_EQ(summary.replay.endMinutes, minutes);
    EXPECT_EQ(summary.replay.finalChecksum, checksum);
}

// The program's main window at 1280 x 720 on its start screen, reading the
// built test content and writing into a user data folder and a profile of its
// own, with scripted file dialogs and alerts that only record.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh profile for every test, as a fresh user data folder: the
        // store is process-wide, and a dialog one test left open would come
        // back open in the next test's game.
        FPSettingsStore::Install(nullptr);
        GNSinglePlayerGameLink::Install();
        m_previousRoot = FPContentFolders::GetContentRoot();
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        FPContentFolders::SetUserDataRoot(m_data.Path());
        SetAlertImp(FPAlertKind::Alert, &m_alert);
        SetAlertImp(FPAlertKind::Info, &m_info);
        SetFileDialogImp(&m_files);
        m_control = new CGameControl();
        m_control->resize(1280, 720);
        m_control->StartSession(false, false, "localhost", 1944);
    }
    void TearDown() override
    {
        delete m_control.data();
        QApplication::processEvents();
        GameDocument::SetSinglePlayerOutletMaker({});
        SetAlertImp(FPAlertKind::Alert, nullptr);
        SetAlertImp(FPAlertKind::Info, nullptr);
        SetFileDialogImp(nullptr);
        FPContentFolders::SetContentRoot(m_previousRoot);
    }

    // A new game of the first scenario with its map shown: its window, the
    // window's map view and the game.
    void OpenFirstScenario(std::function<void(QWidget*)> setUp = {})
    {
        m_window = StartFirstScenario(*m_control, std::move(setUp));
        ASSERT_NE(m_window, nullptr);
        m_view = dynamic_cast<Win32ScenarioView*>(m_window->GetMapView());
        ASSERT_NE(m_view, nullptr);
        m_document = m_control->GetGameDocument();
        ASSERT_NE(m_document, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->isVisible() && m_view->width() > 0; }, 20000));
    }

    // The program's window at a size a player may have, its game window
    // following: a picture named for a size shows that size.
    void ResizeWindow(QSize size)
    {
        m_control->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(m_control->size(), size);
        if (m_window != nullptr) {
            ASSERT_EQ(m_window->size(), size);
        }
    }

    // The same, with the sample plan sent as the player's orders.
    void OpenFirstScenarioOnTheSamplePlan()
    {
        OpenFirstScenario();
        ASSERT_NE(m_document, nullptr);
        HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json").Send(*m_document);
    }

    TempFolder m_data;
    std::filesystem::path m_previousRoot;
    NoAlert m_alert;
    // The notices (news that is not an error).
    NoAlert m_info;
    FPScriptedFileDialog m_files;
    QPointer<CGameControl> m_control;
    FGGameWindow* m_window = nullptr;
    Win32ScenarioView* m_view = nullptr;
    GameDocument* m_document = nullptr;
};
} // namespace game_window_test
