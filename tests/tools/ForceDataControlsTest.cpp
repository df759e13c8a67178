// The pieces the force data window is made of: the property sheet, the
// percentage exchange, the rank list, the unit lists, the unit symbol and
// the designation dialog.
#include "estab/EstabForce.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "estab/EstabVehicle.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPSystem.h"
#include "frontend/DataExchange.h"
#include "frontend/DialogItem.h"
#include "tools/FPPropertyPage.h"
#include "tools/FPPropertySheet.h"
#include "tools/ForceDataExchange.h"
#include "tools/ForceDesignationDialog.h"
#include "tools/ForceIconCtrl.h"
#include "tools/RankComboBox.h"
#include "tools/UnitEquipmentListCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace force_data_controls_test
{
// A page that counts how often its window is made.
class CountingPage final : public FPPropertyPage
{
public:
    // The counter is held by reference and belongs to the sheet, so its three pages add to one
    // number.
    CountingPage(const char* name, QWidget* sheet, int& built) : FPPropertyPage(name, 1, sheet), m_built(built) {}

protected:
    void BuildPage() override
    {
        ++m_built;
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
    }

private:
    int& m_built;
};

// A sheet of three pages laid out with its selector and frame, recording
// every page change.
class RecordingSheet final : public FPPropertySheet
{
public:
    // Everything OnInitDialog relies on has to stand before it is called: the pages are added, and
    // the selector and the frame carry their ids. The page change it reports reaches the override
    // below although the constructor is still running, because calls made from this body resolve
    // to this class, and built and changes were initialised before the body began.
    RecordingSheet()
    {
        for (const char* name : {"One", "Two", "Three"})
            AddPage(new CountingPage(name, this, built));
        auto* layout = new QVBoxLayout(this);
        auto* selector = new QComboBox(this);
        SetDialogItemId(selector, kPageSelectorId);
        layout->addWidget(selector);
        layout->addSpacing(30);
        auto* frame = new QWidget(this);
        frame->setFixedSize(200, 100);
        SetDialogItemId(frame, kPageFrameId);
        layout->addWidget(frame);
        resize(240, 200);
        show();
        // Lets the layout place the frame first; the pages are compared with its final rectangle
        // later.
        QApplication::processEvents();
        OnInitDialog();
    }

    // Keeps the page that was left, not the one now shown, so the first entry is null.
    void OnPageChanged(FPPropertyPage* previous) override { changes.push_back(previous); }

    int built = 0;
    std::vector<FPPropertyPage*> changes;
};

TEST(FPPropertySheetTest, PagesAreMadeWhenFirstShownOnTheFrameAndReselectingDoesNothing)
{
    RecordingSheet sheet;
    ASSERT_EQ(sheet.GetPageSelector()->count(), 3);
    EXPECT_EQ(sheet.GetPageSelector()->itemText(2), "Three");
    EXPECT_EQ(sheet.GetCurrentPageIndex(), 0);
    // Opening the sheet is itself one page change, from no page to page 0, and makes that page's
    // window alone.
    EXPECT_EQ(sheet.changes, std::vector<FPPropertyPage*>{nullptr});
    EXPECT_EQ(sheet.built, 1);
    EXPECT_FALSE(sheet.GetPage(2)->HasWindow());

    sheet.SelectPage(0);
    EXPECT_EQ(sheet.changes.size(), 1u);

    // Leaving page 0 hides its window but keeps it, which is why coming back to it below makes
    // nothing new.
    sheet.SelectPage(2);
    EXPECT_EQ(sheet.changes.back(), sheet.GetPage(0));
    EXPECT_FALSE(sheet.GetPage(0)->isVisible());
    EXPECT_TRUE(sheet.GetPage(2)->isVisible());
    // Chosen from code, the selector stays where it was.
    EXPECT_EQ(sheet.GetPageSelector()->currentIndex(), 0);
    sheet.SelectPage(0);
    sheet.SelectPage(2);
    // By now pages 0, 2, 0 and 2 have been shown in turn, yet the count is 2, and page 1, never
    // chosen, still has no window.
    EXPECT_EQ(sheet.built, 2); // made once each
    EXPECT_FALSE(sheet.GetPage(1)->HasWindow());
    // A page's geometry is relative to the sheet, so the frame's corner is mapped into the sheet's
    // coordinates before the two are compared.
    const QRect frame(sheet.GetPageFrame()->mapTo(&sheet, QPoint(0, 0)), sheet.GetPageFrame()->size());
    EXPECT_EQ(sheet.GetPage(0)->geometry(), frame);
    EXPECT_EQ(sheet.GetPage(2)->geometry(), frame);
}

TEST(ForceDataExchangeTest, PercentagesLoadTruncatedAndSaveTheFractionThatShowsThem)
{
    QWidget dialog;
    auto* edit = new QLineEdit(&dialog);
    SetDialogItemId(edit, 1695);
    struct Case
    {
        const char* typed;
        std::int32_t shown;
    };
    // Each text is saved to a fraction and turned back into a whole percentage by cutting, not
    // rounding. A saved fraction even slightly below 0.33 would come back as 32, so the exchange
    // must store one that still cuts to 33. Text that is no number saves as 0.
    for (const Case& c : {Case{"33", 33}, Case{"50", 50}, Case{"7", 7}, Case{"99", 99}, Case{"100", 100},
                          Case{"abc", 0}}) {
        SCOPED_TRACE(c.typed);
        edit->setText(c.typed);
        CPodFloat fraction;
        // True moves the value from the control to the variable, false, as further down, from the
        // variable to the control.
        DataExchange save(&dialog, true);
        DDX_Percent(save, 1695, fraction);
        EXPECT_EQ((fraction * 100).ToInt(), c.shown);
    }
    CPodFloat half(0.5);
    DataExchange load(&dialog, false);
    DDX_Percent(load, 1695, half);
    EXPECT_EQ(edit->text(), "50");
    // A third of 100 is 33.33, which the load cuts to 33.
    CPodFloat third = CPodFloat::FromRatio(1, 3);
    DDX_Percent(load, 1695, third);
    EXPECT_EQ(edit->text(), "33");
}

class ForceDataEstabTest : public ::testing::Test
{
protected:
    // The symbols are drawn from the built content's icon sheets.
    ForceDataEstabTest()
    {
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        builder.Build();
    }
    // The content root is static and outlives the fixture, so it is set again when each test ends.
    ~ForceDataEstabTest() override { FPContentFolders::SetContentRoot({}); }
    // The builder is initialised from the database, so the database has to be declared first; it
    // is then also destroyed last.
    EstabPodDatabase database;
    EstabSampleBuilder builder{database};
};

TEST_F(ForceDataEstabTest, FillingTheRankListAgainWithTheSameServiceOnlyMovesTheSelection)
{
    RankComboBox ranks;
    EstabService* service = builder.GetService();
    ASSERT_GT(service->GetRankCount(), 2);
    int inserted = 0;
    // Inserted rows tell a real refill from a mere change of selection, which the count and the
    // rank alone could not.
    QObject::connect(ranks.model(), &QAbstractItemModel::rowsInserted, [&inserted] { ++inserted; });
    ranks.Fill(service, 1);
    EXPECT_EQ(ranks.count(), service->GetRankCount());
    EXPECT_EQ(ranks.GetRank(), 1);
    inserted = 0;
    ranks.Fill(service, 2);
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(ranks.GetRank(), 2);
    // Without a service the list is emptied, and the rank asked for, 2, is dropped: no selection
    // reads as -1.
    ranks.Fill(nullptr, 2);
    EXPECT_EQ(ranks.count(), 0);
    EXPECT_EQ(ranks.GetRank(), -1);
}

TEST_F(ForceDataEstabTest, AnEmptyEquipmentListKeepsItsThreeColumns)
{
    UnitEquipmentListCtrl list;
    list.FillEquipment({ForceEditRecord::EquipmentEntry{builder.GetTruck(), 4}});
    EXPECT_EQ(list.item(0, 1)->text(), QString::fromLatin1(builder.GetTruck()->GetName()));
    EXPECT_EQ(list.item(0, 2)->text(), "4");
    // Filling replaces the rows, so an empty list of entries removes the truck's row, while the
    // columns and their headings stay.
    list.FillEquipment({});
    EXPECT_EQ(list.rowCount(), 0);
    ASSERT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "Equipment Type");
    EXPECT_EQ(list.horizontalHeaderItem(2)->text(), "Qty");
    // Read-only: a click on a count opens no editor.
    EXPECT_FALSE(list.CanEditCell(0, 2));
}

