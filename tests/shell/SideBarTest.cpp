// The side bar of the older form of the game window, and the sound level
// control with its picture buttons.

#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include "anim/sound/DirectSound.h"
#include "anim/sound/InstallAnimationFactory.h"
#include "anim/sound/Win32DirectXAnimation.h"
#include "app/GameDocument.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFactory.h"
#include "mapview/Win32GameViewFrame.h"
#include "platform/FPSettingsStore.h"
#include "shell/FGDataSummaryControl.h"
#include "shell/FGDialogLists.h"
#include "shell/FGGameSpeedControl.h"
#include "shell/FGGameSpeedRadioButton.h"
#include "shell/FGGameTimeControl.h"
#include "shell/FGGameWindow.h"
#include "shell/FGObjectiveListBoxControl.h"
#include "shell/FGScenObjDialog.h"
#include "shell/FGScenarioTab.h"
#include "shell/FGSummaryPane.h"
#include "shell/FGToolBarRow.h"
#include "shell/FGSideBar.h"
#include "shell/FGSoundButtonControl.h"
#include "shell/FGSoundLevelControl.h"
#include "shell/FGStratMapControl.h"
#include "shell/FGToolPalette.h"
#include "shell/FGVictoryMeterControl.h"
#include "shell/FGWeatherControl.h"
#include "shell/FGZoomLevelControl.h"
#include "tools/ToolState.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QImage>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace side_bar_test
{
// The program's player over a device whose output nobody pulls, reading the
// built sounds: what it starts stays listed as playing.
class SoundLevelTest : public ::testing::Test
{
protected:
    // The order matters. The device and the factory must be in place before the current player is
    // dropped, because the next GetFPAnimation makes a new one through the factory. The cast then
    // confirms that this is the player whose playing list the tests can read.
    void SetUp() override
    {
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        ASSERT_TRUE(GetDirectSound().CreateWithoutDevice(44100));
        InstallAnimationFactory();
        ResetFPAnimation();
        m_player = dynamic_cast<Win32DirectXAnimation*>(&GetFPAnimation());
        ASSERT_NE(m_player, nullptr);
    }
    void TearDown() override
    {
        // The player is dropped first, while the factory and the device it plays through still
        // exist; then the factory is taken out and the device released. After this m_player points
        // to nothing usable.
        ResetFPAnimation();
        SetAnimationFactory(nullptr);
        GetDirectSound().Release();
    }
    // Borrowed from GetFPAnimation, not owned. ResetFPAnimation ends the player it points to, so
    // it has to be fetched again after each reset.
    Win32DirectXAnimation* m_player = nullptr;
};

// Volumes run from 0 to 5. Each case sets a start, makes one change through a real child widget
// and expects the player and the control to agree afterwards. Up from 3 gives 4, while up from 5
// stays at 5.
TEST_F(SoundLevelTest, TheButtonsAndTheSliderSetThePlayersVolumeAtOnceAndStopAtTheEnds)
{
    enum class Act
    {
        kUp,
        kDown,
        kSlide
    };
    struct Case
    {
        const char* name;
        int start;
        Act act;
        // Read for kSlide alone; the button cases leave it 0.
        int slideTo;
        int expected;
    } const cases[] = {
        {"up at the top stays", 5, Act::kUp, 0, 5},
        {"down at the bottom stays", 0, Act::kDown, 0, 0},
        {"up one notch", 3, Act::kUp, 0, 4},
        {"down one notch", 3, Act::kDown, 0, 2},
        {"up from silent", 0, Act::kUp, 0, 1},
        {"slider to notch 2", 5, Act::kSlide, 2, 2},
        {"slider to silent", 4, Act::kSlide, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player for each case. Nobody pulls the device's output, so a sound from the
        // previous case would stay listed as playing and spoil the count below.
        ResetFPAnimation();
        m_player = dynamic_cast<Win32DirectXAnimation*>(&GetFPAnimation());
        ASSERT_NE(m_player, nullptr);
        // Set before the control is made, since the control takes its notch from the player when
        // constructed; the assertion after it relies on this.
        m_player->SetVolume(c.start);
        // Declared before the control, so it is destroyed after it. The control then leaves its
        // parent first, and the parent does not try to delete an object that lives on the stack.
        QWidget holder;
        FGSoundLevelControl control(QPoint(0, 0), &holder);
        holder.show();
        ASSERT_EQ(control.GetNotch(), c.start) << "it shows the player's volume when made";
        switch (c.act) {
        case Act::kUp:
            QTest::mouseClick(control.GetVolumeUpButton(), Qt::LeftButton);
            break;
        case Act::kDown:
            QTest::mouseClick(control.GetVolumeDownButton(), Qt::LeftButton);
            break;
        case Act::kSlide:
            control.GetSlider()->setValue(c.slideTo);
            break;
        }
        EXPECT_EQ(m_player->GetVolume(), c.expected);
        EXPECT_EQ(control.GetNotch(), c.expected);
        // A change is heard at its new level; a press at an end changes nothing.
        const std::vector<Win32DirectXAnimation::PlayingSound> playing = m_player->GetPlaying();
        // Silence is expected when nothing changed. Otherwise exactly one sound plays, at the
        // attenuation of the new volume and not of the old: from 3 up, it is that of 4.
        if (c.expected == c.start) {
            EXPECT_TRUE(playing.empty());
        } else {
            ASSERT_EQ(playing.size(), 1U);
            EXPECT_EQ(playing.front().volume, Win32DirectXAnimation::AttenuationOfVolume(c.expected));
            EXPECT_FALSE(playing.front().counted);
        }
    }
}

TEST_F(SoundLevelTest, OnlyItsOwnChildrensNotificationsAreTaken)
{
    // The cases run on one control and build on each other, so their order counts: from 3 the
    // first raises the volume to 4, the second lowers it back to 3, and the rest must leave it
    // there.
    m_player->SetVolume(3);
    FGSoundLevelControl control(QPoint(0, 0), nullptr);
    struct Case
    {
        std::int32_t code;
        std::int32_t id;
        bool taken;
        int volume;
    } const cases[] = {
        {1001, 1000, true, 4},  {1001, 1001, true, 3},  {1001, 7, false, 3},
        {1801, 1000, false, 3}, {1002, 1000, false, 3}, {1801, -1, true, 3},
    };
    // Being taken and changing the volume are separate results. Code 1801 with id -1 is taken
    // though the volume stays 3, while the same code with id 1000 is not taken at all. Code 1001
    // is taken from the two button ids but not from 7.
    for (const Case& c : cases) {
        EXPECT_EQ(control.ReceiveNotification(c.code, c.id), c.taken) << c.code << " from " << c.id;
        EXPECT_EQ(m_player->GetVolume(), c.volume) << c.code << " from " << c.id;
    }
}

// The buttons draw their part of one shared picture, the held one while
// pressed; a control that goes takes the picture from none still up, and
// the next control after the last reads it again.
TEST_F(SoundLevelTest, TheButtonsPictureOutlivesAnyOneControlThatShowsIt)
{
    // Held by a unique_ptr so that it can be destroyed in the middle of the test, while the second
    // control is still up.
    auto first = std::make_unique<FGSoundLevelControl>(QPoint(0, 0), nullptr);
    QWidget holder;
    FGSoundLevelControl second(QPoint(0, 0), &holder);
    holder.resize(FGSoundLevelControl::kWidth, FGSoundLevelControl::kHeight);
    holder.show();
    const std::shared_ptr<const QImage> image = second.GetVolumeUpButton()->GetImage();
    ASSERT_TRUE(image && !image->isNull()) << "the built picture is read";
    // Compares the pointers, not the pixels: both controls must hold the very same image object
    // and not two equal copies.
    EXPECT_EQ(first->GetVolumeDownButton()->GetImage(), image) << "one picture for every button";
    // White is see-through: the cell's corner is, the cell's face is not.
    EXPECT_EQ(qAlpha(image->pixel(0, 40)), 0);
    EXPECT_EQ(qAlpha(image->pixel(9, 45)), 255);
    // From here the second control has to go on drawing from the shared picture without the
    // control that was made before it.
    first.reset();

    FGSoundButtonControl* up = second.GetVolumeUpButton();
    const QImage released = up->grab().toImage();
    // The released face lies in the picture from y 40 on, so the button's pixel (9, 5) must match
    // the picture's (9, 45). QColor::rgb() reports full opacity, so the comparison is about colour
    // alone.
    EXPECT_EQ(released.pixelColor(9, 5).rgb(), image->pixelColor(9, 45).rgb()) << "the up face of volume-up";
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    // Pressing moves the cell down by 20, from y 40 to y 60, with its size of 19 x 19 unchanged.
    // The button's pixel (9, 5) now comes from the picture's (9, 65).
    EXPECT_EQ(up->GetShownRect(), QRect(0, 60, 19, 19));
    const QImage pressed = up->grab().toImage();
    EXPECT_EQ(pressed.pixelColor(9, 5).rgb(), image->pixelColor(9, 65).rgb()) << "the held face of volume-up";
    EXPECT_NE(pressed, released);
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    EXPECT_EQ(up->GetShownRect(), QRect(0, 40, 19, 19));

    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/sound-level.png";
    EXPECT_TRUE(holder.grab().save(QString::fromStdString(file), "PNG")) << file;
}

TEST_F(SoundLevelTest, TheLastControlGoneTheNextReadsThePictureAfresh)
{
    // A weak pointer watches the picture without keeping it alive. A shared one here would itself
    // hold the picture and the check after the block could not succeed.
    std::weak_ptr<const QImage> seen;
    {
        FGSoundLevelControl control(QPoint(0, 0), nullptr);
        seen = control.GetVolumeUpButton()->GetImage();
        EXPECT_FALSE(seen.expired());
    }
    EXPECT_TRUE(seen.expired()) << "no control holds it any more";
    // The first picture has gone by now, so this control cannot borrow it and has to have one
    // loaded again.
    FGSoundLevelControl next(QPoint(0, 0), nullptr);
    ASSERT_TRUE(next.GetVolumeUpButton()->GetImage());
    EXPECT_FALSE(next.GetVolumeUpButton()->GetImage()->isNull());
}

// Code 1001 is passed on with the button's id as the command, except for ids 1 and 2, OK and
// Cancel. Id 0 is sent like any other, so it must not be mistaken for no command. Other codes are
// not taken, even from an id that is otherwise sent.
TEST(SideBarNotificationTest, ButtonsOtherThanOkAndCancelAreTheGameWindowsCommands)
{
    GameDocument document;
    std::vector<std::int32_t> sent;
    FGSideBar bar(document, nullptr, nullptr, [&sent](std::int32_t command) { sent.push_back(command); });
    struct Case
    {
        std::int32_t code;
        std::int32_t id;
        bool sent;
    } const cases[] = {
        {1001, 1, false},    {1001, 2, false},    {1001, 3, true},     {1001, 1466, true},
        {1001, 32980, true}, {1801, 1466, false}, {1002, 1466, false}, {1001, 0, true},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the comparison shows what this one notification sent and
        // nothing older.
        sent.clear();
        EXPECT_EQ(bar.ReceiveNotification(c.code, c.id), c.sent) << c.code << " from " << c.id;
        if (c.sent) {
            EXPECT_EQ(sent, std::vector<std::int32_t>{c.id}) << c.code << " from " << c.id;
        } else {
            EXPECT_TRUE(sent.empty()) << c.code << " from " << c.id;
        }
    }
}

// A game in the older form of the window: the side bar at its left edge.
class SideBarWindowTest : public game_window_test::ShellTest
{
protected:
    // The profile outlives a test: each starts in the newer form, as a fresh
    // profile does, and one that wants the side bar asks for it.
    void SetUp() override
    {
        // Written before the base class sets up, so that whatever is opened from then on finds the
        // newer form.
        FPSettingsStore::Get().PutInt("UI Options", "Use New Style UI", 1);
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        // Put back after the base class has torn down, so that a test which asked for the older
        // form does not hand it on through the profile.
        FPSettingsStore::Get().PutInt("UI Options", "Use New Style UI", 1);
    }

    void OpenOldStyleGame(int width, int height)
    {
        // The setting has to be written before the scenario is opened: the form is settled when
        // the window is made, and a window of the newer form has no side bar to return.
        FPSettingsStore::Get().PutInt("UI Options", "Use New Style UI", 0);
        OpenFirstScenario();
        ASSERT_NE(m_window, nullptr);
        m_bar = m_window->GetSideBar();
        ASSERT_NE(m_bar, nullptr);
        Resize(width, height);
        // The minute's refresh the summary pane listens for fills its
        // objectives as a game that has begun to play shows them.
        m_bar->GetDataSummary()->Update(FGDataSummaryControl::kMinuteCode, nullptr);
        QApplication::processEvents();
    }

    // The list lies three levels down, in the scenario tab of the summary pane. It needs m_bar, so
    // OpenOldStyleGame has to come first.
    FGObjectiveListBoxControl* ObjectivesList() const
    {
        return m_bar->GetDataSummary()->GetSummaryPane()->GetScenarioTab()->GetList();
    }

    void Resize(int width, int height)
    {
        m_control->resize(width, height);
        m_window->setGeometry(0, 0, width, height);
        // Lets pending layout and resize events run, so that geometry read after this call belongs
        // to the new size and not to the old.
        QApplication::processEvents();
    }

    // Every control of the bar lies whole inside it, apart from the others,
    // and the bar beside the map and above nothing else of the window.
    void ExpectLaidOutWhole()
    {
        const QRect bar = m_bar->geometry();
        EXPECT_EQ(bar, QRect(0, 0, FGGameWindow::kSideBarWidth, m_window->height()));
        const std::vector<QWidget*> controls = {
            m_bar->GetStratMap(), m_bar->GetZoom(),  m_bar->GetWeather(),     m_bar->GetVictoryMeter(),
            m_bar->GetClock(),    m_bar->GetSpeed(), m_bar->GetToolPalette(), m_bar->GetDataSummary()};
        for (std::size_t i = 0; i < controls.size(); ++i) {
            ASSERT_NE(controls[i], nullptr) << i;
            EXPECT_TRUE(controls[i]->isVisible()) << i;
            // The controls' geometry is relative to the bar, so it is held against a rectangle of
            // the bar's size that starts at (0, 0).
            EXPECT_TRUE(QRect(QPoint(0, 0), bar.size()).contains(controls[i]->geometry()))
                << i << " lies outside the bar";
            // Comparing with the earlier controls alone covers each pair once. Those were already
            // found to be non-null, so they can be read without another check.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry())) << i << " over " << j;
        }
        // Each tab of the palette shows all its buttons whole.
        QTabWidget* tabs = m_bar->GetToolPalette()->GetTabs();
        const int shownTab = tabs->currentIndex();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            // Each page is made current before it is measured, since a tab widget shows one page
            // at a time and a hidden one need not have been laid out.
            tabs->setCurrentIndex(tab);
            QWidget* page = tabs->currentWidget();
            // Page and buttons are both mapped into the bar's coordinates, so that one button can
            // be checked against the page and the bar together.
            const QRect pageInBar(page->mapTo(m_bar, QPoint(0, 0)), page->size());
            int buttons = 0;
            for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
                // Asks whether the button would be visible if its page were, so buttons hidden on
                // purpose are passed over and not measured.
                if (!button->isVisibleTo(page))
                    continue;
                ++buttons;
                const QRect place(button->mapTo(m_bar, QPoint(0, 0)), button->size());
                EXPECT_TRUE(pageInBar.contains(place) && QRect(QPoint(0, 0), bar.size()).contains(place))
                    << tabs->tabText(tab).toStdString() << " " << button->objectName().toStdString() << " cut: "
                    << place.x() << "," << place.y() << " " << place.width() << "x" << place.height() << " in "
                    << pageInBar.x() << "," << pageInBar.y() << " " << pageInBar.width() << "x" << pageInBar.height();
            }
            // Without a visible button the loop would have checked nothing and the page would pass
            // unseen.
            EXPECT_GT(buttons, 0) << tabs->tabText(tab).toStdString();
        }
        // Gives the palette back the tab it had, because callers go on to take pictures of the
        // window and the bar.
        tabs->setCurrentIndex(shownTab);
        EXPECT_EQ(m_window->GetMapArea().left(), FGGameWindow::kSideBarWidth);
        EXPECT_GE(m_window->GetMapFrame()->mapTo(m_window, QPoint(0, 0)).x(), FGGameWindow::kSideBarWidth);
        for (int type = 0; type < FGGameWindow::kBarCount; ++type)
            if (QWidget* toolBar = m_window->GetToolBar(static_cast<FGGameWindow::Bar>(type))) {
                EXPECT_FALSE(toolBar->geometry().intersects(bar)) << "tool bar " << type;
            }
    }

    void SavePicture(const char* name)
    {
        const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/" + name;
        EXPECT_TRUE(m_window->grab().save(QString::fromStdString(file), "PNG")) << file;
    }

    FGSideBar* m_bar = nullptr;
};

