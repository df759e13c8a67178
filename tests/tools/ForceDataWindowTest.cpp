// The force data window over the built sample game: opened through the map
// view's show-data request, its four pages against the model, the minute
// reload, the viewer's edits and the unit's removal. Pictures of each page
// go to the build folder.
#include "ToolSampleWorld.h"

#include "anim/Win32ScenarioView.h"
#include "app/GameStateChecksum.h"
#include "estab/EstabForce.h"
#include "foundation/FPMapViewOptions.h"
#include "frontend/DeploymentCtrl.h"
#include "frontend/DialogItem.h"
#include "frontend/PercentageLevelCtrl.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/Map.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/Win32MapDrawFactory.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenSide.h"
#include "tools/DataToolBar.h"
#include "tools/EstabForceBox.h"
#include "tools/ForceDataPage.h"
#include "tools/ForceDataViewWindow.h"
#include "tools/ToolSelectedObject.h"
#include "tools/UnitEquipmentListCtrl.h"
#include "tools/Win32ToolView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace force_data_window_test
{
// Builds a fresh game, map view and tool view for each test, so a test may change the model
// freely. The open windows and the window makers are static, though, and would carry over from
// test to test if TearDown did not clear them.
class ForceDataWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache gets its content root, draw factory and map before the view is handed its
        // address.
        cache.SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        cache.SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
        cache.SetMap(world.document->GetMap(), false, MapOffscreenCache::GetGroundName(0));
        view.SetDocument(world.document.get(), &cache);
        view.SetAnimManager(&world.BuildAnimation());
        view.resize(640, 480);
        view.show();
        toolView = std::make_unique<Win32ToolView>(&view, world.document.get());
        // Without a registered maker the tool view's ShowData would have nothing to open a force
        // data window with.
        RegisterForceDataWindowMaker();
        // A failed assertion here skips the test's body, so the tests use company without checking
        // it again; TearDown still runs.
        company = world.FindUnit("D Company");
        ASSERT_NE(company, nullptr);
    }
    void TearDown() override
    {
        // The windows go first, while the units they show still exist. Closing one leaves its
        // deletion to a posted event, and no event loop runs between tests, so those events are
        // delivered by hand before the makers are emptied and the tool view is destroyed.
        CloseAllForceDataWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Win32ToolView::SetDataWindowMaker(ToolSelectionKind::kForce, {});
        Win32ToolView::SetDataWindowMaker(ToolSelectionKind::kForceOther, {});
        toolView.reset();
    }

    // Opens the window as the map view would: the unit is looked up as its animated object,
    // selected and passed to ShowData. The last open window is returned, which is the right one as
    // long as a test has one window open at a time. Null means that the unit has no animated
    // object or that no window opened.
    ForceDataWindow* OpenFor(ScenRealForce* unit)
    {
        GameAnimForceObject* shown = world.FindAnimUnit(unit);
        // An expectation, not an assertion, since a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_NE(shown, nullptr);
        if (shown == nullptr)
            return nullptr;
        toolView->ShowData(ToolSelectedForce(shown));
        QApplication::processEvents();
        return ForceDataWindow::GetOpenWindows().empty() ? nullptr : ForceDataWindow::GetOpenWindows().back();
    }

    static void Choose(ForceDataWindow& window, int page)
    {
        // Qt sends activated when a user chooses an entry, not when the index is set from code, so
        // the signal is emitted by hand after the index is in place.
        window.GetPageSelector()->setCurrentIndex(page);
        emit window.GetPageSelector()->activated(page);
        QApplication::processEvents();
    }

    // Reads an edit or a label by its id. For a missing item or another kind of control it returns
    // a text with the id in it, so a failed comparison names the control instead of crashing.
    static QString Text(const QWidget& page, std::int32_t id)
    {
        const QWidget* item = GetDialogItem(&page, id);
        if (const auto* edit = dynamic_cast<const QLineEdit*>(item))
            return edit->text();
        if (const auto* label = dynamic_cast<const QLabel*>(item))
            return label->text();
        return QStringLiteral("<no item %1>").arg(id);
    }

    // Null if the id is missing or belongs to another class of control. Several callers use the
    // result unchecked, so a wrong id there ends in a crash, not in a failed comparison.
    template <class Control>
    static Control* Item(const QWidget& page, std::int32_t id)
    {
        return dynamic_cast<Control*>(GetDialogItem(&page, id));
    }

    // The window as shown, alone and set on screens of the two sizes.
    static void Picture(ForceDataWindow& window, const std::string& name)
    {
        QApplication::processEvents();
        const QImage picture = window.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        const std::string stem = std::string(TARVEX_BUILD_FOLDER) + "/force-data-" + name;
        ASSERT_TRUE(picture.save(QString::fromStdString(stem + ".png")));
        for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
            // A window larger than the screen would get a negative offset below and lose its
            // edges. One 600 wide starts at (1024 - 600) / 2 = 212 on the smaller screen.
            EXPECT_LE(picture.width(), screen.width());
            EXPECT_LE(picture.height(), screen.height());
            QImage desktop(screen, QImage::Format_ARGB32_Premultiplied);
            desktop.fill(QColor(40, 46, 32));
            QPainter painter(&desktop);
            painter.drawImage((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2,
                              picture);
            // Ends the drawing before the image is read for saving.
            painter.end();
            ASSERT_TRUE(desktop.save(QString::fromStdString(stem + "-" + std::to_string(screen.width()) + "x" +
                                                            std::to_string(screen.height()) + ".png")));
        }
    }

    // Cuts to whole percent as the window's exchange does, so a third reads 33; rounding here
    // would make the comparisons fail for some values.
    static QString Percent(CPodFloat fraction) { return QString::number((fraction * 100).ToInt()); }

    // The order of these members matters: the view is constructed with the address of the options
    // and later given the cache and the document, so all of these are declared before it and
    // outlive it.
    ToolSampleWorld world{ScenarioDocument::Kind::Game};
    MapOffscreenCache cache;
    FPMapViewOptions options;
    Win32ScenarioView view{&options};
    std::unique_ptr<Win32ToolView> toolView;
    ScenRealForce* company = nullptr;
};

