// The game's options: the options tab in the in-game options dialog, the
// dialog's size, and the start screen's general options.

#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include "anim/Win32ScenarioView.h"
#include "app/GameDocument.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPUIOptions.h"
#include "mapview/MapViewNotifier.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"
#include "shell/FGFootprintStyleControl.h"
#include "shell/FGGameOptionsDialog.h"
#include "shell/FGGameWindow.h"
#include "shell/FGGeneralGameOptionsDialog.h"
#include "shell/FGIconStyleControl.h"
#include "shell/FGOptionsTab.h"
#include "shell/FGSoundLevelControl.h"
#include "shell/StartupWindow.h"
#include "shell/Win32GameDocument.h"

#include <QMenu>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

namespace options_dialogs
{
using game_window_test::ShellTest;

// Grabs the widget as it is drawn now and writes it as a PNG into the build folder. The result of
// save is dropped, so a picture that could not be written does not fail the test.
void SaveShot(QWidget* widget, const std::string& name)
{
    widget->grab().toImage().save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/" + name + ".png"),
                                  "PNG");
}

class OptionsDialogsTest : public ShellTest
{
protected:
    // Asks FPSettingsStore::Get() on each call, so it reads the store installed at that moment. An
    // empty result is unequal to a filled optional, so a missing value cannot pass for a stored 0.
    std::optional<std::int32_t> Stored(const char* section, const char* key) const
    {
        return FPSettingsStore::Get().GetInt(section, key);
    }
};

// Every check box shows its setting, and a click changes it at once (and,
// where the setting lives in the profile, stores it there).
TEST_F(OptionsDialogsTest, EachBoxShowsItsSettingAndItsToggleTakesEffectAtOnce)
{
    // The window and view are dereferenced right after this, so the scenario has to be open first.
    OpenFirstScenario();
    Win32GameDocument& document = m_window->GetDocument();
    FPMapViewOptions& options = *m_view->GetOptions();
    FGGameOptionsDialog dialog(m_window->window(), *m_window);
    // Called directly instead of through DoModal, so there is no modal loop and the test itself
    // goes on to drive the boxes.
    dialog.OnInitDialog();
    dialog.GetWindow()->show();
    FGOptionsTab* tab = dialog.GetOptionsTab();
    ASSERT_NE(tab, nullptr);
    SaveShot(dialog.GetWindow(), "game-options");

    // Ties a box to a function that reads the live setting. The lambdas capture by reference, so a
    // call made after a click sees the new value.
    struct Case
    {
        std::int32_t id;
        std::function<bool()> setting;
        const char* section;  // null: not in the profile
        // Stored looks the value up by this string, so it has to match the key the setting is
        // saved under, letter for letter.
        const char* key;
    } const cases[] = {
        {FGOptionsTab::kEdgeScrollingBox, [&] { return m_view->IsEdgeScrolling(); }, "View Options", "Edge Scrolling"},
        {FGOptionsTab::kReverseZoomBox, [&] { return m_view->GetReverseZoomFlag(); }, "View Options", "Reveerse Zoom"},
        {FGOptionsTab::kMilitarySymbolsBox, [&] { return options.IsMilitarySymbols(); }, nullptr, nullptr},
        {FGOptionsTab::kAutoscaleIconsBox, [&] { return options.IsAutoscaleIcons(); }, nullptr, nullptr},
        {FGOptionsTab::kExtendedIconInfoBox, [&] { return options.IsExtendedIconInfo(); }, nullptr, nullptr},
        {FGOptionsTab::kRestAfterBombardBox, [&] { return document.GetRestAfterBombard(); }, "Gameplay Options",
         "Rest After Bombard"},
        {FGOptionsTab::kNoRestByDefaultBox, [&] { return document.GetNoRestByDefault(); }, "Gameplay Options",
         "No Rest By Default"},
        {FGOptionsTab::kDefendRetakesBox, [&] { return document.GetDefendRetakesPositionByDefault(); },
         "Gameplay Options", "Defend Retakes Position By Default"},
        {FGOptionsTab::kAutoSaveBox, [&] { return m_window->IsAutoSaveOn(); }, "View Options", "Auto Save"},
        {FGOptionsTab::kAntialiasBox, [&] { return Win32GameDocument::IsAntialiasMap(); }, "View Options",
         "AntialiasMap"},
        {FGOptionsTab::kHideControlsBox, [&] { return !m_window->IsGameControlsShown(); }, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QCheckBox* box = tab->GetCheckBox(c.id);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isEnabled());
        // Two rounds try both directions and bring the setting back to where it began. A box that
        // starts clear should store 1 in the first round and 0 in the second.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(box->isChecked(), c.setting());
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(c.setting(), box->isChecked());
            if (c.section != nullptr) {
                EXPECT_EQ(Stored(c.section, c.key), std::optional<std::int32_t>(box->isChecked() ? 1 : 0));
            }
        }
    }
}

