/*
 * Checks the list of arrivals to come, first as a control standing alone and then inside a running
 * game. The list tests hand made-up items to Fill and RemoveArrived and compare the names left, so
 * membership and order are tested together. The game test opens the dialog from the tool bar,
 * follows one row to the details and the map's selection and back, then runs the clock past its
 * arrival. There, clicks and clock runs must be followed by the delivery of notifications and of
 * Qt's events before the widgets are read.
 */
#include "GameWindowTestSupport.h"

#include "app/GameEventThread.h"
#include "foundation/FPNotificationQueue.h"
#include "shell/FGReinfDialog.h"
#include "shell/FGReinforcementListControl.h"
#include "shell/FGReinforcementTab.h"
#include "shell/FGToolBarRow.h"
#include "tools/ToolSelectedObject.h"

#include <QLabel>

// The reinforcements to come: which are listed and in what order, their
// texts, how arrivals leave the list, and the dialog in a game of the sample
// (whose player's side has a schedule).
namespace reinforcement_tab
{
// A game time in minutes; the list tests write their arrivals, clock times and end as offsets from
// it.
constexpr std::uint32_t kStart = 1000;

// The event falls at the latest arrival, so an item that is to have no event needs its eventTime
// cleared afterwards, as "no event" does below.
FGReinforcementItem Arrival(const std::string& name, std::uint32_t earliest, std::uint32_t latest,
                            std::int32_t type = 1, std::int32_t units = 1)
{
    FGReinforcementItem item;
    item.name = name;
    item.earliestArrival = FPDateTime::FromMinutes(earliest);
    item.latestArrival = FPDateTime::FromMinutes(latest);
    item.eventTime = FPDateTime::FromMinutes(latest);
    item.arrivalType = type;
    item.unitCount = units;
    return item;
}

std::vector<std::string> Names(const FGReinforcementListControl& list)
{
    std::vector<std::string> names;
    for (const FGReinforcementItem& item : list.GetItems())
        names.push_back(item.name);
    return names;
}

TEST(ReinforcementListTest, TheArrivalWindowIsOneTimeOrTwoAndTheCountSaysHowTheyCome)
{
    // Day 1 begins at minute 0: 360 minutes are 6 hours, hence "D1, 06:00", and 1500 are one day
    // of 1440 and 60 more, hence "D2, 01:00". Equal ends give one time instead of a range.
    const FPDateTime start = FPDateTime::FromMinutes(0);
    EXPECT_EQ(FGReinforcementListControl::ArrivalText(Arrival("a", 360, 360), start), "D1, 06:00");
    EXPECT_EQ(FGReinforcementListControl::ArrivalText(Arrival("a", 360, 1500), start), "D1, 06:00 - D2, 01:00");
    struct Case
    {
        std::int32_t type;
        std::int32_t units;
        const char* text;
    } const cases[] = {{1, 1, "1 Unit"},           {0, 3, "3 Units"},           {2, 12, "12 Units by Parachute"},
                       {3, 1, "1 Unit by Glider"}, {4, 2, "2 Units by Aircraft"}, {6, 5, "5 Units by Bad Para"},
                       {9, 0, "0 Units"}};
    // Types 2, 3, 4 and 6 add their manner of arrival; 0, 1 and the unknown 9 add nothing. The
    // noun is singular for exactly one unit, so zero reads "0 Units".
    for (const Case& row : cases)
        EXPECT_EQ(FGReinforcementListControl::CountText(Arrival("a", 1, 1, row.type, row.units)), row.text)
            << row.type;
}

TEST(ReinforcementListTest, OnlyArrivalsToComeBeforeTheEndAreListedEarliestFirst)
{
    FGReinforcementListControl list(nullptr);
    FGReinforcementItem unscheduled = Arrival("no event", kStart + 10, kStart + 10);
    unscheduled.eventTime = FPDateTime();
    // Three items drop out, each for one reason: "never" has arrival type 5, "no event" has an
    // unset event time, and "at the end" has its latest arrival on the end itself, which no longer
    // counts as before it. "narrow" and "wide" both start at 100, so the earlier latest arrival,
    // 120 against 250, decides their order.
    list.Fill(7,
              {Arrival("late", kStart + 300, kStart + 400), Arrival("never", kStart + 5, kStart + 5, 5), unscheduled,
               Arrival("at the end", kStart + 50, kStart + 900), Arrival("wide", kStart + 100, kStart + 250),
               Arrival("narrow", kStart + 100, kStart + 120), Arrival("first", kStart + 20, kStart + 20, 2, 12)},
              FPDateTime::FromMinutes(kStart + 900));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"first", "narrow", "wide", "late"}));
    EXPECT_EQ(list.count(), 4);
}

