/*
 * Checks how a list of unit rows becomes a tree, and how that tree keeps step with the map's
 * selection. The listing tests hand hand-made rows and a filter straight to the view and compare
 * the result as text, so they need no game. The game tests open the sample scenario, show the
 * dialog, then change the selection or an option and read the tree, the count field and the
 * rebuild counter. Selection changes reach the tab only once the notice is sent and the event
 * queue has run, so checks come after that. Units are told apart by their link, as names may
 * repeat.
 */
#include "GameWindowTestSupport.h"

#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "app/GameEventThread.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPUIOptions.h"
#include "scenario/ScenSide.h"
#include "shell/FGForceTreeTab.h"
#include "shell/FGForceTreeView.h"
#include "shell/FGIconRadioButton.h"
#include "shell/FGOrbatDialog.h"
#include "shell/FGToolBarRow.h"
#include "tools/ToolSelectedObject.h"

#include <QLabel>

#include <mutex>

// The order-of-battle tree: which units it lists and where, the colours of
// their names, that it rebuilds only when its listing changed, and the tab
// in a game of the sample.
namespace force_tree_tab
{
using Row = FGForceTreeView::Row;
using Filter = FGForceTreeView::Filter;

// The first number is the same for each unit made here, so two links differ by id alone.
GameAnimForceData::Link Unit(std::int32_t id)
{
    return GameAnimForceData::Link{7, id};
}

// Superior 0 means none: the row keeps the superior it was made with and stands at the top. That
// is why the ids used in these tests start at 1. Status is 0 on the map, 1 destroyed, 2 still to
// come.
Row Listed(std::int32_t id, std::int32_t superior, const char* name, std::int32_t status = 0, bool order = false)
{
    Row row;
    row.unit = Unit(id);
    if (superior != 0)
        row.superior = Unit(superior);
    row.name = name;
    row.status = status;
    row.hasOrder = order;
    return row;
}

// Works depth first: an item without children gives its bare name, any other its name and its
// children in brackets. HQ over A and B, with C under B, gives "HQ(A,B(C))". Names holding commas
// or brackets would make the text ambiguous.
std::string Shape(const QTreeWidgetItem* item)
{
    std::string text = item->text(0).toStdString();
    if (item->childCount() == 0)
        return text;
    text += "(";
    for (int i = 0; i < item->childCount(); ++i)
        text += (i != 0 ? "," : "") + Shape(item->child(i));
    return text + ")";
}

// The tree as text: top items in order, children in brackets.
std::string Shape(const FGForceTreeView& tree)
{
    std::string text;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        text += (i != 0 ? "," : "") + Shape(tree.topLevelItem(i));
    return text;
}

// The mode comes first, then the three buttons: units on the map, units to come, destroyed units.
// They default to on, so a test names only what it switches off.
Filter Mode(std::int32_t mode, bool onMap = true, bool reinforcement = true, bool dead = true)
{
    return Filter{mode, onMap, reinforcement, dead};
}

// A brigade: its HQ on the map, a battalion still to come with two
// companies already on the map, one destroyed company, and a company with
// an order under a battalion on the map.
std::vector<Row> Brigade()
{
    // The ids are the links between rows: 2 and 5 stand under 1, 3 and 4 under 2, and 6 to 8 under
    // 5. The shapes expected below depend on this row order, since units of one level appear in
    // the order they are given.
    return {Listed(1, 0, "Bde HQ"),        Listed(2, 1, "Recce Bn", 2), Listed(3, 2, "X Coy"),
            Listed(4, 2, "Y Coy"),         Listed(5, 1, "1st Bn"),      Listed(6, 5, "A Coy"),
            Listed(7, 5, "B Coy", 0, true), Listed(8, 5, "C Coy", 1)};
}

// A listed unit whose superior is filtered out is not lost but moves to the top. With
// reinforcements off, unit 2 goes, so 3 and 4 come after the HQ as top items: 8 rows less one
// leaves 7. In modes 1 and 3 the buttons count for nothing and status 0 alone is listed, which
// drops units 2 and 8 and leaves 6.
TEST(ForceTreeListingTest, TheFilterAndTheModeDecideWhichUnitsAreListedAndUnderWhom)
{
    struct Case
    {
        const char* what;
        Filter filter;
        const char* shape;
        std::size_t count;
    } const cases[] = {
        {"organic, every button", Mode(0), "Bde HQ(Recce Bn(X Coy,Y Coy),1st Bn(A Coy,B Coy,C Coy))", 8},
        {"organic, no reinforcements: theirs on the map go to the top", Mode(0, true, false, true),
         "Bde HQ(1st Bn(A Coy,B Coy,C Coy)),X Coy,Y Coy", 7},
        {"organic, the dead only", Mode(0, false, false, true), "C Coy", 1},
        {"organic, nothing", Mode(0, false, false, false), "", 0},
        {"player structure: the map's units only, an order at the top", Mode(1, false, false, false),
         "Bde HQ(1st Bn(A Coy)),X Coy,Y Coy,B Coy", 6},
        {"current operation: the same whatever the buttons", Mode(3, true, true, true),
         "Bde HQ(1st Bn(A Coy)),X Coy,Y Coy,B Coy", 6},
    };
    // A new view for each case, so no listing or closed item carries over from the case before.
    for (const Case& c : cases) {
        FGForceTreeView tree(nullptr);
        tree.Populate(Brigade(), c.filter);
        // Shape shows the placing, the entry count shows that the view's own list agrees with the
        // items made.
        EXPECT_EQ(Shape(tree), c.shape) << c.what;
        EXPECT_EQ(tree.GetEntries().size(), c.count) << c.what;
    }
}

// Here the HQ has an order and so has B. B leaves its superior for the top, while A stays under
// the HQ: a unit's order moves that unit, not its subordinates.
TEST(ForceTreeListingTest, TheFirstUnitListedIsAtTheTopEvenWithAnOrder)
{
    FGForceTreeView tree(nullptr);
    tree.Populate({Listed(1, 0, "HQ", 0, true), Listed(2, 1, "A"), Listed(3, 1, "B", 0, true)}, Mode(1));
    EXPECT_EQ(Shape(tree), "HQ(A),B");
}

// The mixed cases fix which rule wins. Destroyed and still to come go before static and order, and
// static goes before order: status 2 with an order keeps the reinforcement colour, and status 0
// that is both static and ordered gets the static one.
TEST(ForceTreeListingTest, NamesAreColouredByStateStaticOrOrder)
{
    struct Case
    {
        std::int32_t status;
        bool isStatic;
        bool order;
        std::uint32_t colour;
    } const cases[] = {
        {0, false, false, FGForceTreeView::kOnMapColour},      {0, false, true, FGForceTreeView::kOrderColour},
        {0, true, true, FGForceTreeView::kStaticColour},       {2, false, true, FGForceTreeView::kReinforcementColour},
        {1, true, false, FGForceTreeView::kDestroyedColour},
    };
    for (const Case& c : cases) {
        Row row = Listed(1, 0, "A", c.status, c.order);
        row.isStatic = c.isStatic;
        EXPECT_EQ(FGForceTreeView::TextColour(row), c.colour) << c.status << c.isStatic << c.order;
    }
    FGForceTreeView tree(nullptr);
    tree.Populate({Listed(1, 0, "A", 1)}, Mode(0));
    // The number is written out instead of using the constant, so this checks both that Populate
    // puts the colour on the item and what the destroyed colour is.
    EXPECT_EQ(tree.topLevelItem(0)->foreground(0).color(), QColor(180, 80, 80));
}

// A lookup by name would find unit 2 for both. The test goes from link to item and from item back
// to entry, so that both directions have to tell the two apart.
TEST(ForceTreeListingTest, UnitsOfOneNameAreTwoEntriesEachFoundByWhatItIs)
{
    FGForceTreeView tree(nullptr);
    tree.Populate({Listed(1, 0, "HQ"), Listed(2, 1, "1st Company"), Listed(3, 1, "1st Company")}, Mode(1));
    QTreeWidgetItem* second = tree.FindItem(Unit(3));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, tree.topLevelItem(0)->child(1));
    ASSERT_NE(tree.FindEntry(second), nullptr);
    EXPECT_EQ(tree.FindEntry(second)->unit, Unit(3));
    EXPECT_EQ(tree.FindEntry(tree.topLevelItem(0)->child(0))->unit, Unit(2));
    EXPECT_TRUE(tree.SelectUnit(Unit(3)));
    EXPECT_EQ(tree.GetCurrentUnit(), Unit(3));
    EXPECT_FALSE(tree.SelectUnit(Unit(9))) << "a unit that is not listed";
    // A null link is a request to select nothing. It succeeds and clears the current unit, unlike
    // a link that is not listed, which returns false.
    EXPECT_TRUE(tree.SelectUnit({}));
    EXPECT_TRUE(tree.GetCurrentUnit().IsNull());
}