TEST_F(ForceDataWindowTest, TheShowDataRequestOpensOneWindowPerUnitAndActivatesItAgain)
{
    ForceDataWindow* window = OpenFor(company);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QString::fromStdString(company->GetName()) + " - Unit Data");
    EXPECT_EQ(window->GetForce(), company);
    EXPECT_FALSE(window->IsEditable());
    EXPECT_TRUE(window->isVisible());
    // Hidden but not closed, the window is still in the list, so the second request must show this
    // one again instead of making another.
    window->hide();
    EXPECT_EQ(OpenFor(company), window);
    EXPECT_EQ(ForceDataWindow::GetOpenWindows().size(), 1u);
    EXPECT_TRUE(window->isVisible());

    // Cancel and OK stand side by side, 20 pixels apart, where the hidden
    // navigation placeholder is.
    const DataToolBar& bar = *window->GetToolBar();
    ASSERT_EQ(bar.GetButtons().size(), 2u);
    const QWidget* placeholder = GetDialogItem(window, ForceDataWindow::kNavigationPlaceholderId);
    EXPECT_EQ(bar.GetButton(2)->pos(), placeholder->pos());
    EXPECT_EQ(bar.GetButton(1)->pos(), placeholder->pos() + QPoint(20, 0));
    EXPECT_EQ(bar.GetButton(1)->size(), QSize(20, 16));
}