TEST(ReinforcementListTest, ARowLeavesAtTheFirstMinuteAfterItsArrivalAndARefillDoesNotBringItBack)
{
    FGReinforcementListControl list(nullptr);
    const std::vector<FGReinforcementItem> schedule = {Arrival("first", kStart + 20, kStart + 20),
                                                       Arrival("second", kStart + 60, kStart + 60)};
    const FPDateTime end = FPDateTime::FromMinutes(kStart + 900);
    // The first argument tells one schedule from another. While it stays 7 a second Fill keeps the
    // shortened list, and 8 builds it anew from the same items.
    list.Fill(7, schedule, end);
    list.RemoveArrived(FPDateTime::FromMinutes(kStart + 20));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"first", "second"})) << "due this minute: still to come";
    list.RemoveArrived(FPDateTime::FromMinutes(kStart + 21));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"second"}));
    EXPECT_EQ(list.count(), 1);
    // The same schedule again: the list keeps itself.
    list.Fill(7, schedule, end);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"second"}));
    // Another schedule, then none.
    list.Fill(8, schedule, end);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"first", "second"}));
    // Zero stands for no schedule: the list is emptied although items are handed over with it.
    list.Fill(0, schedule, end);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.GetItems().empty());
}

class ReinforcementsInGameTest : public game_window_test::ShellTest
{
protected:
    FGReinfDialog* Open()
    {
        auto* dialog = dynamic_cast<FGReinfDialog*>(m_window->GetDialog(FGReinfDialog::kDialogType));
        QPushButton* button = m_window->GetToolBars()->GetDialogButton(FGReinfDialog::kDialogType - 1);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer. The null result tells the caller to stop.
        EXPECT_TRUE(dialog != nullptr && button != nullptr && button->isEnabled());
        if (dialog == nullptr || button == nullptr)
            return nullptr;
        // Clicked only while the dialog is not showing, so a call with the dialog already open
        // leaves it open.
        if (!dialog->IsShowing())
            button->click();
        QApplication::processEvents();
        return dialog;
    }
};

TEST_F(ReinforcementsInGameTest, TheSidesArrivalIsListedSelectsItsUnitAndLeavesOnceArrived)
{
    OpenFirstScenario();
    const std::uint32_t start = m_document->GetEventThread()->GetRunState().gameMinutes;
    FGReinfDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGReinforcementListControl* list = dialog->GetTab()->GetList();
    ASSERT_EQ(Names(*list), (std::vector<std::string>{"3rd Tank Company"}));
    // Used only before the clock runs on, since the arrival then takes this item off the list.
    const FGReinforcementItem& row = list->GetItems().front();
    EXPECT_EQ(FGReinforcementListControl::ArrivalText(row, FPDateTime()), "D1, 11:00");
    EXPECT_EQ(FGReinforcementListControl::CountText(row), "1 Unit");

    // The click goes to the viewport, because that is the widget of a Qt item view which receives
    // the mouse and in whose coordinates visualItemRect answers.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    GetToolSelections().NotifyIfChanged();
    QApplication::processEvents();
    EXPECT_EQ(dialog->GetTab()->GetDetail(6523)->text(), "3rd Tank Company");
    EXPECT_FALSE(dialog->GetTab()->GetDetail(6525)->isHidden());
    // toInt gives 0 for text that is no number, so this also checks that a number is shown.
    EXPECT_GT(dialog->GetTab()->GetDetail(6525)->text().toInt(), 0);
    // Saved with the row's figures shown.
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        m_control->resize(size);
        QApplication::processEvents();
        const QRect inWindow(m_window->mapFromGlobal(dialog->pos()), dialog->size());
        EXPECT_TRUE(m_window->rect().contains(inWindow)) << size.width();
        const QString path =
            QStringLiteral("%1/reinforcements-%2x%3.png").arg(TARVEX_BUILD_FOLDER).arg(size.width()).arg(size.height());
        EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
    }

    const auto& forces = GetToolSelections().GetSelectedForces();
    // Whether the unit already has an object on the map depends on the scenario's data. With one,
    // the row must select exactly that force; without one, the click must leave the selection
    // empty.
    if (GameAnimForceObject::FindLive(row.unitClassID, row.unitObjectID) != nullptr) {
        ASSERT_EQ(forces.size(), 1U);
        EXPECT_EQ(forces.front()->GetKind(), ToolSelectionKind::kReinforcement);
        // Deselected on the map, the row lets go.
        GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
        GetToolSelections().NotifyIfChanged();
        QApplication::processEvents();
        EXPECT_EQ(list->GetSelectedReinforcement(), nullptr);
        EXPECT_TRUE(dialog->GetTab()->GetDetail(6525)->isHidden());
    } else {
        EXPECT_TRUE(forces.empty()) << "a unit with no map object selected something";
    }

    // At 11:00 the row is still there; a minute later it has gone.
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 360), std::chrono::seconds(120)));
    // The row's removal is looked for only after the run's notifications have been delivered. At
    // 360 minutes after the start it is 11:00, the arrival minute itself, and the row still counts
    // as to come.
    DeliverPendingUpdates();
    QApplication::processEvents();
    EXPECT_EQ(list->count(), 1);
    ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(start + 362), std::chrono::seconds(120)));
    DeliverPendingUpdates();
    QApplication::processEvents();
    EXPECT_EQ(list->count(), 0);
    // Shown again, the schedule is the same: the arrival stays gone.
    dialog->GetTab()->Refresh();
    EXPECT_EQ(list->count(), 0);
}
} // namespace reinforcement_tab
