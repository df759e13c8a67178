/*
 * Tests how the briefing text is put together and how it reaches the dialog. Hand-filled sources
 * go through BuildText and the whole result is compared, so a stray blank line fails too. The game
 * test then opens the dialog with its tool-bar button and looks for the same sections, in order,
 * in the read-only text field.
 */
#include "GameWindowTestSupport.h"

#include "shell/FGBriefingTab.h"
#include "shell/FGScenBriefDialog.h"
#include "shell/FGToolBarRow.h"

#include <QPlainTextEdit>
#include <QScrollBar>

// The briefing: the orders-delay line, the side's briefing and the
// scenario's, made into one text; and the dialog in a game of the sample.
namespace briefing_tab
{
// Builds a source with a side; the last argument can be emptied to test a side without a briefing.
// The period is given in minutes.
FGBriefingTab::Source Source(double factor, int periodMinutes, std::string sideBriefing = "Hold the line.")
{
    FGBriefingTab::Source source;
    source.hasSide = true;
    source.sideName = "Western Allies";
    source.sideBriefing = std::move(sideBriefing);
    // Exactly the factor: the fixed point holds these in whole steps.
    source.delayFactor = CPodFloat::FromRaw(static_cast<std::int32_t>(factor * CPodFloat::kOne));
    source.delayPeriod = FPDuration(periodMinutes);
    source.scenarioBriefing = "Cross the river.";
    return source;
}

TEST(BriefingTextTest, TheOrdersDelayLineSaysHowTheFirstOrdersAreSlowed)
{
    // The modified line needs both a factor other than 1.0 and a period other than 0; lacking
    // either gives the plain line. The factor prints as a percentage, and the period as days,
    // hours and minutes: 1500 minutes are 1 day, 1 hour and 0 minutes, so 01:01:00.
    struct Case
    {
        double factor;
        int minutes;
        const char* line;
    } const cases[] = {
        {1.0, 120, "No initial orders delay modification.\n\n"},
        {0.5, 0, "No initial orders delay modification.\n\n"},
        {1.0, 0, "No initial orders delay modification.\n\n"},
        {0.5, 120, "Initial orders delay will gravitate from 50% to 100% during the first 00:02:00.\n\n"},
        {0.25, 1500, "Initial orders delay will gravitate from 25% to 100% during the first 01:01:00.\n\n"},
        // Slower than normal, and a factor from a damaged file below nothing.
        {2.0, 30, "Initial orders delay will gravitate from 200% to 100% during the first 00:00:30.\n\n"},
        {-1.0, 30, "Initial orders delay will gravitate from -100% to 100% during the first 00:00:30.\n\n"},
    };
    for (const Case& row : cases) {
        // Names the failing row by its factor; rows that share a factor are told apart by the text
        // in the failure.
        SCOPED_TRACE(row.factor);
        const std::string text = FGBriefingTab::BuildText(Source(row.factor, row.minutes));
        EXPECT_EQ(text, std::string("Scenario Settings:\n\n") + row.line +
                            "Western Allies briefing:\n\nHold the line.\n\nScenario briefing:\n\nCross the river.");
    }
}

TEST(BriefingTextTest, ASideWithoutABriefingShowsItsHeadingAndNoEmptyParagraph)
{
    // The side's heading stays, followed after one blank line by the scenario's heading.
    EXPECT_EQ(FGBriefingTab::BuildText(Source(1.0, 0, "")),
              "Scenario Settings:\n\nNo initial orders delay modification.\n\n"
              "Western Allies briefing:\n\nScenario briefing:\n\nCross the river.");
    // Left at its defaults, a source has no side and no delay, so the side's heading disappears as
    // well.
    FGBriefingTab::Source noSide;
    noSide.scenarioBriefing = "Cross the river.";
    EXPECT_EQ(FGBriefingTab::BuildText(noSide),
              "Scenario Settings:\n\nNo initial orders delay modification.\n\nScenario briefing:\n\nCross the river.");
}

class BriefingInGameTest : public game_window_test::ShellTest
{
};

TEST_F(BriefingInGameTest, TheSidesBriefingFollowsTheOrdersDelayLineAndTheDialogIsSavedAtTwoWindowSizes)
{
    OpenFirstScenario();
    auto* dialog = dynamic_cast<FGScenBriefDialog*>(m_window->GetDialog(FGScenBriefDialog::kDialogType));
    ASSERT_NE(dialog, nullptr);
    QPushButton* button = m_window->GetToolBars()->GetDialogButton(FGScenBriefDialog::kDialogType - 1);
    ASSERT_TRUE(button != nullptr && button->isEnabled());
    button->click();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->isVisible());
    const std::string text = dialog->GetTab()->GetText()->toPlainText().toStdString();
    const std::size_t delay = text.find("No initial orders delay modification.");
    // Starts after the side's name, so the match does not depend on which side the sample opens
    // with.
    const std::size_t heading = text.find(" briefing:\n\nTake the bridge at Vellin and the ridge east of the river.\n\n");
    const std::size_t scenario = text.find("Scenario briefing:\n\nA Western Allies brigade must force the Vellin river");
    // These checks must accompany the order checks below: npos is the largest size_t, so a missing
    // scenario section would still compare as coming after the heading.
    EXPECT_NE(delay, std::string::npos) << text;
    EXPECT_NE(heading, std::string::npos) << text;
    EXPECT_NE(scenario, std::string::npos) << text;
    EXPECT_LT(delay, heading);
    EXPECT_LT(heading, scenario);
    EXPECT_TRUE(dialog->GetTab()->GetText()->isReadOnly());
    // The whole text fits: nothing to scroll to.
    QPlainTextEdit* field = dialog->GetTab()->GetText();
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0);
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        m_control->resize(size);
        QApplication::processEvents();
        // The dialog's screen position is mapped into the main window, so the check holds wherever
        // the window stands.
        const QRect inWindow(m_window->mapFromGlobal(dialog->pos()), dialog->size());
        EXPECT_TRUE(m_window->rect().contains(inWindow)) << size.width();
        const QString path =
            QStringLiteral("%1/briefing-%2x%3.png").arg(TARVEX_BUILD_FOLDER).arg(size.width()).arg(size.height());
        EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
    }
}
} // namespace briefing_tab