TEST_F(SideBarWindowTest, TheControlsFollowOneAnotherDownAndBesideTheOverview)
{
    OpenOldStyleGame(1280, 800);
    const QRect map = m_bar->GetStratMap()->geometry();
    // The bar has two columns. The left one starts at x 4: map, zoom directly under it without a
    // gap, then palette and data summary, each 4 below the one before. The right one starts 12
    // beyond the map: weather, victory meter 2 below, clock 4 below that, and the speed buttons 4
    // lower and 8 further left.
    EXPECT_EQ(map, QRect(4, 4, FGStratMapControl::kWidth, FGStratMapControl::kHeight));
    EXPECT_EQ(m_bar->GetZoom()->pos(), QPoint(4, 4 + FGStratMapControl::kHeight));
    const QPoint weather(4 + FGStratMapControl::kWidth + 12, 4);
    EXPECT_EQ(m_bar->GetWeather()->pos(), weather);
    const QRect victory = m_bar->GetVictoryMeter()->geometry();
    // The expected place is built from the height the control above really has, so a change of
    // that height moves the expectation along and only the gaps are fixed.
    EXPECT_EQ(victory.topLeft(), QPoint(weather.x(), weather.y() + m_bar->GetWeather()->height() + 2));
    EXPECT_EQ(m_bar->GetClock()->pos(), QPoint(weather.x(), victory.y() + victory.height() + 4));
    const QRect clock = m_bar->GetClock()->geometry();
    EXPECT_EQ(m_bar->GetSpeed()->pos(), QPoint(weather.x() - 8, clock.y() + clock.height() + 4));
    const QRect zoom = m_bar->GetZoom()->geometry();
    EXPECT_EQ(m_bar->GetToolPalette()->pos(), QPoint(4, zoom.y() + zoom.height() + 4));
    const QRect palette = m_bar->GetToolPalette()->geometry();
    EXPECT_EQ(m_bar->GetDataSummary()->pos(), QPoint(4, palette.y() + palette.height() + 4));
    // The older form has the orders beside the tools.
    ASSERT_EQ(m_bar->GetToolPalette()->GetTabs()->count(), 2);
    EXPECT_EQ(m_bar->GetToolPalette()->GetTabs()->tabText(0), "Orders");
    ExpectLaidOutWhole();
}