// Populate returns whether it built the tree anew, and the counter moves only then. Callers can
// therefore hand it the same rows again without disturbing the items.
TEST(ForceTreeListingTest, TheSameListingLeavesTheTreeAndANewOneKeepsWhatWasClosed)
{
    FGForceTreeView tree(nullptr);
    const std::vector<Row> rows = Brigade();
    EXPECT_TRUE(tree.Populate(rows, Mode(0)));
    EXPECT_FALSE(tree.Populate(rows, Mode(0))) << "nothing changed: nothing is made anew";
    EXPECT_EQ(tree.GetPopulateCount(), 1);
    tree.FindItem(Unit(2))->setExpanded(false);
    // The dead go: the listing changed, the closed battalion stays closed
    // and the open one open.
    EXPECT_TRUE(tree.Populate(rows, Mode(0, true, true, false)));
    EXPECT_EQ(tree.GetPopulateCount(), 2);
    // Items are looked up again by link after a rebuild; a pointer taken before it must not be
    // used.
    EXPECT_FALSE(tree.FindItem(Unit(2))->isExpanded());
    EXPECT_TRUE(tree.FindItem(Unit(5))->isExpanded());
    EXPECT_EQ(tree.FindItem(Unit(8)), nullptr);
    // An empty listing empties the tree.
    tree.Populate({}, Mode(0));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_TRUE(tree.GetEntries().empty());
}

