// The bars along the bottom of the game window over a new game of the
// sample: the display lines, the dialog bar's widths, the order-of-battle
// structure, surrender's states, and clicks that are not the bars' own.
#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "foundation/FPMapViewOptions.h"
#include "shell/FGDialogToolBar.h"
#include "shell/FGDisplayToolBar.h"
#include "shell/FGGameToolBar.h"
#include "shell/FGIconRadioButton.h"
#include "shell/FGOrdersDialog.h"
#include "shell/FGToolBarRow.h"
#include "shell/FGToolsPaletteDialog.h"
#include "shell/FGViewToolBar.h"

#include <string>
#include <vector>

namespace tool_bars_test
{
QPushButton* ToolBarsButton(QWidget* window, std::int32_t id)
{
    return window->findChild<QPushButton*>(QStringLiteral("control%1").arg(id));
}

// What the button's text needs beyond the room its style leaves inside the
// frame, across and down: nothing above 0 when the text shows whole.
QSize ToolBarsTextShortfall(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const QFontMetrics metrics = button.fontMetrics();
    int width = 0;
    for (const QString& line : button.text().split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.size(0, button.text()).height()) - contents.size();
}

void ExpectTextWhole(const QPushButton& button)
{
    const QSize shortfall = ToolBarsTextShortfall(button);
    EXPECT_LE(shortfall.width(), 0) << '"' << button.text().toStdString() << "\" is cut across by "
                                    << shortfall.width() << " pixels in a button " << button.width() << " wide";
    EXPECT_LE(shortfall.height(), 0) << '"' << button.text().toStdString() << "\" is cut down by "
                                     << shortfall.height() << " pixels in a button " << button.height() << " high";
}

class ToolBarsTest : public game_window_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenFirstScenario();
        ASSERT_NE(m_window, nullptr);
        m_bars = m_window->GetToolBars();
    }

    FGToolBarRow* m_bars = nullptr;
};

// Display lines step Cmd, Sup, None and round again; "All" shows only when
// the mode was set elsewhere.
TEST_F(ToolBarsTest, DisplayLinesCycleThroughTheirThreeSteps)
{
    FGDisplayToolBar* bar = m_bars->GetDisplayBar();
    FPMapViewOptions* options = m_view->GetOptions();
    while (options->GetDisplayLines() != 0)
        options->NextDisplayLines();
    bar->RefreshCaptions();
    std::vector<std::string> seen;
    for (int click = 0; click < 4; ++click) {
        seen.push_back(bar->GetButton(FGDisplayToolBar::kDisplayLines)->text().toStdString());
        QTest::mouseClick(bar->GetButton(FGDisplayToolBar::kDisplayLines), Qt::LeftButton);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Cmd", "Sup", "None", "Cmd"}));
}

// On a 1920-pixel screen each dialog button is 59 wide and the bar 980; the
// buttons stand side by side 2 pixels apart.
TEST_F(ToolBarsTest, TheDialogBarWidensItsButtonsOnAWideScreen)
{
    struct Case
    {
        int screen;
        int button;
        int bar;
    };
    const Case cases[] = {{1920, 59, 980}, {1366, 25, 436}, {1024, 25, 436}, {1383, 26, 452}};
    for (const Case& c : cases) {
        std::vector<std::int32_t> toggled;
        FGDialogToolBar bar(c.screen, [&toggled](std::int32_t type) { toggled.push_back(type); }, {}, nullptr);
        EXPECT_EQ(bar.GetButton(0)->width(), c.button) << c.screen;
        EXPECT_EQ(FGDialogToolBar::kBaseWidth + bar.GetExtraWidth(), c.bar) << c.screen;
        EXPECT_EQ(bar.GetButton(15)->x(), 2 + 15 * (c.button + 2)) << c.screen;
        bar.GetButton(2)->click();
        EXPECT_EQ(toggled, std::vector<std::int32_t>{3}) << "Ord toggles the orders palette";
    }
}

// The order-of-battle button, clicked three times from the player's
// structure, passes the plan's, the organic and the player's again, and is
// never left down.
TEST_F(ToolBarsTest, TheStructureButtonStepsAndComesBackUp)
{
    FGViewToolBar* bar = m_bars->GetViewBar();
    FPMapViewOptions* options = m_view->GetOptions();
    options->SetCommandLevel(1);
    FGIconRadioButton* button = bar->GetButton(FGViewToolBar::kStructureButton);
    struct Step
    {
        std::int32_t mode;
        int bitmap;
        const char* tip;
    };
    const Step steps[] = {{3, 2494, "OB - Current Op Plan Structure"},
                          {0, 2492, "OB - Organic Structure"},
                          {1, 2493, "OB - Player Structure"}};
    for (const Step& step : steps) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(options->GetCommandLevel(), step.mode);
        EXPECT_EQ(button->GetBitmapId(), step.bitmap);
        EXPECT_EQ(button->toolTip(), step.tip);
        EXPECT_FALSE(button->isChecked());
    }
    EXPECT_EQ(FGViewToolBar::NextStructureMode(2), 2) << "another mode stays";
    // The layer buttons follow the view's options however they change (the
    // U key here).
    const bool shown = options->GetSwitch(FPMapViewOptions::kUnitsShownSwitch);
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_U);
    m_window->Refresh();
    EXPECT_NE(options->GetSwitch(FPMapViewOptions::kUnitsShownSwitch), shown);
    EXPECT_EQ(bar->GetButton(1)->isChecked(), !shown);
    QTest::keyClick(m_view, Qt::Key_U);
    m_window->Refresh();
    EXPECT_EQ(bar->GetButton(1)->isChecked(), shown);
}