TEST_F(SideBarWindowTest, AtTheSmallestAndAWideWindowTheBarIsWholeAndBesideTheMap)
{
    struct Case
    {
        int width;
        int height;
        const char* picture;
    } const cases[] = {{1024, 768, "game-window-side-bar-1024.png"}, {1920, 1080, "game-window-side-bar-1920.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // m_window is null in the first case alone. The game is opened once and then resized, so
        // the second case also tests that a bar already laid out follows a new window size.
        if (m_window == nullptr)
            OpenOldStyleGame(c.width, c.height);
        else
            Resize(c.width, c.height);
        ExpectLaidOutWhole();
        SavePicture(c.picture);
    }
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/side-bar.png";
    EXPECT_TRUE(m_bar->grab().save(QString::fromStdString(file), "PNG")) << file;
}

// Each row of the list lies whole in its viewport: the percentage and the
// bar always, the name cut with "..." to the room left (the whole name in
// the row's tooltip), or whole when wholeNames. Where drawn is checked on
// the bar's frame.
void ExpectRowsInside(FGObjectiveListBoxControl& list, const QRect& shownArea, QWidget& area, bool wholeNames)
{
    const QRect viewport = list.viewport()->rect();
    // mapTo needs an ancestor of the viewport, so area has to be the bar or dialog that contains
    // the list. The result places the list in the same coordinates as shownArea.
    const QRect viewportInArea(list.viewport()->mapTo(&area, QPoint(0, 0)), viewport.size());
    EXPECT_TRUE(shownArea.contains(viewportInArea)) << "the list runs past its holder";
    const QImage drawn = list.viewport()->grab().toImage();
    const QFontMetrics metrics = list.fontMetrics();
    const std::vector<FGObjectiveItem>& items = list.GetItems();
    // The rows and the items are read side by side by the same index below, so their counts must
    // match first.
    ASSERT_EQ(list.count(), static_cast<int>(items.size()));
    int cut = 0;
    for (int row = 0; row < list.count(); ++row) {
        const std::string& name = items[static_cast<std::size_t>(row)].name;
        SCOPED_TRACE(name);
        const QRect rect = list.visualItemRect(list.item(row));
        ASSERT_TRUE(viewport.contains(rect)) << "row " << row << " is not all in view";
        const FGObjectiveListBoxControl::RowLayout parts = list.LayOutRow(metrics, rect, row);
        EXPECT_EQ(list.item(row)->toolTip().toStdString(), name);
        // Rows that are chain members are excused from the percentage and bar checks; the name and
        // tooltip checks hold for them as well.
        const bool member = items[static_cast<std::size_t>(row)].chainMember;
        if (!member) {
            ASSERT_FALSE(parts.percent.isEmpty());
            ASSERT_FALSE(parts.bar.isEmpty());
            EXPECT_GE(parts.percent.width(), metrics.horizontalAdvance(parts.percentText)) << "percentage cut";
            EXPECT_TRUE(viewport.contains(parts.percent)) << "percentage outside the list";
            EXPECT_TRUE(viewport.contains(parts.bar)) << "bar outside the list";
            // The row's parts are in viewport coordinates. Moving them by the viewport's origin in
            // the area shows whether the holder would cut them, which the two checks before cannot
            // tell.
            EXPECT_TRUE(shownArea.contains(parts.bar.translated(viewportInArea.topLeft())));
            EXPECT_TRUE(shownArea.contains(parts.percent.translated(viewportInArea.topLeft())));
            EXPECT_FALSE(parts.name.intersects(parts.percent)) << "the name runs under the percentage";
            EXPECT_FALSE(parts.percent.intersects(parts.bar));
            // Looks at the painted picture and not the computed layout: the bar's top left pixel
            // must have the frame's colour.
            EXPECT_EQ(drawn.pixelColor(parts.bar.topLeft()).rgb(),
                      FGObjectiveListBoxControl::ColourOf(FGObjectiveListBoxControl::kBarFrameColour).rgb())
                << "no bar drawn where it lies";
        }
        EXPECT_LE(metrics.horizontalAdvance(parts.shownName), parts.name.width()) << "the name is cut by the edge";
        const std::string shown = parts.shownName.toStdString();
        if (shown != name) {
            ++cut;
            EXPECT_FALSE(wholeNames) << "cut to " << shown;
            // More than three characters means that at least one is left besides the three dots.
            // It also keeps the subtraction below from going under zero.
            ASSERT_GT(shown.size(), 3U) << "nothing of the name is left";
            EXPECT_EQ(shown.substr(shown.size() - 3), "...");
            // rfind from position 0 can match only at the start, so this asks whether the name
            // begins with the shown part. For "Hold th..." the last 3 of 10 characters are dropped
            // and the name must start with "Hold th".
            EXPECT_EQ(name.rfind(shown.substr(0, shown.size() - 3), 0), 0U) << shown << " does not begin the name";
        }
    }
    // Makes sure that the cutting was really exercised. If every name fitted, the checks on
    // shortened names above would have been skipped.
    if (!wholeNames) {
        EXPECT_GT(cut, 0) << "the sample's long names should need cutting in the side bar";
    }
}

TEST_F(SideBarWindowTest, TheObjectivesFitTheSummaryPaneAndKeepTheirPercentagesAndBars)
{
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        if (m_window == nullptr)
            OpenOldStyleGame(size.width(), size.height());
        else
            Resize(size.width(), size.height());
        FGObjectiveListBoxControl* list = ObjectivesList();
        ASSERT_TRUE(list->isVisible()) << "the summary pane opens on its objectives";
        ASSERT_GE(list->count(), 5) << "Destroy the Enemy and the sample's four objectives";
        // False at both sizes: even in the wide window the bar leaves too little room for the
        // longest names, so at least one must be cut.
        ExpectRowsInside(*list, QRect(QPoint(0, 0), m_bar->size()), *m_bar, false);
        // Within the pane too, not only within the bar.
        FGSummaryPane* pane = m_bar->GetDataSummary()->GetSummaryPane();
        const QRect paneInBar(pane->mapTo(m_bar, QPoint(0, 0)), pane->size());
        const QRect listInBar(list->mapTo(m_bar, QPoint(0, 0)), list->size());
        EXPECT_TRUE(paneInBar.contains(listInBar));
        // No empty band under the pane in a tall window: it reaches the bar's bottom.
        EXPECT_GE(paneInBar.bottom(), m_bar->height() - 1 - FGSideBar::kMargin);
    }
}

