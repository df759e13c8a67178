// The percentage level control: its word and percentage, the pop-up list
// of words, the typed percentage and its data exchange.
#include "foundation/FPRatingScale.h"
#include "frontend/ControlTestSupport.h"
#include "frontend/DataExchange.h"
#include "frontend/PercentageLevelCtrl.h"
#include "frontend/PercentageLevelListBox.h"
#include "frontend/PercentageLevelTextBox.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace
{
// Five bands with whole-number bounds, both ends included. A value such as 60.7 lies between 60
// and 61, so it has to be made whole before a band is looked up.
const FPRatingScale kLevelTestScale(0, 20, "Hopeless", 21, 40, "Poor", 41, 60, "Average", 61, 80, "Good", 81, 100,
                                    "Outstanding");

class PercentageLevelCtrlTest : public ::testing::Test
{
protected:
    // The size of 140 by 18 is the base of the rectangles expected below. The control is placed
    // away from the screen's edge, which leaves room for the list to open beneath it.
    PercentageLevelCtrlTest()
    {
        control.SetRatingScale(&kLevelTestScale);
        control.resize(140, 18);
        control.move(100, 100);
        control.show();
    }

    // Returns the text box the click opened, or null when the control opened none, as a read-only
    // one does.
    PercentageLevelTextBox* ClickPercentBox()
    {
        QTest::mouseClick(&control, Qt::LeftButton, Qt::NoModifier, control.GetPercentBox().center());
        return control.GetTextBox();
    }

    // Sends the press without a release. The list opens on the press, and the tests that need the
    // release send it themselves. The point (10, 9) lies in the word box while the percentage is
    // on the right.
    PercentageLevelListBox* ClickWordBox()
    {
        QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, QPoint(10, 9));
        return control.GetListBox();
    }

    PercentageLevelCtrl control;
};

TEST_F(PercentageLevelCtrlTest, ShowsTheWordOfTheValuesBandAndARoundedPercentInThreePlaces)
{
    // The percentage is padded to three places, so 50 is shown with one leading blank and 0 with
    // two. For 0.607 the word comes from 60, the top of Average, while the number shown is 61.
    struct Case
    {
        double value;
        const char* word;
        const char* percent;
    };
    const Case cases[] = {
        {0.5, "Average", " 50%"}, {0.25, "Poor", " 25%"}, {1.0, "Outstanding", "100%"},
        {0.0, "Hopeless", "  0%"}, {0.607, "Average", " 61%"},
        {-1.0, "", "-100%"}, // outside the scale: no band, no word // the word truncates, the number rounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        control.SetValue(CPodFloat(c.value));
        EXPECT_EQ(control.GetWordText(), c.word);
        EXPECT_EQ(control.GetPercentText(), c.percent);
    }
    control.SetValue(CPodFloat(0.5));
    SavePicture(control, "percentage-level-control");
}

TEST_F(PercentageLevelCtrlTest, TheBoxesSwapSidesWithTheLeftStyleBit)
{
    // The width of 140 is split into 105 for the word, a gap of 5 and 30 for the percentage. With
    // the style bit set the same widths run the other way, so the word starts at 30 + 5 = 35.
    EXPECT_EQ(control.GetWordBox(), QRect(0, 0, 105, 18));
    EXPECT_EQ(control.GetPercentBox(), QRect(110, 0, 30, 18));
    control.SetStyle(PercentageLevelCtrl::kPercentOnLeft);
    EXPECT_EQ(control.GetWordBox(), QRect(35, 0, 105, 18));
    EXPECT_EQ(control.GetPercentBox(), QRect(0, 0, 30, 18));
}

TEST_F(PercentageLevelCtrlTest, ATypedPercentFromZeroToAHundredSetsTheLevelAndAnyOtherNumberIsIgnored)
{
    struct Case
    {
        const char* typed;
        double expected;
    };
    const Case cases[] = {
        {"100", 1.0}, {"37", 0.37}, {"0", 0.0}, {"101", 0.5}, {"-5", 0.5},
        {"abc", 0.0}, // text that is no number reads as 0
        {"99999999999999", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starting again from 0.5 lets an ignored entry show as an unchanged 0.5, and it makes the
        // box open with the same text for each case.
        control.SetValue(CPodFloat(0.5));
        PercentageLevelTextBox* box = ClickPercentBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "50");
        // The whole text is selected, so typing replaces it. Without that, 37 would be added to
        // the old text as 5037 or 3750.
        EXPECT_EQ(box->selectedText(), "50");
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        // Adding 0.5 before the cut to a whole number keeps 0.37 * 100 at 37 even if the product
        // falls just short of it.
        EXPECT_EQ(control.GetValue(), CPodFloat::FromRatio(static_cast<int>(c.expected * 100 + 0.5), 100));
        // The closed box is deleted later through the event queue, so GetTextBox gives null only
        // once the deferred deletes have run.
        RunDeferredDeletes();
        EXPECT_EQ(control.GetTextBox(), nullptr);
    }
}