TEST_F(ForceDataEstabTest, ASymbolWithoutAnEstablishmentKeepsThePictureItShowed)
{
    ForceIconCtrl symbol;
    const QImage placeholder = symbol.GetBitmap();
    symbol.SetFromForce(nullptr);
    EXPECT_EQ(symbol.GetBitmap(), placeholder);
    EXPECT_FALSE(symbol.HasReplacedInitial());
    const EstabForce* company = builder.GetTankCompany();
    symbol.SetIcon(company->GetIcon(), "7");
    const QImage shown = symbol.GetBitmap();
    EXPECT_NE(shown, placeholder);
    // The picture and the data part ways here: the company's symbol stays on show while the icon
    // and the designation are cleared. A caller must not take a drawn symbol as proof that GetIcon
    // returns something.
    symbol.SetFromForce(nullptr);
    EXPECT_EQ(symbol.GetBitmap(), shown);
    EXPECT_EQ(symbol.GetIcon(), nullptr);
    EXPECT_EQ(symbol.GetDesignation(), "");
}

// Puts itself in as the system implementation for as long as it lives and counts the beeps. The
// destructor takes it out again, so no later call reaches a dead object.
class CountingBeeps final : public FPSystem
{
public:
    CountingBeeps() { SetSystemImp(this); }
    ~CountingBeeps() override { SetSystemImp(nullptr); }
    void ProcessMessages() override {}
    void Beep() override { ++beeps; }
    int beeps = 0;
};