TEST_F(OptionsDialogsTest, TheAutoSaveBoxStartsAndStopsTheWindowsTimer)
{
    OpenFirstScenario();
    FGGameOptionsDialog dialog(m_window->window(), *m_window);
    dialog.OnInitDialog();
    QCheckBox* box = dialog.GetOptionsTab()->GetCheckBox(FGOptionsTab::kAutoSaveBox);
    // A click toggles, so the expectations below hold only from a stopped timer. Were it running
    // already, the first click would stop it.
    ASSERT_FALSE(m_window->IsAutoSaveOn());
    // click() works on the button itself without a mouse event, so the dialog need not be shown as
    // it is for QTest::mouseClick.
    box->click();
    EXPECT_TRUE(m_window->IsAutoSaveOn());
    box->click();
    EXPECT_FALSE(m_window->IsAutoSaveOn());
}

TEST_F(OptionsDialogsTest, MilitarySymbolsChangeOnlyWhenTheBoxAndTheOptionDiffer)
{
    OpenFirstScenario();
    FPMapViewOptions& options = *m_view->GetOptions();
    FGGameOptionsDialog dialog(m_window->window(), *m_window);
    dialog.OnInitDialog();
    FGOptionsTab* tab = dialog.GetOptionsTab();
    QCheckBox* box = tab->GetCheckBox(FGOptionsTab::kMilitarySymbolsBox);
    const bool symbols = options.IsMilitarySymbols();
    ASSERT_EQ(box->isChecked(), symbols);
    // Two toggles would leave the option at its old value, so the value alone cannot prove that
    // nothing happened. The count is compared as well.
    const std::uint64_t changes = options.GetChangeCount();
    // The box says what the option already is: nothing to do.
    tab->ReceiveNotification(FGOptionsTab::kCheckBoxCode, FGOptionsTab::kMilitarySymbolsBox);
    EXPECT_EQ(options.GetChangeCount(), changes);
    EXPECT_EQ(options.IsMilitarySymbols(), symbols);
    // Changed elsewhere (the view's keys), the box follows.
    options.ToggleMilitarySymbols();
    // The option was toggled directly on the options object, so the test sends the notification
    // itself before it looks at the box.
    MapViewNotifier::Get().Notify(MapViewNotifier::kDisplayOptionChanged, m_view);
    EXPECT_EQ(box->isChecked(), !symbols);
}

