// The game's sounds in the windowed program: the end-of-game report's stamp
// one second after it opens, with its sound, and a game played with no
// audio device, which runs silent and says nothing about it.

#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include "anim/GameAnimManager.h"
#include "anim/sound/DirectSound.h"
#include "anim/sound/InstallAnimationFactory.h"
#include "anim/sound/Win32DirectXAnimation.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFactory.h"
#include "shell/CGameControl.h"
#include "shell/FGEndOfGameDialog.h"
#include "shell/FGGameWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <sstream>
#include <string>

namespace game_sound_test
{
TEST(EndOfGameDialogTest, VictoryPointsReadSingularForOneOnly)
{
    struct Case
    {
        std::int32_t points;
        const char* text;
    } const cases[] = {{0, "0 victory points"}, {1, "1 victory point"}, {2, "2 victory points"},
                       {-1, "-1 victory points"}, {1480, "1480 victory points"}};
    for (const Case& c : cases)
        EXPECT_EQ(FGEndOfGameDialog::VictoryPointsText(c.points), c.text);
}

// The program's player over a device whose output nobody pulls: what it
// starts stays listed as playing.
class EndOfGameStampTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        ASSERT_TRUE(GetDirectSound().CreateWithoutDevice(44100));
        InstallAnimationFactory();
        ResetFPAnimation();
        m_player = dynamic_cast<Win32DirectXAnimation*>(&GetFPAnimation());
        ASSERT_NE(m_player, nullptr);
        m_report.heading = "Commander: Major Ostrander";
        m_report.result = "Allied Forces: Decisive Victory";
        m_report.message = "The bridge is ours.";
        m_report.losses = "Personnel lost: 12";
        m_report.victoryPoints = 1;
    }
    void TearDown() override
    {
        ResetFPAnimation();
        SetAnimationFactory(nullptr);
        GetDirectSound().Release();
    }
    Win32DirectXAnimation* m_player = nullptr;
    FGEndOfGameDialog::Report m_report;
};

TEST_F(EndOfGameStampTest, TheStampComesOnceAfterOneSecondWithItsSound)
{
    FGEndOfGameDialog dialog(m_report, nullptr);
    dialog.GetWindow()->show();
    ASSERT_NE(dialog.GetTimer(), nullptr);
    EXPECT_TRUE(dialog.GetTimer()->isActive());
    EXPECT_EQ(dialog.GetTimer()->interval(), 1000);
    EXPECT_FALSE(dialog.GetStamp()->isVisible());
    EXPECT_TRUE(m_player->GetPlaying().empty());
    auto* points = dialog.GetWindow()->findChild<QLabel*>("control1965");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->text(), "1 victory point");

    dialog.OnTimer(FGEndOfGameDialog::kStampTimer);
    EXPECT_TRUE(dialog.GetStamp()->isVisible());
    EXPECT_EQ(dialog.GetStamp()->text(), "DECISIVE VICTORY");
    EXPECT_FALSE(dialog.GetTimer()->isActive());
    EXPECT_EQ(m_player->GetPlaying().size(), 1u) << "the stamp's sound";
    // Once only.
    dialog.OnTimer(FGEndOfGameDialog::kStampTimer);
    EXPECT_EQ(dialog.GetStampCount(), 1);
    EXPECT_EQ(m_player->GetPlaying().size(), 1u);
    QApplication::processEvents();
    // It hides none of the report's lines, and leaves the buttons under it
    // to the clicks.
    const QRect stamp = dialog.GetStamp()->geometry();
    for (QLabel* line : dialog.GetWindow()->findChildren<QLabel*>()) {
        if (line != dialog.GetStamp() && line->isVisible()) {
            EXPECT_FALSE(line->geometry().intersects(stamp)) << line->text().toStdString();
        }
    }
    for (QPushButton* button : dialog.GetWindow()->findChildren<QPushButton*>()) {
        const QRect under = button->geometry().intersected(stamp);
        if (!under.isEmpty()) {
            EXPECT_EQ(dialog.GetWindow()->childAt(under.center()), button) << button->text().toStdString();
        }
    }
    dialog.GetWindow()->grab().toImage().save(
        QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/end-of-game-stamp.png"), "PNG");
    dialog.GetWindow()->reject();
}

TEST_F(EndOfGameStampTest, ClosedBeforeItsSecondTheDialogShowsNoStamp)
{
    FGEndOfGameDialog dialog(m_report, nullptr);
    dialog.GetWindow()->show();
    ASSERT_TRUE(dialog.GetTimer()->isActive());
    dialog.GetWindow()->reject();
    EXPECT_FALSE(dialog.GetTimer()->isActive());
    EXPECT_EQ(dialog.GetStampCount(), 0);
    EXPECT_TRUE(m_player->GetPlaying().empty());
}

class NoAudioDeviceTest : public game_window_test::ShellTest
{
};

TEST_F(NoAudioDeviceTest, AGameWithFireRunsSilentlyAndSaysNothing)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    testing::internal::CaptureStderr();
    // As the program starts: the factory first, then the device, whose
    // failure is no reason to stop.
    InstallAnimationFactory();
    ResetFPAnimation();
    EXPECT_FALSE(GetDirectSound().Create());
    auto* player = dynamic_cast<Win32DirectXAnimation*>(&GetFPAnimation());
    ASSERT_NE(player, nullptr);

    EXPECT_FALSE(player->IsLoaded());
    OpenFirstScenario();
    EXPECT_TRUE(player->IsLoaded()) << "the sound folders are read as the game starts, before any fire";
    GameEventThread* thread = m_document->GetEventThread();
    const std::uint32_t start = thread->GetRunState().gameMinutes;
    game_window_test::AskForSpeed(*m_window, 4);
    // Fire and shelling handed over as the simulation hands them.
    for (int i = 0; i < 20; ++i) {
        FPAnimationAddFiring(FPPoint<int32_t>(1000 + i * 50, 1000), FPPoint<int32_t>(3000, 2000), i % 3, 1 + i % 9, true);
        FPAnimationAddBombardment(FPPoint<int32_t>(3000, 2000 + i * 20), i % 3, 1 + i % 11);
    }
    ASSERT_TRUE(QTest::qWaitFor([thread, start] { return thread->GetRunState().gameMinutes >= start + 3; }, 60000));
    // The map's ticks turn the fire into tracers and explosions, which ask
    // for their sounds.
    for (int tick = 0; tick < 12; ++tick)
        GetGameAnimManager().AnimateAll();
    EXPECT_TRUE(player->GetPlaying().empty());
    game_window_test::LeaveGame(*m_window);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_control->GetStartScreen() != nullptr; }, 20000));
    if (auto* sounding = dynamic_cast<Win32DirectXAnimation*>(&GetFPAnimation()))
        sounding->StopAll();
    ResetFPAnimation();
    GetDirectSound().Release();
    SetAnimationFactory(nullptr);
    ::unsetenv("SDL_AUDIODRIVER");
    // Nothing of the sound: the offscreen platform's own notes aside.
    std::string said;
    std::istringstream lines(testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("This plugin does not support", 0) != 0)
            said += line + "\n";
    EXPECT_EQ(said, "");
}
} // namespace