TEST_F(PercentageLevelCtrlTest, TheListStaysOpenOnTheOpeningReleaseAndADragOntoAWordSetsItsMidpoint)
{
    control.SetValue(CPodFloat(0.1));
    PercentageLevelListBox* list = ClickWordBox();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(0)->text(), "Hopeless");
    EXPECT_EQ(list->item(4)->text(), "Outstanding");
    // Directly below the control, as wide as it and 67 pixels high.
    EXPECT_EQ(list->geometry(), QRect(control.mapToGlobal(QPoint(0, 18)), QSize(140, 67)));

    QWidget* rows = list->viewport();
    // The item's rectangle is in viewport coordinates, which is why the events go to the viewport
    // and not to the list box.
    const QPoint good = list->visualItemRect(list->item(3)).center();
    // This is the release of the press that opened the list. The mouse is still over the word box,
    // so the point is carried over through global coordinates and falls above the list's rows.
    SendMouse(rows, QEvent::MouseButtonRelease, rows->mapFromGlobal(control.mapToGlobal(QPoint(10, 9))),
              Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(control.GetListBox(), list);
    EXPECT_EQ(control.GetValue(), CPodFloat(0.1));

    // A new press in the list, moved far and released over "Good".
    SendMouse(rows, QEvent::MouseMove, good, Qt::NoButton, Qt::LeftButton);
    // After the move IsStillPressed is false, and the release that follows picks the word under
    // it. The earlier release came before any move and picked nothing.
    EXPECT_FALSE(list->IsStillPressed());
    SendMouse(rows, QEvent::MouseButtonRelease, good, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(control.GetValue(), kLevelTestScale.GetBandMidpoint(3));
    RunDeferredDeletes();
    EXPECT_EQ(control.GetListBox(), nullptr);
}

TEST_F(PercentageLevelCtrlTest, NearTheBottomOfTheScreenTheListOpensAboveTheControl)
{
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The control is 18 pixels high, so 30 pixels from the bottom leaves 12 below it, too few for
    // a list of 67.
    control.move(100, screenHeight - 30);
    QApplication::processEvents();
    PercentageLevelListBox* list = ClickWordBox();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry().top(), control.mapToGlobal(QPoint(0, 0)).y() - 67);
    // No word was chosen, so the list is closed by hand and its deletion carried out before the
    // control itself goes.
    list->close();
    RunDeferredDeletes();
}

TEST_F(PercentageLevelCtrlTest, AReadOnlyControlIsGreyWithoutTheArrowAndIgnoresClicks)
{
    control.SetValue(CPodFloat(0.5));
    // Taken before the style changes, as the picture to compare the missing arrow against.
    const QImage editable = control.grab().toImage();
    control.SetStyle(PercentageLevelCtrl::kReadOnly);
    const QImage readOnly = SavePicture(control, "percentage-level-control-read-only");
    EXPECT_EQ(readOnly.pixel(QPoint(80, 2)), qRgb(192, 192, 192));
    // Where the editable control draws its arrow button, the grey fill.
    const QPoint arrow(control.GetWordBox().right() - 8, 9);
    EXPECT_NE(editable.pixel(arrow), readOnly.pixel(arrow));
    EXPECT_EQ(readOnly.pixel(arrow), qRgb(192, 192, 192));
    EXPECT_EQ(ClickWordBox(), nullptr);
    EXPECT_EQ(ClickPercentBox(), nullptr);
}

TEST_F(PercentageLevelCtrlTest, TheDataExchangeLoadsAndSavesTheLevel)
{
    QWidget dialog;
    auto* level = new PercentageLevelCtrl(&dialog);
    level->SetControlId(1794);
    CPodFloat value(0.75);
    // The flag gives the direction: false loads the variable into the control, true saves the
    // control's level into the variable. The control is found by its id among the dialog's
    // children.
    DataExchange load(&dialog, false);
    DDX_PercentageLevel(load, 1794, value);
    EXPECT_EQ(level->GetValue(), CPodFloat(0.75));
    level->SetValue(CPodFloat(0.2));
    DataExchange save(&dialog, true);
    DDX_PercentageLevel(save, 1794, value);
    EXPECT_EQ(value, CPodFloat(0.2));
}
} // namespace
