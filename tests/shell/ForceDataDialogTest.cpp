/*
 * Plays the sample scenario in a real game window and compares the force data dialog with the
 * records and the model behind it. Figures travel from the units on the event thread into the
 * records of the animation objects, and from there into the dialog's pane; the tests read the pane
 * by control number and the model under the state lock. The usual order is PlayTo, then Select,
 * then OpenMain, because the objects exist only once a game is open and the dialog takes up the
 * current selection when it is shown. The last tests need no game and check placing, attaching and
 * text formats alone.
 */
#include "GameWindowTestSupport.h"

#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "app/GameEventThread.h"
#include "estab/EstabAmmo.h"
#include "estab/EstabEquipment.h"
#include "events/ScenEvent.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tools/ToolState.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPNotificationQueue.h"
#include "foundation/FPUIOptions.h"
#include "foundation/ThreadResource.h"
#include "platform/FPSettingsStore.h"
#include "shell/FGDataDialog.h"
#include "shell/FGEstabSummaryPane.h"
#include "shell/FGForceActionListControl.h"
#include "shell/FGForceEquipmentListControl.h"
#include "shell/FGForceIconControl.h"
#include "shell/FGForceSummaryDlgPane.h"
#include "shell/FGForceViewDialog.h"
#include "shell/FGToolBarRow.h"
#include "shell/KXPercentageBarControl.h"
#include "tools/ToolSelectedObject.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

// The force data dialog in a game of the sample: what it shows of one unit,
// of several and of an enemy picture, how it follows the selection, and the
// places and units its copies keep.
namespace force_data
{
using game_window_test::SelectedNames;

// ShellTest supplies the window, the map view and the document. The helpers here advance the game,
// select units as the map does and read the dialog's controls back as text, so that the tests
// compare what a player would see.
class ForceDataDialogTest : public game_window_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        MarkStoredPlace();
    }

    // A place no dialog stands at: a write replaces it.
    static constexpr QPoint kMark{-31001, -31002};
    // As long as this place is still stored, no dialog has written its own, which is how a test
    // tells that a hide wrote nothing.
    static void MarkStoredPlace() { PutUIOptionPoint(kUIOptionsSection, FGForceViewDialog::kPositionKey, kMark.x(), kMark.y()); }
    static QPoint StoredPlace()
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        GetProfilePoint(kUIOptionsSection, FGForceViewDialog::kPositionKey, x, y);
        return QPoint(x, y);
    }

    // The game the minutes on from its start, paused, and the window told
    // of every change as its loop tells it.
    void PlayTo(std::uint32_t minutes)
    {
        OpenFirstScenarioOnTheSamplePlan();
        // At least one minute is played even for 0, so the target always lies ahead of the clock.
        // The start minute is read after the scenario is open, since the target counts from there.
        const std::uint32_t target = Minutes() + std::max<std::uint32_t>(minutes, 1);
        ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(target), std::chrono::seconds(120)));
        // The updates left by the run are delivered first and Qt's events handled after them, so
        // that work which the updates post to the window is done before a test looks at it.
        DeliverPendingUpdates();
        QApplication::processEvents();
    }

    std::uint32_t Minutes() const { return m_document->GetEventThread()->GetRunState().gameMinutes; }

    // Null when no unit or more than one has the name, so a test cannot go on with the wrong one.
    // The unit belongs to the running model: callers hold the state lock, here and for as long as
    // they use the pointer.
    ScenRealForce* Unit(const std::string& name)
    {
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*m_document, name);
        return units.size() == 1 ? units.front() : nullptr;
    }

    GameAnimForceObject* Object(const std::string& name)
    {
        // Takes the state lock itself, so it is called from outside any block that already holds
        // it. The result is null for a unit that is not found, is not unique or has no object on
        // the map.
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenRealForce* unit = Unit(name);
        return unit != nullptr ? dynamic_cast<GameAnimForceObject*>(unit->GetAnimForce()) : nullptr;
    }

    // Selects the units as the map does, and lets the window hand them over.
    void Select(const std::vector<GameAnimForceObject*>& objects)
    {
        // Everything is cleared first, so the selection ends up as exactly the objects given.
        GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
        for (GameAnimForceObject* object : objects)
            GetToolSelections().Select(ToolSelectedForce(object, ToolSelectionKind::kForce));
        // One notification after the last Select lets the dialog see the finished selection; three
        // companies arrive as three and not as one, then two, then three.
        GetToolSelections().NotifyIfChanged();
        QApplication::processEvents();
    }
    void Select(const std::string& name)
    {
        GameAnimForceObject* object = Object(name);
        // The object must exist before it goes into the selection, and a failure names the unit
        // that was looked for.
        ASSERT_NE(object, nullptr) << name;
        Select(std::vector<GameAnimForceObject*>{object});
    }

    // Null if the window has no dialog of type 12 or if that dialog is of another class.
    FGForceViewDialog* Main() const { return dynamic_cast<FGForceViewDialog*>(m_window->GetDialog(12)); }

    // The main dialog up, as the dialog bar's "1FD" button shows it.
    FGForceViewDialog* OpenMain()
    {
        FGForceViewDialog* dialog = Main();
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr)
            return nullptr;
        // The button is pressed only while the content is down, so a test may call this whether or
        // not the dialog is already up and gets the same dialog either way.
        if (!dialog->IsContentShown()) {
            QPushButton* button = m_window->GetToolBars()->GetDialogButton(11);
            EXPECT_TRUE(button != nullptr && button->isEnabled());
            if (button != nullptr)
                button->click();
            QApplication::processEvents();
        }
        EXPECT_TRUE(dialog->IsContentShown());
        EXPECT_TRUE(dialog->isVisible());
        return dialog;
    }

    // A missing pane or control comes back as a marker text instead of a crash, so the failed
    // comparison itself says what was missing. Labels are looked for before edit fields of the
    // same number.
    static QString Text(const FGForceViewDialog& dialog, int id)
    {
        const FGForceSummaryDlgPane* pane = dialog.GetPane();
        if (pane == nullptr)
            return QStringLiteral("<no pane>");
        if (const auto* label = pane->findChild<QLabel*>(QStringLiteral("control%1").arg(id)))
            return label->text();
        if (const auto* edit = pane->findChild<QPlainTextEdit*>(QStringLiteral("control%1").arg(id)))
            return edit->toPlainText();
        return QStringLiteral("<no control %1>").arg(id);
    }
    static int Bar(const FGForceViewDialog& dialog, int id)
    {
        // Unlike Text this goes straight to the pane, so the dialog's content must be up. A
        // missing bar reads -1, which no percentage can equal.
        const auto* bar = dialog.GetPane()->findChild<KXPercentageBarControl*>(QStringLiteral("control%1").arg(id));
        return bar != nullptr ? bar->GetPercentage() : -1;
    }
    static std::string ShownName(const FGForceViewDialog& dialog)
    {
        // Empty when the dialog shows no unit.
        const GameAnimForceObject* shown = dialog.GetShownForce();
        return shown != nullptr ? shown->GetData().GetLongName() : std::string();
    }
    // The count column of the equipment list, by row name.
    static int EquipmentCount(const FGForceViewDialog& dialog, const std::string& name)
    {
        // The first row of that name counts. -99 stands for a missing row, so it cannot be taken
        // for an item whose count is 0.
        for (const EquipmentRow& row : dialog.GetPane()->GetEquipmentList()->GetRows())
            if (row.name == name)
                return row.count;
        return -99;
    }
    void SaveTabs(FGForceViewDialog& dialog, const QString& size)
    {
        QTabWidget* tabs = dialog.GetPane()->GetTabControl();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Lets the page just turned to lay itself out and paint before it is grabbed.
            QApplication::processEvents();
            // The ampersand marks a shortcut letter in the tab's text and has no place in a file
            // name.
            const QString tab = tabs->tabText(i).remove('&');
            const QString path = QStringLiteral("%1/force-data-%2-%3.png").arg(TARVEX_BUILD_FOLDER, tab, size);
            EXPECT_TRUE(dialog.grab().save(path)) << path.toStdString();
        }
        // Back to the first tab, so that a second round at another window size starts from the
        // same state.
        tabs->setCurrentIndex(0);
    }
};