// The map's objects of one side's units (own units, or the pictures of the
// enemy's), by name.
class UnitObjects final : public GameAnimObjectVisitor
{
public:
    // Keeps only unit objects that have a force, so callers may use GetForce without a check. No
    // side is tested: own and enemy units both come out, which the search for an enemy below
    // needs. The result is false for each object, and the visit still goes on to gather more than
    // one.
    bool Visit(GameAnimObject& object) override
    {
        if (auto* unit = dynamic_cast<GameAnimForceObject*>(&object); unit != nullptr && unit->GetForce() != nullptr)
            units.push_back(unit);
        return false;
    }
    // Borrowed pointers: the objects belong to the map and are not deleted here.
    std::vector<GameAnimForceObject*> units;
};

std::vector<GameAnimForceObject*> MapUnits()
{
    UnitObjects visitor;
    GetGameAnimManager().Visit(visitor, false);
    return visitor.units;
}

// Shared steps for the tests that run in a game window. A test opens a scenario first, then calls
// Open, and calls Settle after each change of selection.
class OrderOfBattleInGameTest : public game_window_test::ShellTest
{
protected:
    // Shows the dialog by its tool bar button, as a player would. The button's index is one less
    // than the dialog's type. Failures use EXPECT and a null result, because ASSERT needs a
    // function returning void; the caller asserts on the result.
    FGOrbatDialog* Open()
    {
        auto* dialog = dynamic_cast<FGOrbatDialog*>(m_window->GetDialog(FGOrbatDialog::kDialogType));
        QPushButton* button = m_window->GetToolBars()->GetDialogButton(FGOrbatDialog::kDialogType - 1);
        EXPECT_TRUE(dialog != nullptr && button != nullptr && button->isEnabled());
        if (dialog == nullptr || button == nullptr)
            return nullptr;
        // Clicked only while hidden, so a call with the dialog already showing leaves it as it is.
        if (!dialog->IsShowing())
            button->click();
        QApplication::processEvents();
        return dialog;
    }
    // Gives the first unit of that name, or null. Where two units share a name it cannot reach the
    // second, so pointers have to be taken before such a renaming.
    GameAnimForceObject* Named(const std::string& name)
    {
        for (GameAnimForceObject* unit : MapUnits())
            if (unit->GetForce()->GetName() == name)
                return unit;
        return nullptr;
    }
    // The order matters: the notice goes out first, then the events it may have queued are run.
    // Until this is called, the tab has not yet answered a change of selection.
    static void Settle()
    {
        GetToolSelections().NotifyIfChanged();
        QApplication::processEvents();
    }
};