TEST_F(ForceDataWindowTest, EachPageShowsTheUnitsValues)
{
    ForceDataWindow* window = OpenFor(company);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetPageCount(), 4);
    // Pages not yet chosen have no window: nothing was exchanged with them.
    for (int page = 1; page < 4; ++page)
        EXPECT_FALSE(window->GetPage(page)->HasWindow());
    const QString name = QString::fromStdString(company->GetName());
    const EstabForce* estab = company->GetEstab();
    ASSERT_NE(estab, nullptr);

    const QWidget& summary = *window->GetPage(0);
    // Expected texts are mostly read from the unit itself, so the sample's figures can change
    // without breaking the test.
    struct Field
    {
        std::int32_t id;
        QString expected;
    };
    const Field summaryFields[] = {
        {1578, name},
        {1619, QString::number(company->GetPersonnel())},
        {1695, Percent(company->GetPersonnelRatio())},
        {1590, "On Map"},
        {1670, Percent(company->GetStaffQuality())},
        {1624, QString::number(company->GetAFVArmour())},
    };
    for (const Field& field : summaryFields) {
        SCOPED_TRACE(field.id);
        EXPECT_EQ(Text(summary, field.id), field.expected);
    }
    EXPECT_EQ(Item<EstabForceBox>(summary, 1582)->text(), QString::fromLatin1(estab->GetName()));
    EXPECT_EQ(Item<DeploymentCtrl>(summary, 1575)->GetValue(), company->GetDeployment());
    EXPECT_FALSE(Item<DeploymentCtrl>(summary, 1575)->isEnabled());
    // The order must match the controls, whose ids run from 1794 for cohesion to 1801 for
    // stubbornness. Fatigue is shown reversed, as freshness: a fatigue of 0.2 gives a level of
    // 0.8.
    const CPodFloat ratings[] = {company->GetCohesion(),   CPodFloat(1) - company->GetFatigue(),
                                 company->GetMorale(),     company->GetExperience(),
                                 company->GetTraining(),   company->GetFitness(),
                                 company->GetAggression(), company->GetStubbornness()};
    for (std::int32_t index = 0; index < 8; ++index) {
        SCOPED_TRACE(1794 + index);
        auto* level = Item<PercentageLevelCtrl>(summary, 1794 + index);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetValue(), ratings[index]);
        EXPECT_NE(level->GetRatingScale(), nullptr);
    }
    EXPECT_TRUE(Item<QPushButton>(summary, 1844)->isEnabled());
    Picture(*window, "company-summary");

    // The page's window is made by this choice, so its items can be looked up only afterwards.
    Choose(*window, 1);
    const QWidget& strength = *window->GetPage(1);
    EXPECT_EQ(Text(strength, 6716), QString::number(company->GetPersonnel()));
    auto* equipment = Item<UnitEquipmentListCtrl>(strength, 1613);
    ASSERT_NE(equipment, nullptr);
    EXPECT_EQ(equipment->rowCount(), company->GetEquipment().GetSize());
    // Has to hold before the cell is read: in an empty table item returns null.
    ASSERT_GT(equipment->rowCount(), 0);
    EXPECT_EQ(equipment->item(0, 2)->text(), QString::number(company->GetEquipment()[0].GetCount()));
    EXPECT_EQ(equipment->columnCount(), 3);
    // The bridge field appears for units with an engineer value of 1 or more. A widget counts as
    // visible only if its parents are too, so this can be checked only while its page is the one
    // shown.
    EXPECT_EQ(GetDialogItem(&strength, 1677)->isVisible(), estab->GetEngineerValue() >= 1);
    Picture(*window, "company-strength");

    Choose(*window, 2);
    const QWidget& supply = *window->GetPage(2);
    EXPECT_EQ(Text(supply, 6710), Percent(company->GetAmmoStockLevel()));
    EXPECT_EQ(Text(supply, 6711), Percent(company->GetFuelStockLevel()));
    // A rifle company is no base: no depot row.
    EXPECT_FALSE(GetDialogItem(&supply, 6719)->isVisible());
    EXPECT_FALSE(GetDialogItem(&supply, 6722)->isVisible());
    Picture(*window, "company-supply");

    Choose(*window, 3);
    const QWidget& commander = *window->GetPage(3);
    // Either outcome is accepted, as the sample may or may not give the company a commander.
    if (company->GetCommander() == nullptr)
        EXPECT_EQ(Text(commander, 1583), "UNKNOWN");
    else
        EXPECT_EQ(Text(commander, 1583), QString::fromStdString(company->GetCommander()->GetName()));
    Picture(*window, "company-commander");

    // Every page stands on the page frame.
    const QWidget* frame = window->GetPageFrame();
    // All four pages have been chosen by now, so each has a window, and the three hidden ones keep
    // their place as well.
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(window->GetPage(page)->geometry(), QRect(frame->mapTo(window, QPoint(0, 0)), frame->size()));
}