TEST_F(SideBarWindowTest, InTheNewerFormTheObjectivesDialogShowsEveryNameWhole)
{
    OpenFirstScenario();
    ASSERT_NE(m_window, nullptr);
    // No form was asked for, so the one from SetUp applies, and without a side bar the objectives
    // are looked for in their own dialog.
    ASSERT_EQ(m_window->GetSideBar(), nullptr);
    m_window->setGeometry(0, 0, 1024, 768);
    QApplication::processEvents();
    // The buttons are counted from one less than the dialog types, hence the subtraction: type n
    // belongs to button n - 1.
    QPushButton* button = m_window->GetToolBars()->GetDialogButton(FGScenObjDialog::kDialogType - 1);
    auto* dialog = dynamic_cast<FGScenObjDialog*>(m_window->GetDialog(FGScenObjDialog::kDialogType));
    ASSERT_TRUE(button != nullptr && dialog != nullptr);
    // The dialog may be up already, so the button is clicked only when it is not.
    if (!dialog->IsShowing())
        button->click();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->isVisible());
    FGObjectiveListBoxControl* list = dialog->GetTab()->GetList();
    ASSERT_GE(list->count(), 5);
    // The same row checks as in the side bar, but with wholeNames set: here a single shortened
    // name is a failure.
    ExpectRowsInside(*list, QRect(QPoint(0, 0), dialog->size()), *dialog, true);
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/objectives-dialog-newer-form.png";
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString(file), "PNG")) << file;
}