// The sample's human side in the player's structure: every unit on the map
// under its superior; the tank company still to come is not listed.
constexpr const char* kSampleTree =
    "4th Brigade HQ(1st Battalion HQ(A Company,B Company,C Company,1st Support Company),"
    "2nd Battalion HQ(D Company,E Company,F Company,2nd Support Company),"
    "3rd Battalion HQ(G Company,H Company,I Company,3rd Support Company),"
    "Armoured HQ(1st Tank Company,2nd Tank Company),1st Field Battery,2nd Field Battery,3rd Field Battery,"
    "Brigade Supply Base)";

TEST_F(OrderOfBattleInGameTest, TheTreeListsTheSideAndFollowsTheMapBothWays)
{
    OpenFirstScenario();
    FGOrbatDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGForceTreeTab* tab = dialog->GetTab();
    ASSERT_NE(tab, nullptr);
    FGForceTreeView* tree = tab->GetTree();
    EXPECT_EQ(Shape(*tree), kSampleTree);
    // One brigade HQ, three battalions of five, three armoured units, three batteries and the
    // supply base: 1 + 15 + 3 + 3 + 1 = 23.
    EXPECT_EQ(tab->GetCountField()->text(), "23");
    EXPECT_EQ(tab->GetSide(), m_document->GetSide());
    // Mode 1: the filter buttons are neither shown nor usable.
    EXPECT_TRUE(tab->GetFilterButton(FGForceTreeTab::kDeadButtonId)->isHidden());
    EXPECT_FALSE(tab->GetFilterButton(FGForceTreeTab::kDeadButtonId)->isEnabled());
    EXPECT_TRUE(dialog->grab().save(QStringLiteral("%1/order-of-battle.png").arg(TARVEX_BUILD_FOLDER)));

    // Selected on the map: its item is marked.
    GameAnimForceObject* c = Named("C Company");
    ASSERT_NE(c, nullptr);
    GetToolSelections().Select(ToolSelectedForce(c, ToolSelectionKind::kForce));
    Settle();
    QTreeWidgetItem* cItem = tree->FindItem(c->GetUnitLink());
    ASSERT_NE(cItem, nullptr);
    EXPECT_TRUE(cItem->isSelected());
    EXPECT_EQ(tree->currentItem(), cItem);

    // A click on an item selects its unit alone.
    const auto click = [tree](QTreeWidgetItem* item, Qt::KeyboardModifiers keys) {
        // The item's rectangle is in viewport coordinates, so the item is scrolled into view
        // first; otherwise the click could land outside the visible part.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys, tree->visualItemRect(item).center());
    };
    QTreeWidgetItem* e = tree->FindItem(Named("E Company")->GetUnitLink());
    click(e, Qt::NoModifier);
    Settle();
    EXPECT_EQ(game_window_test::SelectedNames(), (std::vector<std::string>{"E Company"}));
    // With Ctrl the selection grows in place: its notice rebuilds nothing.
    const int rebuilds = tab->GetRebuildCount();
    // The counter was read after the first click had settled, so only a rebuild caused by this
    // second click could change it.
    click(tree->FindItem(Named("F Company")->GetUnitLink()), Qt::ControlModifier);
    Settle();
    EXPECT_EQ(game_window_test::SelectedNames(), (std::vector<std::string>{"E Company", "F Company"}));
    EXPECT_EQ(tab->GetRebuildCount(), rebuilds);
    EXPECT_FALSE(tab->IsSelectingFromTree()) << "the notice took the flag";

    // A double click brings the unit into view, opens its data and selects
    // it alone; the tree is rebuilt once.
    GameAnimForceObject* battery = Named("1st Field Battery");
    ASSERT_NE(battery, nullptr);
    const FPPoint<std::int32_t> at = battery->GetDisplayLocation();
    // Each axis goes to the end far from the battery: one at (5000, 1000) sends the view to (200,
    // 7800). That puts at least 3800 between them on both axes.
    m_view->ZoomToCentreOn(1, FPPoint<std::int32_t>(at.x > 4000 ? 200 : 7800, at.y > 4000 ? 200 : 7800));
    // Without this, the later check that the battery is in view could pass though the double click
    // moved nothing.
    ASSERT_FALSE(m_view->rect().contains(m_view->MapToClient(at))) << "the battery should start out of view";
    QTreeWidgetItem* batteryItem = tree->FindItem(battery->GetUnitLink());
    tree->scrollToItem(batteryItem);
    const int before = tab->GetRebuildCount();
    // A double click: a press and release, then the second press.
    const QPoint centre = tree->visualItemRect(batteryItem).center();
    // No Settle between the two calls: their changes are answered by one notice, which is why the
    // counter rises by exactly 1.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    Settle();
    EXPECT_TRUE(m_view->rect().contains(m_view->MapToClient(at)));
    EXPECT_EQ(game_window_test::SelectedNames(), (std::vector<std::string>{"1st Field Battery"}));
    EXPECT_EQ(tab->GetRebuildCount(), before + 1);
    FGFloatingDialog* data = m_window->GetDialog(12);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->IsShowing());

    // A unit of the other side switches the tree to that side.
    GameAnimForceObject* enemy = nullptr;
    // Any match will do, so the loop runs on and keeps the last one. Status 0 leaves out destroyed
    // units and those to come, and IsRealUnit must be false, so that an enemy's picture is taken
    // and not a real unit.
    for (GameAnimForceObject* unit : MapUnits())
        if (unit->GetData().GetSide() != m_document->GetSide() && unit->GetData().GetStatus() == 0 &&
            !unit->GetData().IsRealUnit())
            enemy = unit;
    ASSERT_NE(enemy, nullptr) << "the sample's player knows two enemy companies";
    // The battery is still selected from the step before; it is cleared so that the enemy is the
    // only unit the tab can take its side from.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().Select(ToolSelectedForce(enemy, ToolSelectionKind::kForceOther));
    Settle();
    EXPECT_NE(tab->GetSide(), m_document->GetSide());
    EXPECT_EQ(tab->GetSide(), enemy->GetData().GetSide());
    // Nothing selected: back to the player's side.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    Settle();
    EXPECT_EQ(tab->GetSide(), m_document->GetSide());
    EXPECT_EQ(Shape(*tree), kSampleTree);
}