TEST_F(ForceDataEstabTest, ADesignationTheSymbolCannotCarryIsRefusedWithABeep)
{
    // Declared before the dialog, so it is destroyed after it and stays installed for the dialog's
    // whole life.
    CountingBeeps bell;
    ForceDesignationDialog dialog(builder.GetTankCompany()->GetIcon(), "B");
    QLineEdit* edit = dialog.GetDesignationEdit();
    struct Case
    {
        const char* typed;
        bool refused;
    };
    // The first three texts are refused in turn and the edit goes back to "B" each time; "2" is
    // then accepted. The count is reset for each case and must be exactly 1 on a refusal, so
    // putting the old text back may not beep a second time.
    for (const Case& c : {Case{"a", true}, Case{" ", true}, Case{"WWWWWWWW", true}, Case{"2", false}}) {
        SCOPED_TRACE(c.typed);
        const std::string before = dialog.GetDesignation();
        bell.beeps = 0;
        edit->setText(c.typed);
        EXPECT_EQ(bell.beeps, c.refused ? 1 : 0);
        EXPECT_EQ(edit->text().toStdString(), c.refused ? before : std::string(c.typed));
        EXPECT_EQ(dialog.GetDesignation(), c.refused ? before : std::string(c.typed));
    }
    // The accepted text reaches the new symbol alone; the old one keeps the designation the dialog
    // was opened with.
    EXPECT_EQ(dialog.GetNewSymbol()->GetDesignation(), "2");
    EXPECT_EQ(dialog.GetOldSymbol()->GetDesignation(), "B");
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().toImage().save(QString(TARVEX_BUILD_FOLDER) + "/force-designation-dialog.png"));
    dialog.hide();
}
} // namespace force_data_controls_test
