/*
 * Checks how supply amounts become chart series, and how the chart, the tab's fields and the
 * shared tool selection follow one another. The first tests hand plain data to static functions,
 * the next put a tab in a bare widget, and the last opens the dialog in a running game. Choices
 * run both ways: a click on a column selects an entry point in GetToolSelections(), and a
 * selection made on the map changes the active series once NotifyIfChanged has passed it on.
 */
#include "GameWindowTestSupport.h"

#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "frontend/KXGraphControl.h"
#include "shell/FGIconRadioButton.h"
#include "shell/FGScenSupplyDialog.h"
#include "shell/FGSupplyTab.h"
#include "shell/FGToolBarRow.h"
#include "tools/ToolSelectedObject.h"

#include <QLabel>

#include <cmath>

// The supply chart: how each day's supply is shared between the entry
// points, the tab's buttons and fields, and the dialog in a game of the
// sample (two entry points, the western road three times the northern's
// weight).
namespace supply_tab
{
using Source = FGSupplyTab::Source;

// The three type numbers are fixed, so a test that reads the fields knows their texts: arrival 1
// reads "Air Drop", road 3 "Road" and move 5 "Wheeled". Each pair in days is a day and the amount
// for that day.
FGSupplyTab::EntryPointSource Point(std::int32_t id, const char* name,
                                    std::vector<std::pair<std::int32_t, std::int32_t>> days)
{
    FGSupplyTab::EntryPointSource point;
    point.objectID = id;
    point.name = name;
    point.days = std::move(days);
    point.arrivalType = 1;
    point.roadType = 3;
    point.moveType = 5;
    return point;
}

// Drops the day of each point and keeps the order, so the expected tables can list bare values by
// position.
std::vector<double> Values(const KXGraphControl::Series& series)
{
    std::vector<double> values;
    for (const auto& point : series.points)
        values.push_back(point.second);
    return values;
}

// A value is 100 * level * amount / total, the total being taken over the entry points for that
// day. With level 0.5 and amounts 1 and 3, the values are 0.5 * 1/4 * 100 = 12.5 and 37.5. In the
// repeated day case the total stays 1 + 1 = 2, so West's second record plots 5 / 2 * 100 = 250.
TEST(SupplyChartTest, EachDaysLevelIsSharedByTheEntryPointsAmounts)
{
    struct Case
    {
        const char* what;
        Source source;
        std::vector<std::vector<double>> values;
    } const cases[] = {
        {"three to one, full supply",
         {{{1, 1.0}, {2, 1.0}}, {Point(1, "West", {{1, 3}, {2, 3}}), Point(2, "North", {{1, 1}, {2, 1}})}},
         {{75, 75}, {25, 25}}},
        {"half supply on the second day",
         {{{1, 1.0}, {2, 0.5}}, {Point(1, "West", {{1, 1}, {2, 1}}), Point(2, "North", {{1, 1}, {2, 3}})}},
         {{50, 12.5}, {50, 37.5}}},
        {"a day the side has no record of plots 0",
         {{{1, 1.0}}, {Point(1, "West", {{1, 2}, {2, 2}})}},
         {{100, 0}}},
        {"a day whose amounts are all 0 plots 0",
         {{{1, 1.0}, {2, 1.0}}, {Point(1, "West", {{1, 1}, {2, 0}}), Point(2, "North", {{1, 1}, {2, 0}})}},
         {{50, 0}, {50, 0}}},
        {"a point's second record of a day does not count twice",
         {{{1, 1.0}}, {Point(1, "West", {{1, 1}, {1, 5}}), Point(2, "North", {{1, 1}})}},
         {{50, 250}, {50}}},
        {"no entry points: no series", {{{1, 1.0}}, {}}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<KXGraphControl::Series> series = FGSupplyTab::BuildSeries(c.source);
        // Fatal on a mismatch, because the loop below indexes both lists by the same position.
        ASSERT_EQ(series.size(), c.values.size()) << c.what;
        for (std::size_t i = 0; i < series.size(); ++i) {
            // Series keep the order of the entry points; a series index is later used to find the
            // matching record.
            EXPECT_EQ(series[i].name, c.source.entryPoints[i].name) << c.what;
            const std::vector<double> values = Values(series[i]);
            ASSERT_EQ(values.size(), c.values[i].size()) << c.what;
            for (std::size_t d = 0; d < values.size(); ++d) {
                // A day whose amounts add up to 0 would divide 0 by 0 and give NaN, so the total
                // has to be tested before the division.
                EXPECT_TRUE(std::isfinite(values[d])) << c.what;
                EXPECT_NEAR(values[d], c.values[i][d], 1e-9) << c.what << " series " << i << " day " << d;
            }
        }
    }
}

// Both ends of the range are tried: 6 is too high for a move type and -1 too low for a road type.
// The result is an empty string and not a null pointer, so callers can show it as it is.
TEST(SupplyChartTest, TheTypesAreNamedAndOutOfRangeTypesAreBlank)
{
    EXPECT_STREQ(FGSupplyTab::ArrivalTypeText(2), "Air Landing");
    EXPECT_STREQ(FGSupplyTab::RoadTypeText(4), "Highway");
    EXPECT_STREQ(FGSupplyTab::MoveTypeText(0), "Bicycle");
    EXPECT_STREQ(FGSupplyTab::MoveTypeText(6), "");
    EXPECT_STREQ(FGSupplyTab::RoadTypeText(-1), "");
}

TEST(SupplyTabTest, WithoutEntryPointsTheChartIsEmptyAndTheFieldsStayHidden)
{
    QWidget holder;
    FGSupplyTab* tab = FGSupplyTab::CreateInDialog(4, 4, nullptr, &holder);
    holder.show();
    EXPECT_TRUE(tab->GetChart()->GetSeries().empty());
    EXPECT_FALSE(tab->AreFieldsShown());
    // A click anywhere chooses nothing.
    QTest::mouseClick(tab->GetChart(), Qt::LeftButton, Qt::NoModifier, tab->GetChart()->rect().center());
    // -1 stands for no active series; 0 would already be the first one.
    EXPECT_EQ(tab->GetChart()->GetActiveSeries(), -1);
    EXPECT_FALSE(tab->AreFieldsShown());
    // Saving returns false when the picture can't be written, so the build folder has to exist and
    // be writable for this test to pass. The picture itself is not compared with anything here.
    EXPECT_TRUE(holder.grab().save(QStringLiteral("%1/supply-empty.png").arg(TARVEX_BUILD_FOLDER)));
}

TEST(SupplyTabTest, TheChartStartsStackedAndLinesDrawsLinesAtOnce)
{
    QWidget holder;
    FGSupplyTab* tab = FGSupplyTab::CreateInDialog(4, 4, nullptr, &holder);
    // Amounts 3 and 1 share day 1 as 75 and 25, amounts 1 and 1 share day 2 as 50 and 50. North
    // therefore has a column on day 2 that is tall enough to click.
    tab->BuildChartData({{{1, 1.0}, {2, 1.0}}, {Point(11, "West", {{1, 3}, {2, 1}}), Point(12, "North", {{1, 1}, {2, 1}})}});
    holder.show();
    EXPECT_EQ(tab->GetChart()->GetStyle(), KXGraphControl::kStackedColumns);
    EXPECT_TRUE(tab->GetStyleButton(FGSupplyTab::kStackedButtonId)->isChecked());
    QTest::mouseClick(tab->GetStyleButton(FGSupplyTab::kLinesButtonId), Qt::LeftButton);
    EXPECT_EQ(tab->GetChart()->GetStyle(), KXGraphControl::kLines);
    // The style buttons exclude one another: checking the lines button has to release the stacked
    // one.
    EXPECT_FALSE(tab->GetStyleButton(FGSupplyTab::kStackedButtonId)->isChecked());
    QTest::mouseClick(tab->GetStyleButton(FGSupplyTab::kColumnsButtonId), Qt::LeftButton);
    EXPECT_EQ(tab->GetChart()->GetStyle(), KXGraphControl::kColumns);
    // A click on the northern road's column of day 2 picks its series.
    const QRect column = tab->GetChart()->ValueRect(1, 2);
    // The first argument of ValueRect is the series index, the second the day itself and not its
    // position. An empty rectangle has no usable centre, so the test stops here and doesn't click
    // at a meaningless point.
    ASSERT_FALSE(column.isEmpty());
    QTest::mouseClick(tab->GetChart(), Qt::LeftButton, Qt::NoModifier, column.center());
    EXPECT_EQ(tab->GetChart()->GetActiveSeries(), 1);
    EXPECT_TRUE(tab->AreFieldsShown());
    EXPECT_EQ(tab->GetField(FGSupplyTab::kNameId)->text(), "North");
    EXPECT_EQ(tab->GetField(FGSupplyTab::kArrivalId)->text(), "Air Drop");
    EXPECT_EQ(tab->GetField(FGSupplyTab::kRoadId)->text(), "Road");
    EXPECT_EQ(tab->GetField(FGSupplyTab::kMoveId)->text(), "Wheeled");
    // The selection holds the object ID given to Point, 12, and not the series index 1.
    EXPECT_EQ(GetToolSelections().GetSelectedSupplyEntryPoint(), 12);
    // The selection outlives this tab, so it is emptied for the tests that follow, and the change
    // is passed on while the tab still exists.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().NotifyIfChanged();
}

class SupplyInGameTest : public game_window_test::ShellTest
{
protected:
    // Returns null after a failed check, since the fatal gtest assertions can't be used in a
    // function that returns a value; callers must test the result. Dialog types count from 1 and
    // the buttons from 0, hence the - 1.
    FGScenSupplyDialog* Open()
    {
        auto* dialog = dynamic_cast<FGScenSupplyDialog*>(m_window->GetDialog(FGScenSupplyDialog::kDialogType));
        QPushButton* button = m_window->GetToolBars()->GetDialogButton(FGScenSupplyDialog::kDialogType - 1);
        EXPECT_TRUE(dialog != nullptr && button != nullptr && button->isEnabled());
        if (dialog == nullptr || button == nullptr)
            return nullptr;
        if (!dialog->IsShowing())
            button->click();
        QApplication::processEvents();
        return dialog;
    }
    // Passes on a pending selection change first and then runs the events it may have posted. Call
    // it after a change of selection and before checking the chart or the fields.
    static void Settle()
    {
        GetToolSelections().NotifyIfChanged();
        QApplication::processEvents();
    }
};

// The first of the player's units the map shows.
class FirstOwnUnit final : public GameAnimObjectVisitor
{
public:
    // Visit can be called again after a match, so the test on found keeps the first unit and
    // ignores later ones. The cast gives null for objects that are not forces, and these are
    // skipped.
    bool Visit(GameAnimObject& object) override
    {
        auto* unit = dynamic_cast<GameAnimForceObject*>(&object);
        if (found == nullptr && unit != nullptr && unit->GetData().IsPlayerSide() && unit->GetData().GetStatus() == 0)
            found = unit;
        return false;
    }
    GameAnimForceObject* found = nullptr;
};

TEST_F(SupplyInGameTest, EachDayIsSharedBetweenTheRoadsAndASeriesLeadsToItsEntryPoint)
{
    OpenFirstScenario();
    FGScenSupplyDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGSupplyTab* tab = dialog->GetTab();
    ASSERT_NE(tab, nullptr);
    KXGraphControl* chart = tab->GetChart();
    ASSERT_EQ(chart->GetSeries().size(), 2U);
    EXPECT_EQ(chart->GetSeries()[0].name, "Western road");
    EXPECT_EQ(chart->GetSeries()[1].name, "Northern road");
    const std::vector<int> days = chart->GetCategories();
    EXPECT_EQ(days, (std::vector<int>{1, 2}));
    // Whatever the weights are, the shares of a day add up to its level; 100 means full supply on
    // both days of the sample.
    for (const int day : days) {
        double sum = 0;
        for (const auto& series : chart->GetSeries())
            for (const auto& point : series.points)
                if (point.first == day)
                    sum += point.second;
        EXPECT_NEAR(sum, 100.0, 1e-9) << "day " << day;
    }
    EXPECT_FALSE(tab->AreFieldsShown());

    // A click on the western road's column: its entry point is selected,
    // the map centred on it and its particulars shown.
    const FGSupplyTab::Record& west = *tab->GetRecords()[0];
    // Gives the map a known centre first, so that the check on the entry point's place below
    // doesn't depend on where the scenario opened.
    m_view->ZoomToCentreOn(1, FPPoint<std::int32_t>(7000, 7000));
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, chart->ValueRect(0, 1).center());
    Settle();
    EXPECT_EQ(chart->GetActiveSeries(), 0);
    EXPECT_EQ(GetToolSelections().GetSelectedSupplyEntryPoint(), west.objectID);
    EXPECT_TRUE(tab->AreFieldsShown());
    EXPECT_EQ(tab->GetField(FGSupplyTab::kNameId)->text(), "Western road");
    EXPECT_EQ(tab->GetField(FGSupplyTab::kArrivalId)->text(), "Ground");
    const QPoint shown = m_view->MapToClient(west.location);
    EXPECT_TRUE(m_view->rect().contains(shown)) << "the map shows the entry point";
    EXPECT_TRUE(dialog->grab().save(QStringLiteral("%1/supply.png").arg(TARVEX_BUILD_FOLDER)));
    QTest::mouseClick(tab->GetStyleButton(FGSupplyTab::kLinesButtonId), Qt::LeftButton);
    EXPECT_TRUE(dialog->grab().save(QStringLiteral("%1/supply-lines.png").arg(TARVEX_BUILD_FOLDER)));

    // A unit selected on the map: the series lets go and the unit stays
    // selected.
    FirstOwnUnit visitor;
    GetGameAnimManager().Visit(visitor, false);
    ASSERT_NE(visitor.found, nullptr);
    // The entry point has to leave the selection before the unit enters it, or both could be
    // selected together.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().Select(ToolSelectedForce(visitor.found, ToolSelectionKind::kForce));
    Settle();
    EXPECT_EQ(chart->GetActiveSeries(), -1);
    EXPECT_FALSE(tab->AreFieldsShown());
    // Guards against the tab emptying the whole selection when it lets its own series go: the unit
    // must survive that.
    EXPECT_EQ(GetToolSelections().GetSelectedForces().size(), 1U);
    // The northern road selected on the map: its series becomes the active one.
    const FGSupplyTab::Record& north = *tab->GetRecords()[1];
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().Select(ToolSelectedSupplyEntryPoint(north.objectID));
    Settle();
    // Record 1 and series 1 are the same road, so the selected object ID has led back to the right
    // index.
    EXPECT_EQ(chart->GetActiveSeries(), 1);
    EXPECT_EQ(tab->GetField(FGSupplyTab::kNameId)->text(), "Northern road");
}
} // namespace supply_tab