TEST_F(OrderOfBattleInGameTest, TheOrganicStructureFiltersByStateAndKeepsWhatWasClosed)
{
    OpenFirstScenario();
    FGOrbatDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGForceTreeTab* tab = dialog->GetTab();
    // The option is set before the tab is told. Update is given the code and a null pointer, not
    // the new mode, so the reverse order would have the tab work with the old one.
    m_view->GetOptions()->SetCommandLevel(0);
    tab->Update(FGForceTreeTab::kModeChangedCode, nullptr);
    FGIconRadioButton* reinforcements = tab->GetFilterButton(FGForceTreeTab::kReinforcementButtonId);
    ASSERT_FALSE(reinforcements->isHidden());
    ASSERT_TRUE(reinforcements->isEnabled());
    FGForceTreeView* tree = tab->GetTree();
    // The map's objects include units still to come, so this one is found although mode 1 does not
    // list it.
    GameAnimForceObject* coming = Named("3rd Tank Company");
    ASSERT_NE(coming, nullptr);
    QTreeWidgetItem* comingItem = tree->FindItem(coming->GetUnitLink());
    ASSERT_NE(comingItem, nullptr) << "the organic structure lists the reinforcement";
    EXPECT_EQ(comingItem->foreground(0).color(), QColor(180, 180, 134));
    // The 23 of the player's structure and the one tank company still to come.
    EXPECT_EQ(tab->GetCountField()->text(), "24");
    EXPECT_TRUE(dialog->grab().save(QStringLiteral("%1/order-of-battle-organic.png").arg(TARVEX_BUILD_FOLDER)));
    QTreeWidgetItem* battalion = tree->FindItem(Named("1st Battalion HQ")->GetUnitLink());
    battalion->setExpanded(false);
    // Switches the reinforcements off. Item pointers taken before this click are not used after
    // it; the items are found again by link.
    QTest::mouseClick(reinforcements, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(tree->FindItem(coming->GetUnitLink()), nullptr);
    EXPECT_EQ(tab->GetCountField()->text(), "23");
    // One battalion was closed and one left open, so a rebuild that opened or closed them all
    // alike would fail one of these two checks.
    EXPECT_FALSE(tree->FindItem(Named("1st Battalion HQ")->GetUnitLink())->isExpanded());
    EXPECT_TRUE(tree->FindItem(Named("2nd Battalion HQ")->GetUnitLink())->isExpanded());
    // Back to the player's structure: the buttons go, only the map's units stay.
    m_view->GetOptions()->SetCommandLevel(1);
    tab->Update(FGForceTreeTab::kModeChangedCode, nullptr);
    EXPECT_TRUE(reinforcements->isHidden());
    // A click on the hidden button must leave the count alone. Mode 1 takes only units on the map,
    // so 23 holds whichever way the filter stands.
    QTest::mouseClick(reinforcements, Qt::LeftButton);
    EXPECT_EQ(tab->GetCountField()->text(), "23");
}

TEST_F(OrderOfBattleInGameTest, AUnitWithAnOrderIsAtTheTopButInTheOrganicStructure)
{
    OpenFirstScenarioOnTheSamplePlan();
    FGOrbatDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGForceTreeTab* tab = dialog->GetTab();
    // Tells the tab that the plan changed before the tree is read, so that B Company's order
    // counts in the listing.
    tab->Update(FGForceTreeTab::kPlanChangedCode, nullptr);
    FGForceTreeView* tree = tab->GetTree();
    QTreeWidgetItem* b = tree->FindItem(Named("B Company")->GetUnitLink());
    ASSERT_NE(b, nullptr);
    // No parent means a top item. On failure the whole tree is printed to show where the unit
    // ended up.
    EXPECT_EQ(b->parent(), nullptr) << Shape(*tree);
    EXPECT_EQ(b->foreground(0).color(), QColor(223, 161, 225));
    m_view->GetOptions()->SetCommandLevel(0);
    tab->Update(FGForceTreeTab::kModeChangedCode, nullptr);
    // The mode change builds the listing anew, so the item is looked up again. In the organic
    // structure the order no longer moves the unit, and it is back under its battalion.
    b = tree->FindItem(Named("B Company")->GetUnitLink());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->parent(), nullptr);
    EXPECT_EQ(b->parent()->text(0), "1st Battalion HQ");
}