// Every unit object the animation layer holds.
class ForceCollector final : public GameAnimObjectVisitor
{
public:
    // Always answers true, so the visit goes on through all objects and those that are not units
    // are passed over. The pointers stay owned by the animation layer, whose lock the caller holds
    // during the visit.
    bool Visit(GameAnimObject& object) override
    {
        if (auto* force = dynamic_cast<GameAnimForceObject*>(&object))
            forces.push_back(force);
        return true;
    }
    std::vector<GameAnimForceObject*> forces;
};

// Two comparisons in one minute: the pane against the record it draws from, then the record
// against the unit in the model. If a figure is wrong, the part that fails tells on which of the
// two steps it went astray.
TEST_F(ForceDataDialogTest, ACompanysFiguresAreItsRecordsAndTheRecordsAreTheModels)
{
    PlayTo(90);
    // A minute more, with the companies on the move: the records take the
    // minute's changes at its end.
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(Minutes() + 1), std::chrono::seconds(120)));
    DeliverPendingUpdates();
    QApplication::processEvents();
    Select("D Company");
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    GameAnimForceObject* object = Object("D Company");
    ASSERT_NE(object, nullptr);
    // Sends the minute's refresh by hand, so the pane is redrawn from the same record that the
    // lines below read.
    dialog->Update(FGDataDialog::kMinuteCode, nullptr);
    EXPECT_EQ(dialog->GetShownForce(), object);
    const GameAnimForceData& data = object->GetData();
    const std::string header = Text(*dialog, 6586).toStdString();
    EXPECT_EQ(header, data.GetLongName());
    // Turns a share into a whole percentage as the bars show it: 0.5 becomes 50.
    const auto pct = [](CPodFloat value) { return (value * 100).ToInt(); };
    // Pane against record.
    struct Field
    {
        const char* what;
        int id;
        QString expected;
    };
    // The activity is the one field with a choice in it: a unit with a bombard target reads
    // "Bombarding", whatever its activity text says.
    const Field fields[] = {
        {"personnel", 6580, QString::number(data.GetPersonnel())},
        {"AFVs", 6571, QString::number(data.GetAFVCount())},
        {"guns", 6577, QString::number(data.GetHeavyWeaponCount())},
        {"other vehicles", 6579, QString::number(data.GetOtherVehicleCount())},
        {"commander", 6606, QString::fromStdString(data.GetCommanderName())},
        {"activity", 6585, data.GetBombardTarget() != 0 ? QStringLiteral("Bombarding")
                                                         : QString::fromLatin1(data.GetActivityText())},
    };
    for (const Field& field : fields)
        EXPECT_EQ(Text(*dialog, field.id), field.expected) << field.what;
    EXPECT_EQ(Bar(*dialog, 6565), pct(data.GetMorale()));
    EXPECT_EQ(Bar(*dialog, 6550), pct(data.GetCohesion()));
    EXPECT_EQ(Bar(*dialog, 6553), pct(data.GetFatigue()));
    EXPECT_EQ(EquipmentCount(*dialog, "Basics"), data.GetBasicsQuantity().ToInt());
    EXPECT_GT(data.GetBasicsQuantity().ToInt(), 100) << "the quantity, not a percentage";
    // Each item of the record needs a row under its own name with the same count; an item without
    // a row gives -99 and fails.
    for (const GameAnimForceData::EquipmentEntry& entry : data.GetEquipment())
        EXPECT_EQ(EquipmentCount(*dialog, entry.item->GetName()), entry.count) << entry.item->GetName();
    for (const GameAnimForceData::AmmoEntry& entry : data.GetAmmunition())
        EXPECT_EQ(EquipmentCount(*dialog, entry.ammo->GetName()), entry.count) << entry.ammo->GetName();
    EXPECT_EQ(EquipmentCount(*dialog, "Fuel"), data.GetFuelQuantity().ToInt());
    // A unit need not have a supplying base, and then the icon carries a fixed text where the
    // base's name would stand.
    const GameAnimForceObject* base = data.GetBaseAnim();
    const FGForceIconControl* icon = dialog->GetPane()->GetBaseIcon();
    EXPECT_EQ(icon->GetText().toStdString(),
              base != nullptr ? base->GetData().GetLongName() : std::string("- No Supplying Base -"));

    // Record against model, read under the state lock at the same minute.
    // (Basics and fuel are copied when the unit changes, not as they are
    // used up, so they are not compared here.)
    const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
    // The lock taken just above is held to the end of the test, so the unit, its event, its
    // commander and its base cannot change between two comparisons.
    ScenRealForce* unit = Unit("D Company");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(data.GetPersonnel(), unit->GetPersonnel());
    // What the unit is doing now: the header's two words come from these.
    const ScenEvent* current = unit->GetCurrentEvent();
    // A unit with no current event counts as having the blank task.
    EXPECT_EQ(data.GetCurrentActionType(), current != nullptr
                                               ? GameAnimForceData::GetActionTypeOfEvent(current->GetEventType())
                                               : GameAnimForceData::kBlankTask);
    EXPECT_EQ(data.GetDeployment(), unit->GetDeployment());
    EXPECT_EQ(data.GetMorale(), unit->GetMorale());
    EXPECT_EQ(data.GetCohesion(), unit->GetCohesion());
    EXPECT_EQ(data.GetFatigue(), unit->GetFatigue());
    EXPECT_EQ(data.GetAmmoLevel(), unit->GetAmmoLevel());
    // Without a commander the record must hold an empty name, since there is nobody to ask for
    // one.
    EXPECT_EQ(data.GetCommanderName(), unit->GetCommander() != nullptr ? unit->GetCommander()->GetName() : "");
    EXPECT_EQ(base != nullptr ? base->GetForce() : nullptr, unit->GetBase());
    // Counts the model's items while each is looked up in the record. That alone would let surplus
    // entries in the record pass, so the two sizes are compared at the end as well.
    int modelItems = 0;
    unit->ForEachEquipment([&modelItems, &data](EstabEquipment* item, std::int32_t count) {
        ++modelItems;
        const auto& list = data.GetEquipment();
        const auto found = std::find_if(list.begin(), list.end(), [item](const auto& e) { return e.item == item; });
        EXPECT_TRUE(found != list.end() && found->count == count) << item->GetName();
    });
    EXPECT_EQ(static_cast<std::size_t>(modelItems), data.GetEquipment().size());
}