TEST_F(ForceDataWindowTest, EachMinuteReloadsThePageShownAndAHiddenPageWhenItIsNextChosen)
{
    ForceDataWindow* window = OpenFor(company);
    ASSERT_NE(window, nullptr);
    // Page 1 is visited first so that it has a window filled with the old strength; otherwise it
    // would load the new one when first made and prove nothing about hidden pages.
    Choose(*window, 1);
    Choose(*window, 0);
    const std::int32_t before = company->GetPersonnel();
    // Changing the model does not touch the window. With 120 men before, page 0 still reads 120
    // after this line and 113 after the minute code, while page 1 reads 120 until it is chosen.
    company->SetPersonnel(before - 7);
    EXPECT_EQ(Text(*window->GetPage(0), 1619), QString::number(before));
    window->Update(ForceDataWindow::kMinuteCode, nullptr);
    EXPECT_EQ(Text(*window->GetPage(0), 1619), QString::number(before - 7));
    EXPECT_EQ(Text(*window->GetPage(1), 6716), QString::number(before)); // not shown: not yet
    Choose(*window, 1);
    EXPECT_EQ(Text(*window->GetPage(1), 6716), QString::number(before - 7));
}

TEST_F(ForceDataWindowTest, EditsInTheViewerChangeOnlyWhatItShows)
{
    // Taken before the window opens, so the comparison at the end covers opening, editing and
    // closing it.
    const std::int32_t checksum = ComputeGameStateChecksumAfresh(world.document->GetScenarioDatabase());
    const std::int32_t bridges = company->GetBridgeCount();
    const CPodFloat ammoLevel = company->GetAmmoStockLevel();
    // The window deletes itself after OK; the guarded pointer turns null then, where a plain one
    // would dangle.
    QPointer<ForceDataWindow> window = OpenFor(company);
    ASSERT_NE(window, nullptr);

    const QWidget& summary = *window->GetPage(0);
    // The button writes status 4 into the window's own record, which reads "Inactive", and
    // disables itself. The unit keeps status 0, on the map.
    QTest::mouseClick(Item<QPushButton>(summary, 1844), Qt::LeftButton);
    EXPECT_EQ(Text(summary, 1590), "Inactive");
    EXPECT_FALSE(Item<QPushButton>(summary, 1844)->isEnabled());
    EXPECT_EQ(window->GetRecord().status, 4);
    EXPECT_EQ(company->GetStatus(), 0);

    Choose(*window, 1);
    // A page's window is made once, so this pointer and the one to the ammunition field stay valid
    // while other pages are chosen. Setting the text from code also works if the field is hidden,
    // as it is for a unit of low engineer value.
    auto* bridgeCount = Item<QLineEdit>(*window->GetPage(1), 1677);
    bridgeCount->setText("7");
    Choose(*window, 2);
    auto* initialAmmo = Item<QLineEdit>(*window->GetPage(2), 6710);
    initialAmmo->setText("33");
    EXPECT_FALSE(initialAmmo->toolTip().isEmpty());

    // The next minute shows the unit again.
    window->Update(ForceDataWindow::kMinuteCode, nullptr);
    // Page 2 is on show and reloads at once; the other two have to be chosen before their edits
    // are seen to be gone.
    EXPECT_EQ(initialAmmo->text(), Percent(ammoLevel));
    Choose(*window, 0);
    EXPECT_EQ(Text(summary, 1590), "On Map");
    Choose(*window, 1);
    EXPECT_EQ(bridgeCount->text(), QString::number(bridges));

    // Edits again, then OK: the window closes and the game is as it was.
    bridgeCount->setText("9");
    Choose(*window, 0);
    QTest::mouseClick(Item<QPushButton>(summary, 1844), Qt::LeftButton);
    // Button 1 is OK. It is pressed with two edits pending, a bridge count of 9 and the changed
    // status, and neither may reach the unit.
    QTest::mouseClick(window->GetToolBar()->GetButton(1), Qt::LeftButton);
    // The window leaves the list at once, but the object lives until the deferred deletion is
    // delivered on the next line.
    EXPECT_TRUE(ForceDataWindow::GetOpenWindows().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(company->GetStatus(), 0);
    EXPECT_EQ(company->GetBridgeCount(), bridges);
    // Catches a change to any value the checksum covers, not just to the two compared above.
    EXPECT_EQ(ComputeGameStateChecksumAfresh(world.document->GetScenarioDatabase()), checksum);
}

TEST_F(ForceDataWindowTest, TheUnitsRemovalClosesTheWindowAfterTheNotificationHasRun)
{
    QPointer<ForceDataWindow> window = OpenFor(company);
    ASSERT_NE(window, nullptr);
    // The unit notifies its own listeners, the window among them, and passes itself as the one
    // removed.
    company->Notify(ForceDataWindow::kForceRemovedCode, company);
    // Out of the list and hidden at once, deleted only once the event loop
    // runs, outside the notification.
    EXPECT_TRUE(ForceDataWindow::GetOpenWindows().empty());
    // Fails if the window was deleted while the notification ran; it also guards the next line,
    // which would read through a null pointer.
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // A new request opens a new window.
    ASSERT_TRUE(ShowForceDataWindow(company, view.window()));
    EXPECT_EQ(ForceDataWindow::GetOpenWindows().size(), 1u);
}

TEST_F(ForceDataWindowTest, AnEnemyPictureIsShownAsAnEnemyUnit)
{
    // Takes the first unit that is not on side 0 and has an establishment, since the picture made
    // below is given that establishment too.
    ScenRealForce* enemy = nullptr;
    CPodDatabase& database = world.document->GetScenarioDatabase();
    for (const auto& [objectID, entry] : database.GetClassIndex(ScenRealForce::GetStaticClassID())) {
        auto* unit = dynamic_cast<ScenRealForce*>(database.GetObject(ScenRealForce::GetStaticClassID(), objectID));
        if (unit != nullptr && unit->GetSide() != world.Scenario().GetSide(0) && unit->GetEstab() != nullptr) {
            enemy = unit;
            break;
        }
    }
    ASSERT_NE(enemy, nullptr);
    auto* picture = new ScenIntelEnemyForce();
    database.AddObject(picture);
    picture->SetRealForce(enemy);
    picture->SetEstab(enemy->GetEstab());
    picture->SetIdentified(true);
    // Asked for directly, because OpenFor takes a real unit and this is a side's picture of one.
    ASSERT_TRUE(ShowForceDataWindow(picture, view.window()));
    ForceDataWindow* window = ForceDataWindow::GetOpenWindows().back();
    EXPECT_EQ(window->windowTitle(), QString::fromStdString(enemy->GetName()) + " - Enemy Unit");
    // Although the picture is linked to the real unit, and the title carries that unit's name,
    // these two figures stay at zero instead of being taken from it.
    EXPECT_EQ(window->GetRecord().bridgeCount, 0);
    EXPECT_EQ(window->GetRecord().staffCapacity, CPodFloat());
    Picture(*window, "enemy-summary");
    // Starts at 1, as page 0 is shown on opening and has its picture already.
    for (int page = 1; page < 4; ++page) {
        Choose(*window, page);
        Picture(*window, std::string("enemy-") + window->GetPage(page)->GetName());
    }
}
} // namespace force_data_window_test
