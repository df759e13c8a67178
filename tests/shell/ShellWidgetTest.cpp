/*
 * Drives the start window, the start-up dialogs and the scenario chooser through real Qt widgets,
 * largely by simulated clicks, and compares what comes out: commands passed to a callback, options
 * held by a panel, values in the settings store. The content root, the resolution table, the
 * command line resolution and the settings store are static and outlive a test, so what one test
 * leaves there the next one finds unless it is reset. A dialog run by DoModal blocks, so its input
 * is queued on a zero timer beforehand. The panels are given their scenario first, then
 * initialised by OnInitDialog, and only then read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QImage>
#include <set>
#include <QTimer>

#include "app/GameCommandLineOptionProcessor.h"
#include "foundation/FPContentFolders.h"
#include "frontend/KXComboBoxWidget.h"
#include "frontend/KXGraphics.h"
#include "frontend/KXImageControl.h"
#include "frontend/KXSliderWidget.h"
#include "frontend/KXStaticTextWidget.h"
#include "net/GNScenarioDetails.h"
#include "platform/FPSettingsStore.h"
#include "platform/TempFolder.h"
#include "shell/GNNewSelectionDialog.h"
#include "shell/GNScenarioListControl.h"
#include "shell/GameDisplayModes.h"
#include "shell/GameStartupOptionsDialog.h"
#include "shell/ScenarioSetupDialog.h"
#include "shell/StartupOptionsVideoModeEnabler.h"
#include "shell/StartupWindow.h"
#include "shell/Win32GameDocument.h"

#include <fstream>
#include <vector>

namespace
{
struct StartupWindowCase
{
    int button;
    bool shift;
    std::int32_t command;
};

class StartupWindowTest : public ::testing::TestWithParam<StartupWindowCase>
{
};

TEST(StartupWindowLayoutTest, ButtonsScaleToTheWindowAndTruncate)
{
    // The reference canvas is 1920 x 1080: at 1280 x 720 NEW lies at (1066, 466, 1172, 490).
    const QRect rect = StartupWindow::ScreenRectFor(0, QSize(1280, 720));
    // Fractions are dropped, not rounded. From a left edge of 1600, for instance, two thirds gives
    // 1066.67 and so 1066, where rounding would give 1067.
    EXPECT_EQ(rect.left(), 1066);
    EXPECT_EQ(rect.top(), 466);
    // QRect::right() and bottom() name the last pixel inside, one less than left plus width, so 1
    // is added to compare with the exclusive edges 1172 and 490.
    EXPECT_EQ(rect.right() + 1, 1172);
    EXPECT_EQ(rect.bottom() + 1, 490);
    const QRect quit = StartupWindow::ScreenRectFor(6, QSize(1920, 1080));
    // At the reference size nothing is scaled. Both points are inclusive corners, so the button is
    // 158 wide and 35 high.
    EXPECT_EQ(quit, QRect(QPoint(1600, 940), QPoint(1757, 974)));
}

TEST_P(StartupWindowTest, AClickSendsTheButtonsCommand)
{
    std::vector<std::int32_t> commands;
    auto* window = new StartupWindow([&commands](std::int32_t command) { commands.push_back(command); });
    QWidget parent;
    // The parent has its size before Create, and the button's place is read only after it, so the
    // click goes to where the button lies at 1280 x 720.
    parent.resize(1280, 720);
    window->Create(&parent);
    const QPoint centre = window->GetButtons()[static_cast<std::size_t>(GetParam().button)].screen.center();
    QTest::mouseMove(window, centre);
    QTest::mouseClick(window, Qt::LeftButton, GetParam().shift ? Qt::ShiftModifier : Qt::NoModifier, centre);
    // Stops the test when no command came, as front() on an empty vector is undefined. It also
    // catches a click that is reported twice.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands.front(), GetParam().command);
}

// Shift matters for buttons 0 and 1: both then send 1133, the command that button 2 sends without
// it. The row {1, true, 1133} therefore differs from {1, false, 32797} by the modifier alone.
INSTANTIATE_TEST_SUITE_P(Buttons, StartupWindowTest,
                         ::testing::Values(StartupWindowCase{0, false, 1134}, StartupWindowCase{0, true, 1133},
                                           StartupWindowCase{1, false, 32797}, StartupWindowCase{1, true, 1133},
                                           StartupWindowCase{2, false, 1133}, StartupWindowCase{3, false, 1577},
                                           StartupWindowCase{4, false, 1920}, StartupWindowCase{5, false, 1990},
                                           StartupWindowCase{6, false, 1821}));

TEST(StartupWindowHoverTest, TheButtonUnderTheMouseIsHighlightedAndLeavingAllClearsIt)
{
    auto* window = new StartupWindow([](std::int32_t) {});
    QWidget parent;
    parent.resize(1920, 1080);
    window->Create(&parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QTest::mouseMove(window, window->GetButtons()[2].screen.center());
    EXPECT_EQ(window->GetHovered(), 2);
    // Moves straight from one button to the next without crossing free ground, so the highlight
    // has to pass from 2 to 3 and not merely be set from nothing.
    QTest::mouseMove(window, window->GetButtons()[3].screen.center());
    EXPECT_EQ(window->GetHovered(), 3);
    // The point (10, 10) lies outside the buttons. The optional then has to be empty, since 0 is
    // itself a valid button index.
    QTest::mouseMove(window, QPoint(10, 10));
    EXPECT_FALSE(window->GetHovered().has_value());
}

TEST(StartupWindowHoverTest, ClicksDuringAPressDoNothing)
{
    std::vector<std::int32_t> commands;
    // Declared before it is assigned because the callback needs the pointer. The lambda captures
    // it by reference and so sees the real window by the time a command arrives.
    StartupWindow* window = nullptr;
    window = new StartupWindow([&](std::int32_t command) {
        // The command is recorded before the nested click. Were that click accepted, it would call
        // this lambda again, which would click again, and so on without end; the window has to
        // ignore presses until the callback returns.
        commands.push_back(command);
        // A second click while the first press runs (a dialog of NEW is up).
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->GetButtons()[6].screen.center());
    });
    QWidget parent;
    parent.resize(1280, 720);
    window->Create(&parent);
    const QPoint centre = window->GetButtons()[0].screen.center();
    QTest::mouseMove(window, centre);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    // Just the outer press may be recorded: button 0 without Shift gives 1134, and nothing from
    // button 6 follows it.
    EXPECT_EQ(commands, std::vector<std::int32_t>{1134});
}

TEST(KXGraphicsTest, AMissingPictureGivesPlainButtonsWithTheirNames)
{
    TempFolder empty;
    // The root is global, so the old one is kept for the end of the test. The order matters: first
    // the empty root is set, then the loaded graphics are released, so that the next look for the
    // picture happens in the empty folder.
    const std::filesystem::path previous = FPContentFolders::GetContentRoot();
    FPContentFolders::SetContentRoot(empty.Path());
    KXGraphics::ReleaseGUIGraphics();
    EXPECT_FALSE(KXGraphics::HasButtonsPicture());
    auto* window = new StartupWindow([](std::int32_t) {});
    QWidget parent;
    parent.resize(960, 540);
    window->Create(&parent);
    // QWidget::grab paints the widget into a pixmap without its having been shown, so no exposed
    // window is waited for here.
    const QImage picture = window->grab().toImage();
    const QRect button = window->GetButtons()[0].screen;
    // The plain plate's colour inside the button, the background's outside.
    EXPECT_EQ(picture.pixelColor(button.left() + 3, button.top() + 3), QColor(56, 62, 44));
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(40, 46, 32));
    // The window goes before the root and the graphics are put back, so none that was made without
    // the picture is left. Releasing once more makes later tests look for the picture under the
    // restored root.
    delete window;
    FPContentFolders::SetContentRoot(previous);
    KXGraphics::ReleaseGUIGraphics();
}

// The display-mode dialog: which sizes it offers and what a choice gives.
class GameStartupOptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is static and keeps the depths that an earlier test reported. The binding is
        // by reference, so setting depths to 0 changes the table itself and each test starts with
        // no size known.
        for (auto& [index, entry] : GameStartupOptionsDialog::GetResolutionTable())
            entry.depths = 0;
        GameCommandLineOptionProcessor::SetCommandLineResolution({});
    }
    void TearDown() override { GameCommandLineOptionProcessor::SetCommandLineResolution({}); }
};

TEST_F(GameStartupOptionsDialogTest, ASizeReportedOnlyAt16BitsIsChosenAt16)
{
    // Four reports are fed in by hand in place of the machine's own modes. One size comes at 16
    // bits alone, another at 16 and then at 32.
    GameStartupOptionsDialog dialog;
    StartupOptionsVideoModeEnabler enabler(dialog);
    enabler.Visit({1920, 1080, 16, 60});
    enabler.Visit({1280, 1024, 16, 60});
    enabler.Visit({1280, 1024, 32, 60});
    enabler.Visit({800, 600, 32, 60});
    EXPECT_TRUE(dialog.GetButton(6782)->isEnabled());
    EXPECT_TRUE(dialog.GetButton(1169)->isEnabled());
    // None of the four reports turned this button on, so a size stays disabled until it is
    // reported.
    EXPECT_FALSE(dialog.GetButton(6783)->isEnabled());
    dialog.GetButton(6782)->click();
    EXPECT_EQ(dialog.GetBitsPerPixel(), 16);
    EXPECT_EQ(dialog.GetWidth(), 1920);
    // 1280 x 1024 was reported at both depths and the deeper one is taken: 32, where the size
    // before it had to settle for 16.
    dialog.GetButton(1169)->click();
    EXPECT_EQ(dialog.GetBitsPerPixel(), 32);
    EXPECT_EQ(dialog.GetHeight(), 1024);
}

TEST_F(GameStartupOptionsDialogTest, OkUntouchedKeepsTheDesktopAndTheChoiceIsStored)
{
    GameStartupOptionsDialog dialog;
    // DoModal does not return until the dialog is closed, so the checks and the click are queued
    // first and run once its event loop turns. The dialog is the timer's context, so the lambda
    // cannot run after the dialog has gone.
    QTimer::singleShot(0, &dialog, [&dialog] {
        EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
        EXPECT_FALSE(dialog.GetExplanation()->text().contains("%game%"));
        dialog.GetOkButton()->click();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    // Width and height 0 stand for keeping the desktop as it is. They are stored like any other
    // choice, which replaces a size left in the store by an earlier run.
    EXPECT_EQ(dialog.GetWidth(), 0);
    EXPECT_EQ(dialog.GetHeight(), 0);
    EXPECT_EQ(FPSettingsStore::Get().GetInt("Video", "ScreenWidth"), 0);
}

TEST_F(GameStartupOptionsDialogTest, AResolutionOnTheCommandLineShowsNoDialogAndIsStillStored)
{
    GameCommandLineOptionProcessor::SetCommandLineResolution({1366, 768});
    GameStartupOptionsDialog dialog;
    // No timer closes the dialog here. DoModal has to return by itself with Accepted; if it opened
    // the dialog, the test would wait without end.
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetWidth(), 1366);
    EXPECT_EQ(FPSettingsStore::Get().GetInt("Video", "ScreenWidth"), 1366);
    EXPECT_EQ(FPSettingsStore::Get().GetInt("Video", "ScreenHeight"), 768);
}

TEST_F(GameStartupOptionsDialogTest, CancelWritesNothing)
{
    // A known value is written first, so that an unchanged store can be told from one that was
    // never filled. After the rejection 1440 must still be there.
    FPSettingsStore::Get().PutInt("Video", "ScreenWidth", 1440);
    GameStartupOptionsDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_EQ(FPSettingsStore::Get().GetInt("Video", "ScreenWidth"), 1440);
}

struct DisplayModeCase
{
    std::int32_t width;
    std::int32_t height;
    std::int32_t bits;
    std::int32_t screenDepth;
    bool supported;
};

class GameDisplayModesTest : public ::testing::TestWithParam<DisplayModeCase>
{
};

// A 1920 x 1080 screen shows every size up to its own, at its depth or less.
TEST_P(GameDisplayModesTest, AModeIsWhatFitsOnTheScreen)
{
    const DisplayModeCase& mode = GetParam();
    EXPECT_EQ(GameDisplayModes::IsModeSupported(mode.width, mode.height, mode.bits, QSize(1920, 1080), mode.screenDepth),
              mode.supported);
}

// A 32-bit mode is accepted on a screen of depth 24 but refused on one of depth 16. The screen's
// own size still fits, 1920 x 1200 fails by its height alone, and 0 x 0 is refused although it is
// smaller than the screen.
INSTANTIATE_TEST_SUITE_P(Modes, GameDisplayModesTest,
                         ::testing::Values(DisplayModeCase{1920, 1080, 32, 24, true},
                                           DisplayModeCase{1366, 768, 16, 24, true},
                                           DisplayModeCase{2560, 1440, 32, 24, false},
                                           DisplayModeCase{1920, 1200, 32, 24, false},
                                           DisplayModeCase{1024, 768, 32, 16, false},
                                           DisplayModeCase{0, 0, 32, 24, false}));

TEST(GameDisplayModesCommandLineTest, AResolutionTheScreenCannotShowIsRefusedWithItsMessage)
{
    GameCommandLineOptionProcessor options;
    std::vector<std::string> messages;
    // Both hooks are set before the options are checked: the message lands in the vector, and the
    // mode is judged against a fixed 1920 x 1080 screen, so the result does not depend on the
    // machine running the test.
    options.SetErrorSink([&messages](const std::string& text) { messages.push_back(text); });
    options.SetModeQuery([](std::int32_t width, std::int32_t height, std::int32_t bits) {
        return GameDisplayModes::IsModeSupported(width, height, bits, QSize(1920, 1080), 24);
    });
    options.ParseArguments({"/resolution", "2560x1440"});
    EXPECT_FALSE(options.CheckOptions());
    EXPECT_EQ(messages, std::vector<std::string>{"Resolution 2560x1440 is not supported on your computer."});
    // The command line resolution is static, not part of this processor. It is cleared so that a
    // later start-up dialog does not take 2560 x 1440 for its own and skip showing itself.
    GameCommandLineOptionProcessor::SetCommandLineResolution({});
}

TEST(Win32GameDocumentTest, TitlesDropAScenariosExtensionOnly)
{
    // The extension is matched without regard to case, so .TVS is dropped, while .tvg stays part
    // of the title. A document that was given no path is called Untitled.
    EXPECT_EQ(Win32GameDocument::TitleOf("/games/Sample.TVS"), "Sample");
    EXPECT_EQ(Win32GameDocument::TitleOf("/games/Sample.tvg"), "Sample.tvg");
    Win32GameDocument document;
    EXPECT_EQ(document.GetTitle(), "Untitled");
}

// The options panel on its own.
class SetupPanel : public ScenarioSetupDialog
{
public:
    SetupPanel() : ScenarioSetupDialog(1985, nullptr) {}
    // Counts the calls of the hook below, so a test can tell how many edits were announced and
    // that merely filling the panel announced none.
    int changes = 0;

protected:
    void OnOptionsChanged() override { ++changes; }
};

GNScenarioDetails TwoSideDetails()
{
    GNScenarioDetails details;
    details.title = "Crossing";
    for (const char* name : {"Blue", "Red"}) {
        GNSideDescription side;
        side.name = name;
        GNCommandDescription top;
        top.name = std::string(name) + " HQ";
        // The IDs follow from the first letter: Blue's command gets 11 and Red's 22, so a lookup
        // by ID can tell the sides apart.
        top.commandID = name[0] == 'B' ? 11 : 22;
        side.commands.push_back(top);
        details.sides.push_back(side);
    }
    return details;
}

TEST(ScenarioSetupDialogTest, WithoutAScenarioEveryOptionIsEmptyAndDisabled)
{
    SetupPanel panel;
    // SetScenario was not called before this, which is the state under test. The slider then has
    // no notch, given as -1, and the top command's ID is -1 too.
    panel.OnInitDialog();
    EXPECT_EQ(panel.GetControl(ScenarioSetupDialog::kSideReinforcementName[0])->GetControlText(), "");
    EXPECT_EQ(panel.GetControl(ScenarioSetupDialog::kOrdersDelayText)->GetControlText(), "");
    EXPECT_EQ(dynamic_cast<KXSliderControl*>(panel.GetControl(ScenarioSetupDialog::kOrdersDelaySlider))->GetSelectedNotch(), -1);
    for (std::int32_t id : {1534, 1535, 1536, 1538, 1555, 1543, 1544, 1541, 1542})
        EXPECT_FALSE(panel.GetControl(id)->IsEnabled()) << id;
    EXPECT_EQ(panel.GetTopCommandID(0), -1);
}

TEST(ScenarioSetupDialogTest, TheSliderShowsTheNearestLevelAndStoresExactValues)
{
    SetupPanel panel;
    GNScenarioOptions options;
    options.sides.resize(2);
    // The raw value counts in 4096ths: 0.6 x 4096 is 2457.6, stored as 2458. It matches no notch
    // exactly, so the panel has to show the nearest.
    options.ordersDelay = CPodFloat::FromRaw(2458); // 0.6
    panel.SetScenario(TwoSideDetails(), options);
    panel.OnInitDialog();
    auto* slider = dynamic_cast<KXSliderWidget*>(panel.GetControl(ScenarioSetupDialog::kOrdersDelaySlider));
    EXPECT_EQ(slider->GetSelectedNotch(), 2);
    EXPECT_EQ(panel.GetControl(ScenarioSetupDialog::kOrdersDelayText)->GetControlText(), "Regular");
    // Moving the slider replaces the in-between value by the notch's exact one: 3072 / 4096 is
    // 0.75.
    slider->GetWidget()->setValue(3);
    EXPECT_EQ(panel.GetOptions().ordersDelay.GetRaw(), 3072);
    EXPECT_EQ(panel.GetControl(ScenarioSetupDialog::kOrdersDelayText)->GetControlText(), "Realistic");
    dynamic_cast<QRadioButton*>(panel.GetWindow()->findChild<QRadioButton*>("control1536"))->click();
    EXPECT_EQ(panel.GetOptions().weather, 1);
    auto* supply = dynamic_cast<KXComboBoxWidget*>(panel.GetControl(1542));
    supply->GetWidget()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    emit supply->GetWidget()->activated(2);
    EXPECT_EQ(panel.GetOptions().sides[1].supplySchedule, 2);
    // One change each for the slider, the weather button and the supply box. SetScenario and
    // OnInitDialog set the controls without being counted.
    EXPECT_EQ(panel.changes, 3);
    std::vector<std::string> sides;
    panel.FillSideList(sides);
    EXPECT_EQ(sides, (std::vector<std::string>{"Blue - Blue HQ", "Red - Red HQ"}));
    EXPECT_EQ(panel.FindSideOfCommand(22), 1);
    // A side without a command for a person, or one whose command has no
    // name, is named alone.
    GNScenarioDetails details = TwoSideDetails();
    // Two different reasons lead to the same short form: Red has no command at all, Blue has one
    // whose name is empty. Neither may leave a dangling " - " behind the side's name.
    details.sides[1].commands.clear();
    details.sides[0].commands.front().name.clear();
    SetupPanel computerSide;
    computerSide.SetScenario(details, options);
    computerSide.OnInitDialog();
    std::vector<std::string> alone;
    computerSide.FillSideList(alone);
    EXPECT_EQ(alone, (std::vector<std::string>{"Blue", "Red"}));
}

TEST(ScenarioSetupDialogTest, ALockedPanelDisablesEveryOption)
{
    SetupPanel panel;
    GNScenarioOptions options;
    options.sides.resize(2);
    panel.SetScenario(TwoSideDetails(), options);
    // Locked before the panel is initialised. The panel has a scenario, so it is the lock that
    // disables these controls and not the want of options.
    panel.SetLocked(1);
    panel.OnInitDialog();
    for (std::int32_t id : {1534, 1555, 1543, 1542})
        EXPECT_FALSE(panel.GetControl(id)->IsEnabled()) << id;
}

// The scenario chooser over a content root of its own.
class GNNewSelectionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = FPContentFolders::GetContentRoot();
        std::filesystem::create_directories(m_root.Path() / "Scenarios");
        FPContentFolders::SetContentRoot(m_root.Path());
    }
    // Puts the old root back while m_root still exists, as the fixture's members are destroyed
    // after TearDown.
    void TearDown() override { FPContentFolders::SetContentRoot(m_previous); }
    std::filesystem::path Scenarios() const { return m_root.Path() / "Scenarios"; }

    TempFolder m_root;
    std::filesystem::path m_previous;
};

TEST_F(GNNewSelectionDialogTest, WithoutModulesTheScenariosFolderItselfIsListedAndBrokenFilesLeftOut)
{
    std::filesystem::copy_file(std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / "Scenarios/Sample.tvs",
                               Scenarios() / "Sample.tvs");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the dialog reads the folder.
    std::ofstream(Scenarios() / "Broken.tvs") << "not a scenario";
    GNNewSelectionDialog dialog(nullptr);
    dialog.OnInitDialog();
    auto* modules = dynamic_cast<KXComboBoxWidget*>(dialog.GetControl(GNNewSelectionDialog::kModuleCombo));
    EXPECT_EQ(modules->GetWidget()->count(), 1);
    EXPECT_EQ(modules->GetItem(0), "TX2");
    ASSERT_EQ(dialog.GetList().GetEntries().size(), 1u);
    EXPECT_EQ(dialog.GetList().GetEntries()[0].title, "The Bridge at Vellin");
    EXPECT_FALSE(dialog.GetControl(KXDialog::kOkButton)->IsEnabled());
    EXPECT_EQ(dialog.GetControl(GNNewSelectionDialog::kDescriptionText)->GetControlText(), "No scenario chosen.");

    QListWidget* list = dialog.GetList().GetWidget();
    // Item rectangles are in viewport coordinates and the viewport receives the mouse, so the
    // click goes there and not to the list widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(dialog.GetControl(KXDialog::kOkButton)->IsEnabled());
    EXPECT_EQ(dialog.GetChosenPath(), (Scenarios() / "Sample.tvs").string());
}

// The chooser shows what the scenario's header says of it: the battle's
// length, its units and the picture of its map that lies beside it.
TEST_F(GNNewSelectionDialogTest, TheChosenScenarioShowsItsLengthUnitsAndMapPicture)
{
    const std::filesystem::path built = std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / "Scenarios";
    std::filesystem::copy_file(built / "Sample.tvs", Scenarios() / "Sample.tvs");
    std::filesystem::copy_file(built / "Sample.bmp", Scenarios() / "Sample.bmp");
    GNNewSelectionDialog dialog(nullptr);
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.GetList().GetEntries().size(), 1u);
    const GNScenarioListControl::Entry& entry = dialog.GetList().GetEntries()[0];
    // 17 Sep 05:00 to 18 Sep 20:00: a day and fifteen hours.
    EXPECT_EQ(entry.lengthText, "01:15:00");
    EXPECT_GT(entry.unitCount, 40);
    EXPECT_EQ(entry.unitCountText, std::to_string(entry.unitCount));
    EXPECT_EQ(entry.picture, "Sample.bmp");
    QListWidget* list = dialog.GetList().GetWidget();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    auto* picture = dynamic_cast<KXImageControl*>(dialog.GetControl(GNNewSelectionDialog::kPicture));
    ASSERT_NE(picture, nullptr);
    const QImage shown = picture->GetWidget()->grab().toImage();
    // The map's picture, not the placeholder's plain field: many colours.
    std::set<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4)
            colours.insert(shown.pixel(x, y));
    // Every fourth pixel in both directions is sampled, and the set keeps each colour once.
    EXPECT_GT(colours.size(), 20u);
    dialog.GetWindow()->resize(dialog.GetWindow()->sizeHint());
    dialog.GetWindow()->grab().toImage().save(
        QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/scenario-chooser.png"), "PNG");
}

TEST(GNScenarioTitleOrderTest, NumbersInTitlesSortByTheirValue)
{
    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    // Equal titles give false both ways, as a sort's ordering needs; "Day 02" and "Day 2" count as
    // equal too. The long digit runs do not fit in 64 bits, so they cannot be compared by way of a
    // plain integer.
    for (const Case& c : {Case{"Sample (4x)", "Sample (16x)", true}, Case{"Sample (16x)", "Sample (4x)", false},
                          Case{"Sample", "Sample (4x)", true}, Case{"Day 2", "Day 10", true},
                          Case{"Day 02", "Day 2", false}, Case{"Day 2", "Day 02", false},
                          Case{"A 99999999999999999999", "A 100000000000000000000", true},
                          Case{"Bridge", "Bridge", false}, Case{"Alpha", "Bravo", true}, Case{"", "A", true},
                          Case{"A", "", false}})
        EXPECT_EQ(GNScenarioListControl::TitleBefore(c.a, c.b), c.before) << c.a << " / " << c.b;
    GNNewSelectionDialog dialog(nullptr);
    GNScenarioListControl& list = dialog.GetList();
    for (const char* title : {"Sample (16x)", "Sample (4x)", "Sample"}) {
        GNScenarioListControl::Entry entry;
        entry.title = title;
        list.Append(entry);
    }
    list.Sort(0);
    EXPECT_EQ(list.GetEntries()[0].title, "Sample");
    EXPECT_EQ(list.GetEntries()[1].title, "Sample (4x)");
    EXPECT_EQ(list.GetEntries()[2].title, "Sample (16x)");
}

TEST_F(GNNewSelectionDialogTest, SortingByUnitsIsNumericAndStable)
{
    GNNewSelectionDialog dialog(nullptr);
    GNScenarioListControl& list = dialog.GetList();
    for (auto [title, units] : std::vector<std::pair<const char*, int>>{{"A", 10}, {"B", 9}, {"C", 10}}) {
        GNScenarioListControl::Entry entry;
        entry.title = title;
        entry.unitCount = units;
        entry.unitCountText = std::to_string(units);
        list.Append(entry);
    }
    // 9 comes before 10 by value, though "10" comes before "9" as text. A and C tie at 10 and keep
    // the order in which they were appended.
    list.Sort(3);
    EXPECT_EQ(list.GetEntries()[0].title, "B");
    EXPECT_EQ(list.GetEntries()[1].title, "A");
    EXPECT_EQ(list.GetEntries()[2].title, "C");
}
} // namespace