// A company nobody has looked at has its record copied for the map alone,
// which leaves the figures only the pane shows unread; selected in the paused
// game, before any further minute, the pane shows its fire figure, rating
// and lead time as the model has them.
TEST_F(ForceDataDialogTest, ACompanySelectedInAPausedGameShowsItsPaneFiguresAsTheModelHasThem)
{
    PlayTo(90);
    // Kept so that the last line can show that the figures came up without the game playing on,
    // since a further minute would refresh the record anyway.
    const std::uint32_t paused = Minutes();
    // The minute's end as the window's clock makes it.
    GetGameAnimManager().ResetAll();
    GameAnimForceObject* object = Object("D Company");
    ASSERT_NE(object, nullptr);
    // Filled straight from the unit while the game stands still, this record gives the expected
    // figures without going through the map's copy or the dialog.
    GameAnimForceData fresh(nullptr, true);
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenRealForce* unit = Unit("D Company");
        ASSERT_NE(unit, nullptr);
        fresh.CopyFromUnit(*unit, object->GetContext(), false);
    }
    // These two conditions give the test its force: the map's copy must lack the pane's figures
    // and differ from the fresh record. Otherwise a pane that merely showed the old copy would
    // pass too.
    ASSERT_FALSE(object->GetData().HasPaneFigures()) << "the map's copy read the pane's figures";
    ASSERT_NE(object->GetData().GetAntiPersonnelValue(), fresh.GetAntiPersonnelValue())
        << "the map's copy holds the company's fire figure";

    Select("D Company");
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    // The object is the one from before the selection, so selecting the company must have had its
    // record filled in again, not replaced by another object.
    EXPECT_EQ(dialog->GetShownForce(), object);
    EXPECT_EQ(Text(*dialog, 6633), QString::number(fresh.GetAntiPersonnelValue())) << "anti-personnel";
    EXPECT_EQ(Text(*dialog, 6637), QString::number(fresh.GetScaledRating())) << "rating";
    EXPECT_EQ(Text(*dialog, 6592), QString::number(fresh.GetOrdersLeadTime().GetMinutes())) << "lead time";
    EXPECT_EQ(Minutes(), paused) << "the game went on";
}