// A bar's bitmap the content lacks: the button keeps the usual size and
// shows its caption, rather than shrinking to an empty frame of 4 pixels.
TEST_F(ToolBarsTest, AViewBarButtonWithoutItsBitmapShowsItsCaption)
{
    FGViewToolBar* bar = m_bars->GetViewBar();
    for (int i = 0; i < FGViewToolBar::kButtons; ++i)
        EXPECT_FALSE(bar->GetButton(i)->text().isEmpty()) << "button " << i << " has no caption to fall back on";
    // Black ink inside the frame (the frame's own lines are grey or white).
    const auto inked = [](FGIconRadioButton& button) {
        const QImage face = button.grab().toImage();
        int count = 0;
        for (int y = 2; y < face.height() - 2; ++y)
            for (int x = 2; x < face.width() - 2; ++x)
                count += qGray(face.pixel(x, y)) < 40 ? 1 : 0;
        return count;
    };
    constexpr int kNoSuchBitmap = 999999;
    FGIconRadioButton button(nullptr);
    const QRect place = button.Create(QPoint(2, 1), 7391, kNoSuchBitmap);
    EXPECT_FALSE(button.HasBitmap());
    const int side = FGIconRadioButton::kPlainFaceSize + 4;
    EXPECT_EQ(place, QRect(2, 1, side, side));
    EXPECT_EQ(inked(button), 0) << "no caption, nothing drawn";
    button.setText("Grid");
    EXPECT_GT(inked(button), 0) << "the caption is drawn";
}

// The default push buttons' ids (1 and 2) are not the bars' own: their
// clicks never reach the game window; the bars' own ids do.
TEST_F(ToolBarsTest, ClicksOfControlsOneAndTwoNeverReachTheWindow)
{
    std::vector<std::int32_t> commands;
    FGGameToolBar game(*m_document, [&commands](std::int32_t id) { commands.push_back(id); }, nullptr);
    std::vector<std::int32_t> toggled;
    int all = 0;
    FGDialogToolBar dialogs(1280, [&toggled](std::int32_t type) { toggled.push_back(type); }, [&all] { ++all; },
                            nullptr);
    for (const std::int32_t id : {1, 2}) {
        EXPECT_FALSE(game.ReceiveNotification(FGGameToolBar::kButtonCode, id)) << id;
        EXPECT_FALSE(dialogs.ReceiveNotification(FGDialogToolBar::kButtonCode, id)) << id;
    }
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(toggled.empty());
    EXPECT_EQ(all, 0);
    QTest::mouseClick(game.GetMenuButton(), Qt::LeftButton);
    QTest::mouseClick(game.GetMinimiseButton(), Qt::LeftButton);
    EXPECT_EQ(commands, (std::vector<std::int32_t>{FGGameToolBar::kMenuId, FGGameToolBar::kMinimiseId}));
    dialogs.GetButton(15)->click();
    EXPECT_EQ(all, 1);
}