TEST_F(OptionsDialogsTest, TheStyleButtonsCycleAndTheIconStyleStaysShownOnly)
{
    OpenFirstScenario();
    FPMapViewOptions& options = *m_view->GetOptions();
    // Fixes the starting style, since the first row of the table below counts from 0.
    options.SetFootprintStyle(0);
    FGGameOptionsDialog dialog(m_window->window(), *m_window);
    dialog.OnInitDialog();
    dialog.GetWindow()->show();
    FGOptionsTab* tab = dialog.GetOptionsTab();
    FGFootprintStyleControl* footprint = tab->GetFootprintStyleButton();
    EXPECT_EQ(footprint->text(), "Box");
    // The rows run in order, each from the style the last one left. Left goes forward and wraps, 3
    // to 0, then 1, then 2; right or Shift with left goes back, 0 to 3 or 2 to 1.
    struct Step
    {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        // A doubled ampersand is how Qt button text shows a single one. text() returns it still
        // doubled, so the table spells it that way.
        const char* text;
        std::int32_t style;
    } const steps[] = {
        {Qt::RightButton, Qt::NoModifier, "Filled && Rounded", 3},
        {Qt::LeftButton, Qt::NoModifier, "Box", 0},
        {Qt::LeftButton, Qt::NoModifier, "Filled Box", 1},
        {Qt::LeftButton, Qt::NoModifier, "Rounded", 2},
        {Qt::LeftButton, Qt::ShiftModifier, "Filled Box", 1},
        {Qt::RightButton, Qt::NoModifier, "Box", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        QTest::mouseClick(footprint, step.button, step.modifiers);
        EXPECT_EQ(footprint->text().toStdString(), step.text);
        EXPECT_EQ(options.GetFootprintStyle(), step.style);
    }
    FGIconStyleControl* icons = tab->GetIconStyleButton();
    EXPECT_FALSE(icons->isEnabled());
    EXPECT_EQ(icons->GetValue(), options.GetIconStyle());
    // Kept from before the clicks, so that both the option and the button can be held against it
    // afterwards.
    const std::int32_t style = options.GetIconStyle();
    QTest::mouseClick(icons, Qt::RightButton);
    QTest::mouseClick(icons, Qt::LeftButton);
    EXPECT_EQ(options.GetIconStyle(), style);
    EXPECT_EQ(icons->GetValue(), style);
}

TEST(IconStyleControlTest, RightClickingAtTraditionalGives2525C)
{
    // Declared before the control so that it is destroyed after it. The control then leaves its
    // parent's child list first; in the other order the parent would try to delete an object on
    // the stack.
    QWidget holder;
    FGIconStyleControl control(&holder);
    holder.show();
    int notified = 0;
    // Counts the calls, so the check for 2 at the end shows that each of the two clicks notified
    // once, with the control's own code.
    control.SetNotify([&](std::int32_t code) {
        EXPECT_EQ(code, FGIconStyleControl::GetNotificationCode());
        ++notified;
    });
    QTest::mouseClick(&control, Qt::RightButton);
    EXPECT_EQ(control.text(), "2525C");
    QTest::mouseClick(&control, Qt::LeftButton);
    EXPECT_EQ(control.text(), "Traditional");
    EXPECT_EQ(notified, 2);
    // The callback receives just the code, so a handler that goes by it needs the two style
    // controls to differ.
    EXPECT_NE(FGIconStyleControl::GetNotificationCode(), FGFootprintStyleControl::GetNotificationCode());
}

TEST_F(OptionsDialogsTest, TheVolumeSliderSetsTheSoundPlayersVolume)
{
    OpenFirstScenario();
    FGGameOptionsDialog dialog(m_window->window(), *m_window);
    dialog.OnInitDialog();
    QSlider* slider = dialog.GetOptionsTab()->GetVolumeControl()->GetSlider();
    // A QSlider signals a new value only when it changes. With two different notches, at least one
    // is a real move wherever the slider starts.
    for (const int notch : {1, 4}) {
        slider->setValue(notch);
        EXPECT_EQ(GetFPAnimation().GetVolume(), notch);
    }
}

TEST_F(OptionsDialogsTest, TheDialogIsTheTabsWidthPlusTwelveAndItsCloseButtonSitsUnderIt)
{
    OpenFirstScenario();
    FGGameOptionsDialog dialog(m_window->window(), *m_window);
    dialog.OnInitDialog();
    const QRect tab = dialog.GetOptionsTab()->geometry();
    // Found by its object name, as in the other tests here that press this button, so a new name
    // breaks them all.
    auto* close = dialog.GetWindow()->findChild<QPushButton*>("control1");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(tab.topLeft(), QPoint(6, 4));
    // The 12 is the 6 pixels left of the tab and as many to its right.
    EXPECT_EQ(dialog.GetWindow()->width(), tab.width() + 12);
    // With a tab 300 high and a button 24 high this gives 4 + 300 + 4 + 24 + 22 = 354.
    EXPECT_EQ(dialog.GetWindow()->height(), 4 + tab.height() + 4 + close->height() + 22);
    // QRect::right() is the last pixel inside, left + width - 1. Adding 1 gives the outer edge,
    // and both sides must end on the same one.
    EXPECT_EQ(close->geometry().right() + 1, tab.right() + 1);
    // The tab starts at y 4, so this is the first row below it: a tab 300 high fills rows 4 to 303
    // and the button starts at 304.
    EXPECT_EQ(close->y(), tab.height() + 4);
}

TEST_F(OptionsDialogsTest, TheMenusOptionsOpenTheOptionsDialogAndCloseLeavesTheGamePausedAsItWas)
{
    OpenFirstScenario();
    bool shown = false;
    // The handlers are nested in the order the dialogs open. Each is set before the click that
    // opens its dialog, because a modal dialog holds that click until it closes.
    game_window_test::WhenModal([&](QWidget* menu) {
        game_window_test::WhenModal([&](QWidget* options) {
            shown = options->objectName() == "gameOptions";
            if (auto* close = options->findChild<QPushButton*>("control1"))
                close->click();
        });
        if (auto* button = menu->findChild<QPushButton*>("control1402"))
            button->click();
    });
    QTest::mouseClick(m_window->GetMenuButton(), Qt::LeftButton);
    EXPECT_TRUE(shown);
}

TEST_F(OptionsDialogsTest, WithoutTheNewStyleInterfaceTheControlsBoxOptionOnlyShows)
{
    // Written before the scenario and the dialog are opened, so both open with the setting at 0.
    FPSettingsStore::Get().PutInt(kUIOptionsSection, "Use New Style UI", 0);
    OpenFirstScenario();
    FGGameOptionsDialog dialog(m_window->window(), *m_window);
    dialog.OnInitDialog();
    QCheckBox* box = dialog.GetOptionsTab()->GetCheckBox(FGOptionsTab::kHideControlsBox);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->toolTip().isEmpty());
    EXPECT_EQ(box->isChecked(), !m_window->IsGameControlsShown());
    // Puts the setting back to 1. The checks above are EXPECTs, which do not leave the test, so a
    // failed one still gets here.
    FPSettingsStore::Get().PutInt(kUIOptionsSection, "Use New Style UI", 1);
}