// A headquarters leading others in its plan shows its group's figures
// beside its own on "Gen": the count of its units and their personnel as
// the model holds them; a company alone in its plan shows no group column.
TEST_F(ForceDataDialogTest, AHeadquartersShowsItsPlanGroupsFiguresBesideItsOwn)
{
    PlayTo(30);
    Select("1st Battalion HQ");
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    dialog->Update(FGDataDialog::kMinuteCode, nullptr);
    const auto* heading = dialog->GetPane()->findChild<QWidget*>(QStringLiteral("groupHeading"));
    ASSERT_NE(heading, nullptr);
    // isHidden asks for the widget's own hidden flag, so the answer does not depend on which tab
    // happens to be in front.
    EXPECT_FALSE(heading->isHidden());
    EXPECT_FALSE(dialog->GetPane()->findChild<QLabel*>("control6621")->isHidden());
    GameAnimForceObject* headquarters = Object("1st Battalion HQ");
    ASSERT_NE(headquarters, nullptr);
    std::int32_t units = 0;
    std::int32_t personnel = 0;
    {
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        const ScenForceGroup* group = headquarters->GetData().GetForceGroupByKind(2);
        ASSERT_NE(group, nullptr);
        // Goes down the group's tree and counts only nodes that carry a unit; nodes without one
        // are passed through to their children. It is a std::function because the lambda has to
        // call itself by name.
        const std::function<void(const ScenForceNode&)> walk = [&](const ScenForceNode& node) {
            if (const ScenRealForce* force = node.GetForce()) {
                ++units;
                personnel += force->GetPersonnel();
            }
            node.ForEachChild([&walk](const ScenForceNode& child) { walk(child); });
        };
        walk(*group);
    }
    // With a single unit the group's figures would equal the headquarters' own, and the
    // comparisons below would prove nothing.
    EXPECT_GT(units, 1);
    EXPECT_EQ(Text(*dialog, 6622), QString::number(units));
    EXPECT_EQ(Text(*dialog, 6621), QString::number(personnel));
    // The unit's own column still reads the unit alone.
    EXPECT_EQ(Text(*dialog, 6580), QString::number(headquarters->GetData().GetPersonnel()));
    const QString path = QStringLiteral("%1/force-data-Gen-group.png").arg(TARVEX_BUILD_FOLDER);
    EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();

    // The heading found earlier is asked again, so the pane must keep its widgets when the
    // selection changes and only hide the column.
    Select("D Company");
    dialog->Update(FGDataDialog::kMinuteCode, nullptr);
    EXPECT_TRUE(heading->isHidden());
    EXPECT_TRUE(dialog->GetPane()->findChild<QLabel*>("control6621")->isHidden());
}

TEST_F(ForceDataDialogTest, ThreeCompaniesShowTheirCombinedFiguresAndAFourthEmptiesThePaneUntilHandedOver)
{
    PlayTo(30);
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    std::vector<GameAnimForceObject*> companies;
    for (const char* name : {"A Company", "B Company", "C Company"})
        companies.push_back(Object(name));
    // Object gives null for a name that is missing or not unique. All three are checked before
    // they go into the selection and before their records are read.
    ASSERT_EQ(std::count(companies.begin(), companies.end(), nullptr), 0);
    Select(companies);
    // With several units the name gives way to their count, and the header's other two texts stay
    // empty.
    EXPECT_EQ(Text(*dialog, 6586), "3 units selected");
    EXPECT_EQ(Text(*dialog, 6585), "");
    EXPECT_EQ(Text(*dialog, 6584), "");
    for (int id : {6552, 6569, 6554, 6549, 6567})
        EXPECT_EQ(Bar(*dialog, id), 0) << id;
    // The expected figure is added up from the three records, so the pane must show the sum and
    // not the first company's strength.
    int men = 0;
    for (const GameAnimForceObject* company : companies)
        men += company->GetData().GetPersonnel();
    EXPECT_EQ(Text(*dialog, 6580), QString::number(men));
    // The commander and history of one unit mean nothing for three.
    EXPECT_EQ(Text(*dialog, 6606), "");
    EXPECT_EQ(Text(*dialog, 6582), "");

    // A fourth unit added behind the window's back: the next refresh empties
    // the pane, and it stays empty until the selection is handed over.
    GameAnimForceObject* fourth = Object("D Company");
    ASSERT_NE(fourth, nullptr);
    // No notification follows, so the tool selection holds four units while the pane was last
    // handed three.
    GetToolSelections().Select(ToolSelectedForce(fourth, ToolSelectionKind::kForce));
    FGForceSummaryDlgPane* pane = dialog->GetPane();
    // False means that the pane found the selection changed and emptied itself. The second call
    // below shows that a further refresh does not fill it with the four units by itself.
    EXPECT_FALSE(pane->UpdatePane());
    EXPECT_EQ(Text(*dialog, 6586), "");
    EXPECT_FALSE(pane->GetTabControl()->isEnabled());
    EXPECT_FALSE(pane->UpdatePane());
    // Only the first company is handed over, yet the heading says four: the object starts the
    // refresh, while the count comes from the whole selection.
    dialog->ShowForce(companies.front());
    EXPECT_EQ(Text(*dialog, 6586), "4 units selected");
    EXPECT_TRUE(pane->GetTabControl()->isEnabled());
}

