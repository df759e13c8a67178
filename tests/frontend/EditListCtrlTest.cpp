// The editable list: editing a cell in place, the keys of the edit box and
// the digits-only box.
#include "frontend/ControlTestSupport.h"
#include "frontend/EditListCtrl.h"
#include "frontend/ListCtrlSubItemEdit.h"
#include "frontend/ListCtrlSubItemNumberEdit.h"

#include <gtest/gtest.h>

#include <QTest>

namespace
{
// A list of three rows whose second column takes numbers; it refuses the
// text "bad" and the first column is never edited.
class NumberList final : public EditListCtrl
{
public:
    // The second column starts as 1, 2, 3, that is row + 1. The tests expect these texts, and the
    // Tab test puts them back after each case.
    NumberList()
    {
        setColumnCount(2);
        setHorizontalHeaderLabels({"Item", "Qty"});
        setRowCount(3);
        for (int row = 0; row < 3; ++row) {
            setItem(row, 0, new QTableWidgetItem(QString("Item %1").arg(row)));
            setItem(row, 1, new QTableWidgetItem(QString::number(row + 1)));
        }
        // The second column covers x 80 to 139, so the x of 100 in CellPoint falls inside it and
        // 20 falls inside the first.
        setColumnWidth(0, 80);
        setColumnWidth(1, 60);
        resize(200, 120);
    }
    // Read each time an editor is made, so a test must set it before the click that opens the box.
    bool numbers = false;
    ListCtrlSubItemEdit* CreateEditor() override
    {
        return numbers ? new ListCtrlSubItemNumberEdit() : new ListCtrlSubItemEdit();
    }
    bool CanEditCell(int, int column) const override { return column == 1; }
    // Returning false makes the list keep the cell's old text.
    bool CommitCell(const std::string& text) override { return text != "bad"; }
};

class EditListCtrlTest : public ::testing::Test
{
protected:
    EditListCtrlTest() { list.show(); }

    QString Cell(int row) const { return list.item(row, 1)->text(); }
    QPoint CellPoint(int row, int column) const
    {
        return QPoint(column == 0 ? 20 : 100, list.rowViewportPosition(row) + list.rowHeight(row) / 2);
    }
    // Clicks the viewport, because CellPoint gives viewport coordinates, and returns null if no
    // edit opened.
    ListCtrlSubItemEdit* Click(int row, int column)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(row, column));
        return list.GetOpenEditor();
    }

    NumberList list;
    CountingBell bell;
};

TEST_F(EditListCtrlTest, AClickOnAnEditableCellOpensTheBoxOverItAndEnterWritesTheText)
{
    ListCtrlSubItemEdit* editor = Click(1, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(list.GetEditRow(), 1);
    EXPECT_EQ(list.GetEditColumn(), 1);
    // The box starts 4 pixels into the column and is 4 narrower: 80 + 4 = 84 and 60 - 4 = 56, so
    // its right edge still meets the column's.
    EXPECT_EQ(editor->geometry(), QRect(84, list.rowViewportPosition(1), 56, list.rowHeight(1)));
    // The old text starts out selected, so typing 17 replaces the 2 instead of adding to it.
    EXPECT_EQ(editor->selectedText(), "2");
    SavePicture(list, "edit-list-editing");
    QTest::keyClicks(editor, "17");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Cell(1), "17");
    EXPECT_EQ(list.GetOpenEditor(), nullptr);
}

TEST_F(EditListCtrlTest, EscapeKeepsTheCellAndARefusedTextIsNotWritten)
{
    ListCtrlSubItemEdit* editor = Click(0, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "9");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(Cell(0), "1");
    EXPECT_EQ(list.GetOpenEditor(), nullptr);

    // The same cell is opened again, which also shows that Escape left the list ready for a new
    // edit.
    editor = Click(0, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "bad");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Cell(0), "1");
}

TEST_F(EditListCtrlTest, ClicksOutsideTheEditableCellsOpenNothing)
{
    EXPECT_EQ(Click(1, 0), nullptr);
    // The x is in the editable column, so what this point lacks is a row: it is 60 pixels below
    // the top of the last one.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, list.rowViewportPosition(2) + 60));
    EXPECT_EQ(list.GetOpenEditor(), nullptr);
}

TEST_F(EditListCtrlTest, TabMovesTheEditToTheNextRowAndBeepsAtEitherEnd)
{
    struct Case
    {
        const char* name;
        int start;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int editRow;
        int rings;
    };
    // Going back can arrive as Tab with Shift or as Back-tab, and both must move up a row. At an
    // end the edit stays on its row and the bell rings once.
    const Case cases[] = {
        {"Tab in the middle", 1, Qt::Key_Tab, Qt::NoModifier, 2, 0},
        {"Tab on the last row", 2, Qt::Key_Tab, Qt::NoModifier, 2, 1},
        {"Shift+Tab on the first row", 0, Qt::Key_Tab, Qt::ShiftModifier, 0, 1},
        {"Back-tab in the middle", 1, Qt::Key_Backtab, Qt::ShiftModifier, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bell is shared by all the cases, so its count starts again here.
        bell.rings = 0;
        ListCtrlSubItemEdit* editor = Click(c.start, 1);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "5");
        QTest::keyClick(editor, c.key, c.modifiers);
        EXPECT_EQ(bell.rings, c.rings);
        EXPECT_EQ(list.GetEditRow(), c.editRow);
        EXPECT_NE(list.GetOpenEditor(), nullptr);
        // Moving on committed the row left; staying keeps its edit open.
        EXPECT_EQ(Cell(c.start), c.editRow != c.start ? "5" : QString::number(c.start + 1));
        // The open editor is asked for anew, since after a move it belongs to another row. Escape
        // ends the edit before the texts are reset, so the typed text cannot land in a cell
        // afterwards.
        QTest::keyClick(list.GetOpenEditor(), Qt::Key_Escape);
        for (int row = 0; row < 3; ++row)
            list.item(row, 1)->setText(QString::number(row + 1));
    }
}

TEST_F(EditListCtrlTest, ANumberCellDropsTypedLettersAndRefusesAPastedText)
{
    list.numbers = true;
    ListCtrlSubItemEdit* editor = Click(2, 1);
    ASSERT_NE(dynamic_cast<ListCtrlSubItemNumberEdit*>(editor), nullptr);
    // A typed letter is dropped without a beep and the digits around it stay: 4x2 gives 42.
    QTest::keyClicks(editor, "4x2");
    EXPECT_EQ(editor->text(), "42");
    EXPECT_EQ(bell.rings, 0);
    // Inserted text is taken or refused as a whole. The 7 in 7b is not kept, and the refusal rings
    // the bell once.
    editor->insert("7b");
    EXPECT_EQ(editor->text(), "42");
    EXPECT_EQ(bell.rings, 1);
    editor->setText("");
    EXPECT_EQ(bell.rings, 1); // an empty text is a valid number text
    QTest::keyClicks(editor, "8");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Cell(2), "8");
}
} // namespace