// Every button of every bar shows its text whole in the smallest window
// the game offers and a wide one, the game bar's in each of its states,
// and every bar lies whole inside the window.
TEST_F(ToolBarsTest, EveryButtonsTextFitsItsWidthAtBothWindowSizes)
{
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        m_control->resize(size);
        m_window->setGeometry(0, 0, size.width(), size.height());
        QApplication::processEvents();
        int measured = 0;
        for (int type = 0; type < FGGameWindow::kBarCount; ++type) {
            QWidget* bar = m_window->GetToolBar(static_cast<FGGameWindow::Bar>(type));
            if (bar == nullptr)
                continue;
            EXPECT_TRUE(m_window->rect().contains(bar->geometry())) << "bar " << type << " leaves the window";
            for (const QPushButton* button : bar->findChildren<QPushButton*>()) {
                if (!button->isVisibleTo(bar) || button->text().isEmpty())
                    continue;
                SCOPED_TRACE(button->objectName().toStdString());
                ++measured;
                ExpectTextWhole(*button);
                EXPECT_TRUE(QRect(QPoint(0, 0), bar->size()).contains(button->geometry())) << "cut by its bar";
            }
        }
        EXPECT_GT(measured, 20) << "the bars' buttons were not found";
    }
    // The surrender button holds each of its texts: the offer to accept
    // the enemy's surrender takes two lines, the report after the game one.
    QPushButton* surrender = m_bars->GetSurrenderButton();
    const QRect place = surrender->geometry();
    for (const char* text : {FGGameToolBar::kAcceptSurrenderText, FGGameToolBar::kReportText}) {
        SCOPED_TRACE(text);
        surrender->setText(QString::fromLatin1(text));
        EXPECT_EQ(surrender->geometry(), place);
        ExpectTextWhole(*surrender);
        EXPECT_LE(surrender->geometry().bottom(), m_bars->GetGameBar()->height() - 1);
    }
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/game-tool-bar-accept-surrender.png";
    surrender->setText(QString::fromLatin1(FGGameToolBar::kAcceptSurrenderText));
    EXPECT_TRUE(m_bars->GetGameBar()->grab().save(QString::fromStdString(file), "PNG")) << file;
    m_bars->GetGameBar()->RefreshSurrender();
    EXPECT_EQ(surrender->text(), FGGameToolBar::kSurrenderText);
}

// Surrender while the game runs; disabled once the connection is lost.
TEST_F(ToolBarsTest, SurrenderIsDisabledOnceTheConnectionIsLost)
{
    QPushButton* surrender = m_bars->GetSurrenderButton();
    EXPECT_TRUE(surrender->isEnabled());
    EXPECT_EQ(surrender->text(), "Surrender");
    m_document->OnConnectionLost({});
    QApplication::processEvents();
    EXPECT_FALSE(surrender->isEnabled());
    m_document->SetLocalSpeed(0);
}

// Once the game is over the button reads "AAR" and opens the end-of-game
// report again.
TEST_F(ToolBarsTest, AfterTheGameTheSurrenderButtonOpensTheReport)
{
    int reports = 0;
    // The surrender confirmed; the report that comes with the end is put
    // away without leaving the game.
    game_window_test::WhenModal([&reports](QWidget* question) {
        ToolBarsButton(question, 1)->click();
        game_window_test::WhenModal([&reports](QWidget* report) {
            ++reports;
            static_cast<QDialog*>(report)->reject();
        });
    });
    QTest::mouseClick(m_bars->GetSurrenderButton(), Qt::LeftButton);
    m_document->SetLocalSpeed(1);
    ASSERT_TRUE(QTest::qWaitFor([&reports] { return reports == 1; }, 60000));
    QApplication::processEvents();
    EXPECT_EQ(m_bars->GetSurrenderButton()->text(), "AAR");
    EXPECT_TRUE(m_bars->GetSurrenderButton()->isEnabled());
    ExpectTextWhole(*m_bars->GetSurrenderButton());
    game_window_test::WhenModal([&reports](QWidget* report) {
        ++reports;
        static_cast<QDialog*>(report)->reject();
    });
    QTest::mouseClick(m_bars->GetSurrenderButton(), Qt::LeftButton);
    EXPECT_EQ(reports, 2);
}

// The game window with the orders and tools palettes up over the map and
// the bars along the bottom, as the player sees it, at two sizes.
TEST_F(ToolBarsTest, APictureOfTheWindowWithItsPalettesAndBars)
{
    m_window->ToggleDialog(FGToolsPaletteDialog::kDialogType);
    ASSERT_NE(m_window->GetOrdersTab(), nullptr);
    ASSERT_NE(m_window->GetToolsTab(), nullptr);
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        ASSERT_NO_FATAL_FAILURE(ResizeWindow(size));
        QImage picture = m_window->grab().toImage();
        QPainter painter(&picture);
        for (const std::int32_t type : {1, 2, 3, 6}) {
            QWidget* dialog = m_window->GetDialog(type);
            if (dialog != nullptr && dialog->isVisible())
                painter.drawImage(dialog->pos() - m_window->mapToGlobal(QPoint(0, 0)), dialog->grab().toImage());
        }
        painter.end();
        const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/game-window-palettes-" +
                                 std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png";
        EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG")) << file;
        // The bars' row runs along the bottom, the game bar at the right end.
        const QRect game = m_window->GetToolBar(FGGameWindow::kGameBar)->geometry();
        EXPECT_EQ(game.right(), m_window->width() - 1);
        EXPECT_EQ(game.bottom(), m_window->height() - 1);
    }
}
} // namespace tool_bars_test