TEST_F(ForceDataDialogTest, AnEnemyPictureShowsOnlyWhatThePictureHolds)
{
    PlayTo(90);
    ForceCollector collector;
    {
        // The manager's lock is held only while the objects are collected, and the block lets it
        // go before the window starts to work on the selection.
        std::lock_guard<ThreadResource> lock(GetGameAnimManager().GetLock());
        GetGameAnimManager().Visit(collector, false);
    }
    GameAnimForceObject* picture = nullptr;
    // Takes the first object that is a picture and not a unit of the player's own, and skips
    // destroyed ones.
    for (GameAnimForceObject* force : collector.forces)
        if (!force->GetData().IsRealUnit() && force->GetData().GetStatus() != GameAnimForceData::kDestroyed) {
            picture = force;
            break;
        }
    ASSERT_NE(picture, nullptr) << "no enemy unit seen by minute 90";
    Select(std::vector<GameAnimForceObject*>{picture});
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetShownForce(), picture);
    const GameAnimForceData& data = picture->GetData();
    EXPECT_EQ(Text(*dialog, 6623).toStdString(), data.GetInfoAgeText());
    EXPECT_EQ(Text(*dialog, 6624).toStdString(), data.GetInfoQualityText());
    EXPECT_FALSE(dialog->GetPane()->findChild<QLabel*>("control6623")->isHidden());
    // Only items seen, no supplies, no commander.
    const auto& rows = dialog->GetPane()->GetEquipmentList()->GetRows();
    ASSERT_FALSE(rows.empty());
    // The list ends in a separator row. Its count holds a marker and not a number of items, so the
    // loop has to leave such rows out.
    EXPECT_EQ(rows.back().count, EquipmentRow::kSeparator);
    for (const EquipmentRow& row : rows)
        if (row.count != EquipmentRow::kSeparator) {
            EXPECT_GT(row.count, 0) << row.name;
            EXPECT_NE(row.icon, EquipmentRow::kBasics);
            EXPECT_NE(row.icon, EquipmentRow::kFuel);
        }
    EXPECT_EQ(Text(*dialog, 6606), "");
    // The same five bars that stay at 0 for several units: a picture gives them nothing to show.
    for (int id : {6552, 6569, 6554, 6549, 6567})
        EXPECT_EQ(Bar(*dialog, id), 0);
}

TEST_F(ForceDataDialogTest, HiddenWithTheOthersItComesBackWithItsUnitAndTabClosedItTakesTheSelection)
{
    PlayTo(5);
    Select("D Company");
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    // This pointer goes with the pane when the dialog is hidden, so after that the tab control is
    // fetched anew from the dialog each time.
    QTabWidget* tabs = dialog->GetPane()->GetTabControl();
    tabs->setCurrentIndex(dialog->GetPane()->GetTabIndex(FGForceSummaryDlgPane::kCommand));
    // Moved away from where it opened, so a matching place later on cannot be just the default
    // one.
    dialog->move(dialog->pos() + QPoint(7, 9));
    const QPoint place = dialog->pos();
    // The first toggle hides every shown dialog and the second one brings the same ones back.
    // Hiding takes the pane down altogether, so the dialog itself has to remember unit, tab and
    // place.
    m_window->ToggleAllDialogs();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->IsContentShown());
    EXPECT_EQ(dialog->GetPane(), nullptr);
    // The main dialog wrote its place at once.
    EXPECT_EQ(StoredPlace(), place);
    // Hidden, the minute does nothing.
    dialog->Update(FGDataDialog::kMinuteCode, nullptr);
    EXPECT_EQ(dialog->GetPane(), nullptr);

    // Selected while the dialog is down, so the two ways back can be told apart: brought back with
    // the others it still shows D Company, closed and opened again it shows B Company.
    Select("B Company");
    m_window->ToggleAllDialogs();
    QApplication::processEvents();
    ASSERT_TRUE(dialog->IsContentShown());
    EXPECT_EQ(ShownName(*dialog), "D Company");
    EXPECT_EQ(dialog->GetPane()->GetTabControl()->currentIndex(),
              dialog->GetPane()->GetTabIndex(FGForceSummaryDlgPane::kCommand));
    EXPECT_EQ(dialog->pos(), place);

    // Closed with OK and shown again: the current selection, on the tab of
    // the last hide.
    dialog->GetCloseButton()->click();
    QApplication::processEvents();
    // OK puts the dialog among the closed ones, which the second toggle above would not have
    // brought back.
    EXPECT_TRUE(m_window->IsDialogClosed(dialog));
    EXPECT_FALSE(dialog->IsContentShown());
    OpenMain();
    EXPECT_EQ(ShownName(*dialog), "B Company");
    EXPECT_EQ(dialog->GetPane()->GetTabControl()->currentIndex(),
              dialog->GetPane()->GetTabIndex(FGForceSummaryDlgPane::kCommand));
}