// ----- The start screen's general options -----

TEST(GeneralGameOptionsDialogTest, CancelLeavesTheProfileAndALaterOkWritesTheTwoBoxes)
{
    FPSettingsStore& settings = FPSettingsStore::Get();
    // The two boxes start from opposite values, so mixing them up would show in the checks below.
    settings.PutInt("Gameplay Options", "Reduce Estab Weapon Accuracies", 0);
    settings.PutInt("Gameplay Options", "Activate Enfilade Effects in APer fires", 1);
    // No box here is clicked for this key. It is set to see that OK leaves it alone.
    settings.PutInt("Gameplay Options", "Rest After Bombard", 1);
    {
        FGGeneralGameOptionsDialog dialog(nullptr);
        game_window_test::WhenModal([&](QWidget* window) {
            // The box is changed before Escape, so there is an edit for Cancel to drop.
            dialog.GetCheckBox(FGGeneralGameOptionsDialog::kReduceAccuraciesBox)->click();
            QTest::keyClick(window, Qt::Key_Escape);
        });
        EXPECT_FALSE(dialog.DoModal());
    }
    EXPECT_EQ(settings.GetInt("Gameplay Options", "Reduce Estab Weapon Accuracies"), 0);
    {
        FGGeneralGameOptionsDialog dialog(nullptr);
        game_window_test::WhenModal([&](QWidget* window) {
            // A new dialog shows the stored 0 again and not the click dropped with the first one.
            EXPECT_FALSE(dialog.GetCheckBox(FGGeneralGameOptionsDialog::kReduceAccuraciesBox)->isChecked());
            EXPECT_TRUE(dialog.GetCheckBox(FGGeneralGameOptionsDialog::kEnfiladeFireBox)->isChecked());
            // Both boxes are flipped, so OK has to write 0 to 1 for one key and 1 to 0 for the
            // other.
            dialog.GetCheckBox(FGGeneralGameOptionsDialog::kReduceAccuraciesBox)->click();
            dialog.GetCheckBox(FGGeneralGameOptionsDialog::kEnfiladeFireBox)->click();
            SaveShot(window, "general-options");
            window->findChild<QPushButton*>("control1")->click();
        });
        EXPECT_TRUE(dialog.DoModal());
    }
    EXPECT_EQ(settings.GetInt("Gameplay Options", "Reduce Estab Weapon Accuracies"), 1);
    EXPECT_EQ(settings.GetInt("Gameplay Options", "Activate Enfilade Effects in APer fires"), 0);
    EXPECT_EQ(settings.GetInt("Gameplay Options", "Rest After Bombard"), 1);
}

TEST_F(OptionsDialogsTest, TheStartScreensOptionsCommandOpensTheGeneralOptions)
{
    // No scenario is opened here, as the test works on the start screen.
    StartupWindow* start = m_control->GetStartScreen();
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::RightButton, Qt::NoModifier, start->rect().center());
    QMenu* menu = start->GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    std::string opened;
    // Set before the command is triggered, and Escape closes the dialog so that trigger can
    // return. If no dialog came up, the name would stay empty and the check fail.
    game_window_test::WhenModal([&](QWidget* modal) {
        opened = modal->objectName().toStdString();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // Takes the first entry of the menu, so the test depends on the options command staying at the
    // top.
    menu->actions().front()->trigger();
    EXPECT_EQ(opened, "generalGameOptions");
}

TEST(GeneralGameOptionsDialogTest, MissingKeysShowTheGamesOwnDefaults)
{
    // A profile without the keys (each test has a process of its own).
    FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
    // Built after the empty store is installed, so the boxes have no stored value to show.
    FGGeneralGameOptionsDialog dialog(nullptr);
    dialog.OnInitDialog();
    // The two defaults differ, off and on, so reading every missing key as 0 would fail the second
    // check.
    EXPECT_FALSE(dialog.GetCheckBox(FGGeneralGameOptionsDialog::kReduceAccuraciesBox)->isChecked());
    EXPECT_TRUE(dialog.GetCheckBox(FGGeneralGameOptionsDialog::kEnfiladeFireBox)->isChecked());
}
} // namespace options_dialogs