TEST_F(SideBarWindowTest, ItsSpeedButtonsAskTheGameForTheirSpeed)
{
    OpenOldStyleGame(1280, 800);
    // The starting speed has to differ from the one asked for first, or the click on button 2
    // would prove nothing. The way back to 0 then shows that the buttons also slow the game down.
    ASSERT_EQ(m_document->GetLocalSpeed(), 0);
    QTest::mouseClick(m_bar->GetSpeed()->GetButton(2), Qt::LeftButton);
    EXPECT_EQ(m_document->GetLocalSpeed(), 2);
    QTest::mouseClick(m_bar->GetSpeed()->GetButton(0), Qt::LeftButton);
    EXPECT_EQ(m_document->GetLocalSpeed(), 0);
}

TEST_F(SideBarWindowTest, ARightClickOnTheBarsFreeAreaChangesNothing)
{
    OpenOldStyleGame(1280, 800);
    // The dialog may not exist at all, so a missing one counts as not showing, both here and in
    // the comparison after the click.
    const QWidget* controls = m_window->GetControlsDialog();
    const bool controlsUp = controls != nullptr && controls->isVisible();
    const std::int32_t speed = m_document->GetLocalSpeed();
    const QString status = m_window->GetStatusText();
    const std::int32_t tool = GetActiveToolId();
    const int zoom = m_view->GetZoom();
    const int tab = m_bar->GetToolPalette()->GetTabs()->currentIndex();
    // Right of the victory meter, above the speed buttons: no control there.
    const QPoint free(FGGameWindow::kSideBarWidth - 8, 60);
    // Confirms that the point is really free. A control under it would take the click, and the
    // test would no longer be about the bar itself.
    ASSERT_EQ(m_bar->childAt(free), nullptr);
    // The command is sent once directly and once by a real right click. It has to report itself as
    // handled, and the comparisons below then cover both ways together.
    EXPECT_TRUE(m_window->OnCommand(FGGameWindow::kSideBarRightClickCommand)) << "the window's own, with nothing to do";
    QTest::mouseClick(m_bar, Qt::RightButton, Qt::NoModifier, free);
    QApplication::processEvents();
    // The same pointer as before, so the bar was neither removed nor built anew.
    EXPECT_EQ(m_window->GetSideBar(), m_bar);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(controls != nullptr && controls->isVisible(), controlsUp);
    EXPECT_EQ(m_document->GetLocalSpeed(), speed);
    EXPECT_EQ(m_window->GetStatusText(), status);
    EXPECT_EQ(GetActiveToolId(), tool);
    EXPECT_EQ(m_view->GetZoom(), zoom);
    EXPECT_EQ(m_bar->GetToolPalette()->GetTabs()->currentIndex(), tab);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SideBarWindowTest, TheNewerFormHasNoSideBarAndTheMapStartsAtTheLeftEdge)
{
    OpenFirstScenario();
    ASSERT_NE(m_window, nullptr);
    m_window->setGeometry(0, 0, 1280, 800);
    QApplication::processEvents();
    EXPECT_EQ(m_window->GetSideBar(), nullptr);
    EXPECT_EQ(m_window->GetMapArea().left(), 0);
    // Measured on the map's frame as well as on the map area, so that the area and the widget
    // placed in it both start at the window's left edge.
    EXPECT_EQ(m_window->GetMapFrame()->mapTo(m_window, QPoint(0, 0)).x(), 0);
    FGSoundLevelControl* sound = m_window->GetSoundLevel();
    ASSERT_NE(sound, nullptr) << "the volume is at hand in either form";
    EXPECT_TRUE(sound->isVisible());
    const int volume = GetFPAnimation().GetVolume();
    ASSERT_EQ(sound->GetNotch(), volume);
    // The click below lowers the volume by one, which at 0 would change nothing, so there must be
    // room to go down.
    ASSERT_GT(volume, 0) << "a fresh profile plays at full volume";
    QTest::mouseClick(sound->GetVolumeDownButton(), Qt::LeftButton);
    EXPECT_EQ(GetFPAnimation().GetVolume(), volume - 1) << "the program's player takes it";
}
} // namespace side_bar_test