TEST_F(ForceDataDialogTest, AnExtraCopyKeepsItsUnitAndItsPlaceToItself)
{
    PlayTo(5);
    Select("D Company");
    FGForceViewDialog* main = OpenMain();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(m_window->OnCommand(FGGameWindow::kExtraForceDataCommand));
    QApplication::processEvents();
    FGForceViewDialog* extra = nullptr;
    // The window gives out no pointer to the copy, so it is picked from the shown dialogs as the
    // force data dialog that is not the main one.
    for (FGFloatingDialog* shown : m_window->GetDialogLists().GetShown())
        if (auto* force = dynamic_cast<FGForceViewDialog*>(shown); force != nullptr && force != main)
            extra = force;
    ASSERT_NE(extra, nullptr);
    // Set off by 50 pixels each way, so the copy does not cover the main dialog.
    EXPECT_EQ(extra->GetPlacement(), main->GetPlacement() + QPoint(50, 50));
    EXPECT_TRUE(extra->IsAttachedToDocument());
    EXPECT_EQ(ShownName(*extra), "D Company");

    // A new selection goes to the main dialog alone; the copy must keep its unit now and also
    // after the minute's refresh below.
    Select("A Company");
    EXPECT_EQ(ShownName(*main), "A Company");
    EXPECT_EQ(ShownName(*extra), "D Company");
    extra->Update(FGDataDialog::kMinuteCode, nullptr);
    EXPECT_EQ(ShownName(*extra), "D Company");

    // Hiding the extra copy writes no place; it keeps its own.
    MarkStoredPlace();
    // A place of its own, different from where the copy opened, so coming back to it shows that
    // the copy remembered it.
    extra->move(extra->pos() + QPoint(5, 5));
    const QPoint own = extra->pos();
    extra->Hide(false);
    // The mark is still stored: had the copy written its place, the main dialog would open there
    // next time.
    EXPECT_EQ(StoredPlace(), kMark);
    // Shown again with its flag set and with A Company selected, the copy still comes back with
    // the unit it had before.
    extra->ShowDialog(true);
    EXPECT_EQ(extra->pos(), own);
    EXPECT_EQ(ShownName(*extra), "D Company");
}

// A copy of the dialog that keeps a unit no longer selected shows its lead
// times (and a base's depot) as they stand each minute. They are worked out from the scenario's
// orders delay, the clock and the side's top headquarters as much as from
// the unit itself, so a minute in which the unit changes little (or not at
// all) must still bring the kept unit's figures up to date.
TEST_F(ForceDataDialogTest, AKeptBasesLeadTimesAndDepotFollowTheMinutesAfterItIsNoLongerSelected)
{
    PlayTo(5);
    Select("Brigade Supply Base");
    FGForceViewDialog* main = OpenMain();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(m_window->OnCommand(FGGameWindow::kExtraForceDataCommand));
    QApplication::processEvents();
    FGForceViewDialog* extra = nullptr;
    // The copy took the supply base when it was opened, so it has to be found before the selection
    // moves on.
    for (FGFloatingDialog* shown : m_window->GetDialogLists().GetShown())
        if (auto* force = dynamic_cast<FGForceViewDialog*>(shown); force != nullptr && force != main)
            extra = force;
    ASSERT_NE(extra, nullptr);
    Select("A Company");
    ASSERT_EQ(ShownName(*extra), "Brigade Supply Base");
    // The starting point has to be 0, so that any later value can come only from the orders delay
    // set below.
    ASSERT_EQ(Text(*extra, 6592), QStringLiteral("0")) << "the sample gives no unit a lead time";

    // The sample's orders take no time; from now on they take some. No unit
    // is told: only the figures worked out from the scenario move.
    {
        // The event thread works on the same scenario, so the delay is changed under the state
        // lock.
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenScenario::GetCurrentScenario()->SetOrdersDelay(CPodFloat(1));
    }
    // The list is built once, before the loop, so all three targets count from the same minute:
    // from minute 10 they are 12, 14 and 16.
    for (const std::uint32_t minute : {Minutes() + 2, Minutes() + 4, Minutes() + 6}) {
        ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(minute), std::chrono::seconds(120)));
        DeliverPendingUpdates();
        QApplication::processEvents();
        // The minute's code is sent by hand to the copy, which nothing else would refresh here for
        // a unit that is no longer selected.
        extra->Update(FGDataDialog::kMinuteCode, nullptr);
        ASSERT_EQ(ShownName(*extra), "Brigade Supply Base");
        std::int32_t orders = 0;
        std::int32_t requests = 0;
        {
            const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
            ScenRealForce* unit = Unit("Brigade Supply Base");
            ASSERT_NE(unit, nullptr);
            // The expected lead time is the planning time plus the orders delay, worked out from
            // the unit at the same minute and cut to whole minutes as the pane shows it.
            orders = static_cast<std::int32_t>(
                (unit->EstimatePlanningTime(true) + unit->EstimateOrdersDelay(true, false)).GetMinutes());
            // as_const has the depot read as from a const unit, so counting its requests changes
            // nothing in the model.
            requests = std::as_const(*unit).GetDepot().CountUnprocessedRequests();
        }
        // Guards the next check, which two zeros would pass as well.
        EXPECT_GT(orders, 0) << "minute " << minute;
        EXPECT_EQ(Text(*extra, 6592), QString::number(orders)) << "minute " << minute;
        // The depot's figures, which its own requests move, likewise.
        EXPECT_EQ(Text(*extra, 6660), QString::number(requests)) << "minute " << minute;
    }
}

TEST_F(ForceDataDialogTest, TheContextMenusForceDataOpensTheMainDialog)
{
    PlayTo(2);
    Select("C Company");
    FGForceViewDialog* dialog = Main();
    ASSERT_NE(dialog, nullptr);
    // The dialog must still be down, or the command would have nothing to show for itself.
    ASSERT_FALSE(dialog->IsContentShown());
    ASSERT_TRUE(m_window->OnCommand(7431));
    QApplication::processEvents();
    EXPECT_TRUE(dialog->IsContentShown());
    EXPECT_EQ(ShownName(*dialog), "C Company");
}