TEST_F(OrderOfBattleInGameTest, TwoUnitsOfOneNameEachSelectAndOpenTheirOwn)
{
    OpenFirstScenario();
    // Both are taken before the renaming, since Named would afterwards give the same unit for "A
    // Company" each time.
    GameAnimForceObject* a = Named("A Company");
    GameAnimForceObject* b = Named("B Company");
    ASSERT_TRUE(a != nullptr && b != nullptr);
    {
        // The name belongs to game state shared with the event thread, so it is changed under the
        // state lock. The braces release the lock before the dialog opens and builds its tree,
        // which then has the new name from the start.
        std::lock_guard<std::mutex> lock(m_document->GetEventThread()->GetStateLock());
        dynamic_cast<ScenRealForce*>(b->GetForce())->SetName("A Company");
    }
    FGOrbatDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGForceTreeView* tree = dialog->GetTab()->GetTree();
    QTreeWidgetItem* second = tree->FindItem(b->GetUnitLink());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(0), "A Company");
    tree->scrollToItem(second);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(second).center());
    Settle();
    ASSERT_EQ(GetToolSelections().GetSelectedForces().size(), 1U);
    // Compares the objects, not the names: both units are now called "A Company", so a name would
    // not show which of them was selected.
    EXPECT_EQ(dynamic_cast<const ToolSelectedForce&>(*GetToolSelections().GetSelectedForces().front()).GetAnimForce(),
              b);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(second).center());
    Settle();
    ASSERT_EQ(GetToolSelections().GetSelectedForces().size(), 1U);
    EXPECT_EQ(dynamic_cast<const ToolSelectedForce&>(*GetToolSelections().GetSelectedForces().front()).GetAnimForce(),
              b);
    // The mark is still on the second item; finding the unit again by name would have moved it to
    // the first.
    EXPECT_EQ(tree->currentItem(), second);
}