TEST_F(ForceDataDialogTest, AnArrowKeyOnTheDialogStepsTheSelectionAsOnTheMap)
{
    PlayTo(2);
    Select("D Company");
    // The key goes to the map first, and the unit it arrives at is the expected answer for the
    // dialog.
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Right);
    QApplication::processEvents();
    const std::vector<std::string> onMap = SelectedNames();
    ASSERT_FALSE(onMap.empty());
    // If the key moved nothing here, the dialog would match the map by doing nothing too.
    ASSERT_NE(onMap, std::vector<std::string>{"D Company"}) << "the key moved nothing on the map";

    // Back to the same starting unit, so both key presses step from the same place.
    Select("D Company");
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    dialog->setFocus();
    QTest::keyClick(dialog, Qt::Key_Right);
    QApplication::processEvents();
    // What the program's loop does after each event: one 1001 for the change.
    GetToolSelections().NotifyIfChanged();
    QApplication::processEvents();
    EXPECT_EQ(SelectedNames(), onMap);
    // Only the first name is compared, since the dialog names one unit; it gets up to two seconds,
    // as it may take the selection up some events later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownName(*dialog) == onMap.front(); }, 2000)) << ShownName(*dialog);
}

TEST_F(ForceDataDialogTest, TheDialogIsSizedAroundItsPaneAndItsTabsAreSavedAtTwoWindowSizes)
{
    PlayTo(5);
    Select("D Company");
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    const QRect pane = dialog->GetPane()->geometry();
    const QRect button = dialog->GetCloseButton()->geometry();
    EXPECT_EQ(pane.topLeft(), QPoint(4, 4));
    EXPECT_GE(pane.width(), FGForceSummaryDlgPane::kWidth);
    EXPECT_GE(pane.height(), FGForceSummaryDlgPane::kHeight);
    // The pane starts 4 pixels in and 8 more follow it, so a pane 300 wide makes a dialog of 312,
    // and the button, flush with the pane, ends at 304. Downwards 4 pixels stand above the button
    // and 4 below it.
    EXPECT_EQ(dialog->width(), pane.x() + pane.width() + 8);
    EXPECT_EQ(dialog->height(), pane.y() + pane.height() + button.height() + 8);
    EXPECT_EQ(button.x() + button.width(), pane.x() + pane.width());
    EXPECT_EQ(button.y(), pane.y() + pane.height() + 4);
    // Every figure is inside the dialog.
    for (const QWidget* child : dialog->GetPane()->findChildren<QWidget*>())
        if (child->isVisibleTo(dialog)) {
            // A child's own position is relative to its parent, which may be a tab page, so it is
            // mapped to the dialog before the comparison.
            const QRect inDialog(child->mapTo(dialog, QPoint(0, 0)), child->size());
            EXPECT_TRUE(dialog->rect().contains(inDialog)) << child->objectName().toStdString();
        }
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        // The game's area is resized and not the dialog, so the pictures show whether the tabs
        // still read well at both window sizes.
        m_control->resize(size);
        QApplication::processEvents();
        SaveTabs(*dialog, QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    }
}

TEST_F(ForceDataDialogTest, TheNKeyOfTheMapToolsTurnsThePaneToGen)
{
    PlayTo(2);
    Select("D Company");
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    QTabWidget* tabs = dialog->GetPane()->GetTabControl();
    // Starts on another tab, so that arriving at Gen can be seen as a change.
    tabs->setCurrentIndex(dialog->GetPane()->GetTabIndex(FGForceSummaryDlgPane::kLog));
    // The code goes out through the tool subject, the way the map tools send it, so the pane must
    // be listening there and not only to its own dialog.
    GetToolSubject().Notify(FGForceSummaryDlgPane::kNKeyCode, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(tabs->currentIndex(), dialog->GetPane()->GetTabIndex(FGForceSummaryDlgPane::kGen));
}

TEST_F(ForceDataDialogTest, DoubleClickingAnEquipmentRowOpensItsDataAndNothingOrTheSeparatorDoNothing)
{
    PlayTo(2);
    Select("D Company");
    FGForceViewDialog* dialog = OpenMain();
    ASSERT_NE(dialog, nullptr);
    FGForceSummaryDlgPane* pane = dialog->GetPane();
    FGForceEquipmentListControl* list = pane->GetEquipmentList();
    pane->GetTabControl()->setCurrentIndex(pane->GetTabIndex(FGForceSummaryDlgPane::kEquipment));
    QApplication::processEvents();
    // No current row and no selection, so there is nothing to open and the establishment pane must
    // stay down.
    list->setCurrentRow(-1);
    list->clearSelection();
    pane->OpenEstablishmentPane();
    EXPECT_FALSE(pane->GetEstabPane()->isVisibleTo(pane));
    const auto& rows = list->GetRows();
    const auto separator = std::find_if(rows.begin(), rows.end(),
                                        [](const EquipmentRow& row) { return row.count == EquipmentRow::kSeparator; });
    ASSERT_NE(separator, rows.end());
    // The list's items and its rows stand in the same order, so a position in one serves as the
    // row number in the other.
    list->setCurrentRow(static_cast<int>(separator - rows.begin()));
    pane->OpenEstablishmentPane();
    EXPECT_FALSE(pane->GetEstabPane()->isVisibleTo(pane));

    const auto basics =
        std::find_if(rows.begin(), rows.end(), [](const EquipmentRow& row) { return row.name == "Basics"; });
    ASSERT_NE(basics, rows.end());
    const int basicsRow = static_cast<int>(basics - rows.begin());
    list->setCurrentRow(basicsRow);
    list->scrollToItem(list->item(basicsRow));
    QApplication::processEvents();
    // The list's double click on the row.
    emit list->itemDoubleClicked(list->item(basicsRow));
    QApplication::processEvents();
    // The establishment pane takes the list's place: while one shows, the other does not.
    ASSERT_TRUE(pane->GetEstabPane()->isVisibleTo(pane));
    EXPECT_FALSE(list->isVisibleTo(pane));
    EXPECT_EQ(pane->GetEstabPane()->GetFieldText(FGEstabSummaryPane::kSpecial, 1724), "Basic Supply");
    const QString basicsPicture = QStringLiteral("%1/force-data-basics.png").arg(TARVEX_BUILD_FOLDER);
    EXPECT_TRUE(dialog->grab().save(basicsPicture));
    // Close with nothing to go back to: the list again.
    pane->GetEstabPane()->Close();
    // It was opened from the list and not from a vehicle's armament, so a single Close leads
    // straight back to the list.
    QApplication::processEvents();
    EXPECT_FALSE(pane->GetEstabPane()->isVisibleTo(pane));
    EXPECT_TRUE(list->isVisibleTo(pane));
}

TEST(ForceDataDialogPlacement, AStoredPlaceOffTheScreensOrNoneIsTheCorner)
{
    const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case
    {
        bool stored;
        QPoint point;
        QPoint expected;
    };
    // The second screen covers x from 1920 to 3199 and y from 0 to 1023. So 2500, 900 is kept,
    // while 2500, 1100 lies below it and to the right of the first screen, and falls back to the
    // corner at 0, 0.
    const Case cases[] = {{false, {}, {0, 0}},
                          {true, {300, 200}, {300, 200}},
                          {true, {2500, 900}, {2500, 900}},
                          {true, {2500, 1100}, {0, 0}},
                          {true, {-1600, 100}, {0, 0}},
                          {true, {5000, 5000}, {0, 0}}};
    int round = 0;
    for (const Case& c : cases) {
        // A key of its own for each case, so "none stored" is never written.
        const std::string key = "Force Data Test Position " + std::to_string(++round);
        // Left unwritten for the first case, where the missing entry must give the corner as well.
        if (c.stored)
            PutUIOptionPoint(kUIOptionsSection, key.c_str(), c.point.x(), c.point.y());
        EXPECT_EQ(FGDataDialog::ReadPlacement(key.c_str(), screens), c.expected) << c.point.x() << "," << c.point.y();
    }
}

TEST(ForceDataDialogAttachment, ShownWithoutAttachingItHearsNoMinuteUntilShownWithAttaching)
{
    // A bare subject takes the document's part, as attaching needs no more than that. It is
    // declared first, so it is still there when the dialog goes.
    FPSubject document;
    FGForceViewDialog dialog(nullptr, &document);
    dialog.ShowDialog(false);
    EXPECT_TRUE(dialog.IsContentShown());
    // The flag given to ShowDialog decides here: false brings the content up without listening to
    // the document, and true attaches it.
    EXPECT_FALSE(dialog.IsAttachedToDocument());
    dialog.Hide(false);
    dialog.ShowDialog(true);
    EXPECT_TRUE(dialog.IsAttachedToDocument());
    // Codes other than the minute change nothing.
    FGForceSummaryDlgPane* pane = dialog.GetPane();
    ASSERT_NE(pane, nullptr);
    // The same pane afterwards shows that the code did not make the dialog build its content anew.
    dialog.Update(9002, nullptr);
    EXPECT_EQ(dialog.GetPane(), pane);
    dialog.Hide(true);
}

TEST(ForceSummaryFormat, DepotStocksReadAsTheirWholeThousandsOrLessThanOne)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // 0 reads "0", anything between 0 and 1 reads "<1", and from 1 on the fraction is dropped
    // without rounding, so 12.7 reads "12".
    const Case cases[] = {{0.5, "<1"}, {0.0, "0"}, {0.999, "<1"}, {1.0, "1"}, {12.7, "12"}};
    for (const Case& c : cases)
        EXPECT_EQ(FGForceSummaryDlgPane::FormatStock(c.value), c.text) << c.value;
    EXPECT_EQ(FGForceSummaryDlgPane::FormatStockPair(0.5, 3.0), "<1 / 3");
    // A standard level of 0 with stock: a full bar; below the standard, the share.
    EXPECT_DOUBLE_EQ(FGForceSummaryDlgPane::StockShare(2.0, 0.0), 1.0);
    // 1 of 4 gives 0.25, while 5 of 4 would be 1.25 and is held at a full bar. A standard of 0
    // needs its own answer, as there is nothing to divide by.
    EXPECT_DOUBLE_EQ(FGForceSummaryDlgPane::StockShare(1.0, 4.0), 0.25);
    EXPECT_DOUBLE_EQ(FGForceSummaryDlgPane::StockShare(5.0, 4.0), 1.0);
}

TEST(ForceSummaryFormat, HeaderWordsAndRemovalReasons)
{
    EXPECT_STREQ(FGForceSummaryDlgPane::GetFireStatusText(7), "Out Of Range");
    // A number without a text gives an empty string and not null, so the result can be shown as it
    // is; -1 below does the same for the removal reasons.
    EXPECT_STREQ(FGForceSummaryDlgPane::GetFireStatusText(13), "");
    EXPECT_STREQ(FGForceSummaryDlgPane::GetRemovalText(0), "Destroyed");
    EXPECT_STREQ(FGForceSummaryDlgPane::GetRemovalText(1), "Surrendered");
    EXPECT_STREQ(FGForceSummaryDlgPane::GetRemovalText(2), "Disbanded");
    EXPECT_STREQ(FGForceSummaryDlgPane::GetRemovalText(-1), "");
}
} // namespace force_data