TEST_F(OrderOfBattleInGameTest, APlaceOffEveryScreenIsNotUsed)
{
    // Stored before the scenario opens, so that it is already there when the dialog looks for its
    // place.
    PutUIOptionPoint(kUIOptionsSection, FGOrbatDialog::kPositionKey, 900000, -900000);
    OpenFirstScenario();
    FGOrbatDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The dialog's position is in screen coordinates and the window's rect in its own, so the
    // position is converted before the two are compared.
    const QRect inWindow(m_window->mapFromGlobal(dialog->pos()), dialog->size());
    EXPECT_TRUE(m_window->rect().contains(inWindow));
    // Hidden, its tab goes; shown again, it stands where it was.
    const QPoint place = dialog->pos();
    // Closing the dialog also drops its tab, so a tab or tree pointer must not be kept across it;
    // GetTab is asked again after the next Open.
    dialog->OnOK(nullptr);
    EXPECT_EQ(dialog->GetTab(), nullptr);
    Open();
    EXPECT_EQ(dialog->pos(), place);
    EXPECT_NE(dialog->GetTab(), nullptr);
}

TEST_F(OrderOfBattleInGameTest, AUnitWithoutAMapObjectIsLeftOutAndItsSubordinatesStay)
{
    OpenFirstScenario();
    FGOrbatDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGForceTreeTab* tab = dialog->GetTab();
    GameAnimForceObject* battalion = Named("1st Battalion HQ");
    ASSERT_NE(battalion, nullptr);
    battalion->DetachFromUnit();
    // Rebuild is called directly, as no selection or option has changed that would bring the tab
    // to do it.
    tab->Rebuild();
    const std::string shape = Shape(*tab->GetTree());
    EXPECT_EQ(shape.find("1st Battalion HQ"), std::string::npos);
    // The leading comma is part of the check: a first child would follow a bracket instead. The
    // four companies thus stand side by side after another item, in their old order.
    EXPECT_NE(shape.find(",A Company,B Company,C Company,1st Support Company"), std::string::npos) << shape;
    // Only the battalion HQ is missing: 23 - 1 = 22.
    EXPECT_EQ(tab->GetCountField()->text(), "22");
}

// The tab is made with null pointers and no game behind it. Both the first build and a later
// Update have to cope with that, giving an empty tree, a count of "0" rather than a blank field,
// and no side.
TEST(ForceTreeTabTest, WithoutAUnitOrAHeadOnTheMapTheTreeIsEmptyAndCountsNothing)
{
    QWidget holder;
    FGForceTreeTab* tab = FGForceTreeTab::CreateInDialog(4, 4, nullptr, &holder, nullptr);
    EXPECT_EQ(tab->GetTree()->topLevelItemCount(), 0);
    EXPECT_EQ(tab->GetCountField()->text(), "0");
    EXPECT_EQ(tab->GetSide(), nullptr);
    tab->Update(FGForceTreeTab::kOrbatKeyCode, nullptr);
    EXPECT_EQ(tab->GetCountField()->text(), "0");
}
} // namespace force_tree_tab
