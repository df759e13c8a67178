/*
 * Checks how objectives become rows, how those rows are drawn, and how the dialog follows a game.
 * The first tests call the static functions of the list and the tab with plain figures; the
 * fixture tests then push made-up items through RefreshWith and read the detail controls by number
 * or the pixels of a grabbed picture. The game tests run a scenario to a given minute, click rows
 * as a player would, and compare the list with the side's own conditions, read under the game
 * thread's state lock. Selection passes both ways between list and map, and each change has to be
 * notified before it is checked.
 */
#include "GameWindowTestSupport.h"

#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameEventThread.h"
#include "foundation/FPNotificationQueue.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "shell/FGAnimLookup.h"
#include "shell/FGObjectiveListBoxControl.h"
#include "shell/FGScenObjDialog.h"
#include "shell/FGScenarioTab.h"
#include "shell/FGToolBarRow.h"
#include "tasks/ScenTask.h"
#include "tools/ToolSelectedObject.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

// The objectives: how the rows are ordered, chained, shared out and drawn,
// what the details show of each kind of row, and the list in a game of the
// sample, where its bars follow the side's tally.
namespace scenario_tab
{
using Side = FGObjectiveListBoxControl::SideFigures;

// Builds an objective that belongs to no chain unless a chain number is given. The default H-hour
// is the same for all, so objectives made without one differ in order by their points.
FGObjectiveItem Objective(const std::string& name, std::uint32_t points, std::int32_t chain = 0,
                          std::uint32_t hHourMinute = 100, std::int32_t key = 0)
{
    FGObjectiveItem item;
    item.name = name;
    item.points = points;
    item.chain = chain;
    item.hHour = FPDateTime::FromMinutes(hHourMinute);
    // A key made from the name lies between 1 and 65536: the mask leaves 0 to 65535 and one is
    // added. It is thus never 0, which marks an objective without a place on the map. Its value
    // depends on the standard library's hash, so no test may count on a particular number.
    item.taskKey = key != 0 ? key : static_cast<std::int32_t>(std::hash<std::string>()(name) & 0xFFFF) + 1;
    item.conditionKey = item.taskKey;
    return item;
}

std::vector<std::string> Names(const std::vector<FGObjectiveItem>& items)
{
    std::vector<std::string> names;
    for (const FGObjectiveItem& item : items)
        names.push_back(item.name);
    return names;
}

TEST(ObjectiveListTest, DestroyTheEnemyLeadsThenEarlierHHoursAndAtEqualTimesTheMoreValuable)
{
    // The figures are the side's total points, the points possible and earned for destroying the
    // enemy, and the fraction of kills.
    Side side{1000, 100, 0, CPodFloat()};
    // An unset H-hour sorts last, however valuable.
    FGObjectiveItem unset = Objective("unset", 900);
    unset.hHour = FPDateTime();
    const std::vector<std::string> expected = {"Destroy the Enemy", "large", "small", "late", "unset"};
    // Handed over out of order. "large" and "small" share minute 100, so 300 points go before 10;
    // "late" follows at minute 300 in spite of its 500 points.
    const std::vector<FGObjectiveItem> sorted = FGObjectiveListBoxControl::BuildItems(
        side, {Objective("late", 500, 0, 300), Objective("small", 10, 0, 100), unset, Objective("large", 300, 0, 100)});
    EXPECT_EQ(Names(sorted), expected);
}

TEST(ObjectiveListTest, ObjectivesOfOneChainNumberFormAChainWhoseFirstRowCarriesTheWholeChainsShare)
{
    // A chain worth 10, 20 and 30 of a side total of 120, between two
    // unchained rows; the chain's rows keep their time order.
    Side side{120, 40, 0, CPodFloat()};
    // Of the total of 120, destroying the enemy is worth 40, which is 33 percent, and "alone" 20,
    // which is 17. The chain adds up to 10 + 20 + 30 = 60, which is 50 percent. "alone" comes
    // before the chain because its H-hour is minute 50.
    const std::vector<FGObjectiveItem> items = FGObjectiveListBoxControl::BuildItems(
        side, {Objective("second", 20, 3, 200), Objective("alone", 20, 0, 50), Objective("first", 10, 3, 100),
               Objective("third", 30, 3, 300)});
    ASSERT_EQ(Names(items), (std::vector<std::string>{"Destroy the Enemy", "alone", "first", "second", "third"}));
    struct Row
    {
        bool head;
        bool member;
        // The later rows of a chain hold the chain's whole share too, not their own part, so a sum
        // over rows must skip them.
        std::string percent;
    } const expected[] = {{false, false, "33"}, {false, false, "17"}, {true, false, "50"}, {false, true, "50"},
                          {false, true, "50"}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].name);
        EXPECT_EQ(items[i].chainHead, expected[i].head);
        EXPECT_EQ(items[i].chainMember, expected[i].member);
        EXPECT_EQ(FGObjectiveListBoxControl::PercentText(items[i].share), expected[i].percent);
    }
}

TEST(ObjectiveListTest, ATotalBelowOneGivesEveryRowAShareOfNothing)
{
    // Zero would divide by nothing and a negative total would turn the shares negative; both must
    // come out as 0 percent, for the row BuildItems puts in front as well as for the objective.
    for (const std::int32_t total : {0, -5}) {
        SCOPED_TRACE(total);
        const std::vector<FGObjectiveItem> items =
            FGObjectiveListBoxControl::BuildItems(Side{total, 40, 10, CPodFloat()}, {Objective("a", 10)});
        for (const FGObjectiveItem& item : items)
            EXPECT_EQ(FGObjectiveListBoxControl::PercentText(item.share), "0");
    }
}

TEST(ObjectiveListTest, PercentagesAndBarsStayInTheirRangeWhateverTheFileHolds)
{
    struct Case
    {
        double share;
        const char* text;
    } const percents[] = {{0.0, "0"},          {0.004, "0"},
                          {0.005, "1"},        {0.5, "50"},
                          {1.0, "100"},        {1e12, "999999"},
                          {-3.0, "0"},         {std::numeric_limits<double>::infinity(), "0"},
                          {std::nan(""), "0"}};
    // Halves round up: 0.005 is 0.5 percent and reads "1", while 0.004 reads "0". Values too large
    // stop at 999999; negative, infinite and undefined ones read "0".
    for (const Case& row : percents)
        EXPECT_EQ(FGObjectiveListBoxControl::PercentText(row.share), row.text) << row.share;
    struct Bar
    {
        int height;
        std::uint32_t earned;
        std::uint32_t points;
        int filled;
    } const bars[] = {{10, 0, 100, 0}, {10, 50, 100, 5}, {10, 100, 100, 10}, {10, 400, 100, 10},
                      {10, 5, 0, 0},   {10, UINT32_MAX, 1, 10}, {0, 5, 10, 0}};
    // The filled part is height times earned over points, so 50 of 100 fills 5 of 10 pixels, and
    // 400 of 100 stops at the full 10. Zero points fill nothing instead of dividing by zero. With
    // UINT32_MAX earned, height times earned no longer fits 32 bits, yet the bar must still be
    // full.
    for (const Bar& bar : bars)
        EXPECT_EQ(FGObjectiveListBoxControl::BarFill(bar.height, bar.earned, bar.points), bar.filled)
            << bar.earned << " of " << bar.points;
}

TEST(ObjectiveListTest, ANameTooLongForItsRoomEndsInDotsAndAnyRoomLeftKeepsAsMuchAsFits)
{
    QFont font;
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    const QString name = QStringLiteral("Take and hold the road bridge at Vellin.");
    // The widths are measured with the same metrics the function is given, so the cases hold
    // whatever font the machine supplies.
    const int whole = metrics.horizontalAdvance(name);
    const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
    struct Case
    {
        const char* what;
        QString name;
        int width;
        QString shown;
    } const cases[] = {
        {"fits exactly", name, whole, name},
        {"empty name", QString(), 0, QString()},
        {"room for the dots only", name, dots, QStringLiteral("...")},
        {"not even the dots", name, dots - 1, QString()},
        // The space before "hold" goes, not a letter more than needed.
        {"cut at a space", name, metrics.horizontalAdvance(QStringLiteral("Take and...")),
         QStringLiteral("Take and...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FGObjectiveListBoxControl::ElideName(metrics, c.name, c.width), c.shown);
    }
    // One pixel short of the whole: the longest beginning that fits with its dots.
    const QString cut = FGObjectiveListBoxControl::ElideName(metrics, name, whole - 1);
    ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
    EXPECT_LE(metrics.horizontalAdvance(cut), whole - 1);
    const QString kept = cut.left(cut.size() - 3);
    EXPECT_TRUE(name.startsWith(kept));
    // The kept beginning plus its next letter must be too wide. It is trimmed first because a
    // space before the dots is dropped, so a space alone would add no width.
    EXPECT_GT(metrics.horizontalAdvance(name.left(kept.size() + 1).trimmed() + QStringLiteral("...")), whole - 1)
        << "one letter more would have fitted";
}

TEST(ObjectiveListTest, PercentPairsAreOfTheTotalAndZerosWithoutOne)
{
    // 30 of 120 is 25.0 and 60 of 120 is 50.0. The next pair checks the rounding to one decimal: 1
    // of 7 is 14.28 and 3 of 7 is 42.86.
    EXPECT_EQ(FGScenarioTab::PercentPairText(30, 60, 120), "25.0 / 50.0");
    EXPECT_EQ(FGScenarioTab::PercentPairText(1, 3, 7), "14.3 / 42.9");
    EXPECT_EQ(FGScenarioTab::PercentPairText(30, 60, 0), "0.0 / 0.0");
    EXPECT_EQ(FGScenarioTab::PercentPairText(30, 60, -1), "0.0 / 0.0");
    // Points near the limits of the file's numbers still fit the text.
    EXPECT_EQ(FGScenarioTab::PercentPairText(INT32_MAX, INT32_MAX, 1), "214748364700.0 / 214748364700.0");
    EXPECT_EQ(FGScenarioTab::PairText(-2, 7), "-2 / 7");
}

// A tab on its own, filled with made-up objectives.
class ScenarioTabFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tab = FGScenarioTab::CreateInDialog(4, 4, nullptr, &m_host);
        // The tab is placed at 4, 4, so 8 more than its size hint leaves the same 4 pixels free on
        // the right and below.
        m_host.resize(m_tab->sizeHint() + QSize(8, 8));
    }

    void Fill(const Side& side, std::vector<FGObjectiveItem> objectives)
    {
        m_tab->RefreshWith(side, std::move(objectives));
    }
    void SelectRow(const std::string& name)
    {
        // Goes by name because BuildItems reorders the objectives. If two rows share the name, the
        // last one is taken; if none has it, the current row stays, and a test would then read
        // that row's details.
        const auto& items = m_tab->GetList()->GetItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].name == name)
                m_tab->GetList()->setCurrentRow(static_cast<int>(i));
        // Called directly, so the details are up to date on return without events having to be
        // processed.
        m_tab->ShowSelectedDetails();
    }
    QString Text(int id) const { return m_tab->GetDetail(id)->text(); }
    bool Enabled(int id) const { return m_tab->GetDetail(id)->isEnabled(); }
    // Asks isHidden and not isVisible: the host window is not shown in most of these tests, and Qt
    // calls no child visible while its window is not shown.
    bool Shown(int id) const { return !m_tab->GetDetail(id)->isHidden(); }

    QWidget m_host;
    FGScenarioTab* m_tab = nullptr;
};

TEST_F(ScenarioTabFixture, WithoutASelectedRowTheDetailsAreHidden)
{
    Fill(Side{100, 20, 0, CPodFloat()}, {Objective("a", 80)});
    EXPECT_EQ(m_tab->GetList()->GetSelectedObjective(), nullptr);
    for (int id = FGScenarioTab::kFirstDetail; id <= FGScenarioTab::kLastDetail; ++id)
        EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(ScenarioTabFixture, DestroyTheEnemyShowsTheKillsAndTheNextRefreshNamesTheUnitsAgain)
{
    // 20 points earned and 80 possible of a total of 200 give "10.0 / 40.0". The kill fraction
    // 0.375 is 37.5 percent and is cut to 37, not rounded.
    Side side{200, 80, 20, CPodFloat(0.375)};
    Fill(side, {Objective("hill", 120)});
    SelectRow("Destroy the Enemy");
    EXPECT_EQ(Text(6512), "% of Kills");
    EXPECT_EQ(Text(6515), "10.0 / 40.0");
    EXPECT_EQ(Text(6513), "37");
    for (int id : {6503, 6505, 6507, 6509, 6511})
        EXPECT_EQ(Text(id), "0.0 / 0.0") << id;
    for (int id = FGScenarioTab::kFirstDetail; id <= FGScenarioTab::kLastDetail; ++id) {
        // These four controls alone concern kills; the other details stay in place but greyed,
        // with zeros in their pairs.
        const bool kills = id == 6512 || id == 6513 || id == 6514 || id == 6515;
        EXPECT_EQ(Enabled(id), kills) << id;
    }
    // The row stays selected through a refresh; the label is set afresh
    // before the row's details.
    Fill(side, {Objective("hill", 120)});
    ASSERT_NE(m_tab->GetList()->GetSelectedObjective(), nullptr);
    EXPECT_TRUE(m_tab->GetList()->GetSelectedObjective()->IsDestroyTheEnemy());
    EXPECT_EQ(Text(6512), "% of Kills");
    SelectRow("hill");
    EXPECT_EQ(Text(6512), "No of Units");
}

TEST_F(ScenarioTabFixture, AnExitObjectiveGreysItsOccupationAndKillsAndNeverShowsMoreEarnedThanPossible)
{
    // With a side total of 200, occupation of 10 and 20 reads "5.0 / 10.0". The 70 points earned
    // for completion are held to the 40 possible, so both halves read 20.0. The three quotas below
    // appear as plain counts, not percentages.
    FGObjectiveItem exit = Objective("road east", 60);
    exit.taskType = FGScenarioTab::kExitTaskType;
    exit.occupationEarned = 10;
    exit.occupationPossible = 20;
    exit.completionEarned = 70; // more than possible: a chain shares points
    exit.completionPossible = 40;
    exit.antiPersonnelExited = 3;
    exit.antiPersonnelQuota = 9;
    exit.armourExited = 1;
    exit.armourQuota = 2;
    exit.bombardExited = 0;
    exit.bombardQuota = 5;
    exit.unitsExited = 4;
    FGObjectiveItem hold = Objective("hill", 60);
    hold.occupationEarned = 15;
    hold.occupationPossible = 30;
    hold.completionEarned = 6;
    hold.completionPossible = 30;
    Fill(Side{200, 80, 0, CPodFloat()}, {exit, hold});

    SelectRow("road east");
    EXPECT_EQ(Text(6503), "5.0 / 10.0");
    EXPECT_EQ(Text(6505), "20.0 / 20.0");
    EXPECT_EQ(Text(6507), "3 / 9");
    EXPECT_EQ(Text(6509), "1 / 2");
    EXPECT_EQ(Text(6511), "0 / 5");
    EXPECT_EQ(Text(6513), "4");
    for (int id = FGScenarioTab::kFirstDetail; id <= FGScenarioTab::kLastDetail; ++id) {
        // Occupation and kills do not apply to an exit objective, so their labels and figures are
        // greyed.
        const bool greyed = id == 6502 || id == 6503 || id == 6514 || id == 6515;
        EXPECT_EQ(Enabled(id), !greyed) << id;
    }

    // Chosen after the exit objective, so this also shows that none of its counts, unit number or
    // enabled controls remain behind.
    SelectRow("hill");
    EXPECT_EQ(Text(6503), "7.5 / 15.0");
    EXPECT_EQ(Text(6505), "3.0 / 15.0");
    EXPECT_EQ(Text(6507), "0.0 / 0.0");
    EXPECT_EQ(Text(6513), "0");
    for (int id = FGScenarioTab::kFirstDetail; id <= FGScenarioTab::kLastDetail; ++id) {
        const bool open = id >= 6498 && id <= 6505;
        EXPECT_EQ(Enabled(id), open) << id;
    }
}

TEST_F(ScenarioTabFixture, AScenarioWithoutVictoryPointsShowsEveryPercentagePairAsZeros)
{
    FGObjectiveItem hold = Objective("hill", 60);
    hold.occupationEarned = 15;
    hold.occupationPossible = 30;
    hold.completionEarned = 6;
    hold.completionPossible = 30;
    // The total is 0 while the points themselves are not, so each pair would divide by zero if the
    // total were not checked first.
    Fill(Side{0, 80, 40, CPodFloat()}, {hold});
    for (const char* row : {"hill", "Destroy the Enemy"}) {
        SelectRow(row);
        for (int id : {6503, 6505, 6515})
            EXPECT_EQ(Text(id), "0.0 / 0.0") << row << " " << id;
    }
}

// The colour of the pixel, 0x00BBGGRR as the list's colours are given.
std::uint32_t ColourAt(const QImage& image, QPoint point)
{
    const QColor colour = image.pixelColor(point);
    // Red goes into the lowest byte, the reverse of Qt's own order, so pure red is 0x000000FF
    // here.
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

TEST_F(ScenarioTabFixture, AChainsLaterRowIsDrawnWithItsLineAndWithoutPercentageOrBar)
{
    FGObjectiveItem first = Objective("first", 20, 2, 100);
    // Earned in full, so that the pixel looked at inside the head's bar has the earned colour
    // wherever in the bar's height it lies.
    first.earned = 20;
    FGObjectiveItem second = Objective("second", 20, 2, 200);
    Fill(Side{100, 60, 0, CPodFloat()}, {first, second});
    m_host.show();
    QApplication::processEvents();
    FGObjectiveListBoxControl* list = m_tab->GetList();
    // The viewport is grabbed rather than the whole list, because visualItemRect answers in
    // viewport coordinates; the row rectangles can then be used as places in the picture.
    const QImage image = list->viewport()->grab().toImage();
    image.save(QStringLiteral("%1/objectives-chain.png").arg(TARVEX_BUILD_FOLDER));
    // Row 0 is "Destroy the Enemy", so the chain's two rows are 1 and 2.
    const QRect head = list->visualItemRect(list->item(1));
    const QRect member = list->visualItemRect(list->item(2));
    // The bar's inside: the head's is earned in full; the member has none.
    const QPoint headBar(head.right() - 3, head.center().y());
    const QPoint memberBar(member.right() - 3, member.center().y());
    EXPECT_EQ(ColourAt(image, headBar), FGObjectiveListBoxControl::kBarEarnedColour);
    EXPECT_NE(ColourAt(image, memberBar), FGObjectiveListBoxControl::kBarEarnedColour);
    // Ruling out the empty and frame colours as well shows that no bar is drawn at all, not merely
    // one without points.
    EXPECT_NE(ColourAt(image, memberBar), FGObjectiveListBoxControl::kBarEmptyColour);
    EXPECT_NE(ColourAt(image, memberBar), FGObjectiveListBoxControl::kBarFrameColour);
    // The chain's line runs down the left edge from the head's middle to the member's.
    for (int y = head.center().y() + 1; y < member.center().y(); ++y)
        EXPECT_EQ(ColourAt(image, QPoint(member.left(), y)), FGObjectiveListBoxControl::kChainColour) << y;
    // The percentage only on the head: no text right of the member's name.
    bool textOnMember = false;
    // Looks through a strip that ends short of the right edge, where the bar would stand. The
    // member's name is short enough not to reach it, so a pixel in the text colour here could only
    // come from a percentage.
    for (int x = member.right() - 40; x < member.right() - 8; ++x)
        for (int y = member.top(); y <= member.bottom(); ++y)
            textOnMember = textOnMember ||
                           ColourAt(image, QPoint(x, y)) == FGObjectiveListBoxControl::TextColourOf(list->GetItems()[2]);
    EXPECT_FALSE(textOnMember);
}

// The dialog in a game of the sample.
class ObjectivesInGameTest : public game_window_test::ShellTest
{
protected:
    // The game the minutes after its start, paused.
    void PlayFor(std::uint32_t minutes)
    {
        // The first call opens the scenario and notes its starting minute; later calls count from
        // that same minute. PlayFor(720) after PlayFor(600) therefore runs 120 minutes more, not
        // 720. An ASSERT that fails in here leaves this helper only, not the calling test.
        if (m_document == nullptr) {
            OpenFirstScenarioOnTheSamplePlan();
            ASSERT_NE(m_document, nullptr);
            m_start = m_document->GetEventThread()->GetRunState().gameMinutes;
        }
        ASSERT_TRUE(m_document->RunUntil(FPDateTime::FromMinutes(m_start + minutes), std::chrono::seconds(120)));
        QApplication::processEvents();
    }
    // In game minutes; it has a meaning only once PlayFor has opened the scenario.
    std::uint32_t m_start = 0;
    FGScenObjDialog* Open()
    {
        // Dialog types count one higher than the tool bar's buttons, hence the 1 taken off.
        QPushButton* button = m_window->GetToolBars()->GetDialogButton(FGScenObjDialog::kDialogType - 1);
        EXPECT_TRUE(button != nullptr && button->isEnabled());
        auto* dialog = dynamic_cast<FGScenObjDialog*>(m_window->GetDialog(FGScenObjDialog::kDialogType));
        EXPECT_NE(dialog, nullptr);
        if (button == nullptr || dialog == nullptr)
            return nullptr;
        if (!dialog->IsShowing())
            button->click();
        QApplication::processEvents();
        EXPECT_TRUE(dialog->isVisible());
        return dialog;
    }
    void ClickRow(FGObjectiveListBoxControl& list, int row)
    {
        // The row has to exist and be scrolled into view, since the click lands at its centre in
        // viewport coordinates. The selection change is then announced and Qt's events are run, so
        // that list, details and map selection agree when this returns.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(list.item(row)).center());
        GetToolSelections().NotifyIfChanged();
        QApplication::processEvents();
    }
};

TEST_F(ObjectivesInGameTest, TheSidesObjectivesShareOutItsPointsAndTheirBarsAreItsTally)
{
    PlayFor(600);
    FGScenObjDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGObjectiveListBoxControl* list = dialog->GetTab()->GetList();
    const std::vector<FGObjectiveItem>& items = list->GetItems();
    ASSERT_EQ(items.size(), 5U);
    EXPECT_EQ(items[0].name, "Destroy the Enemy");
    const std::vector<std::string> listed = Names(items);
    // Compared as a set without the first row, so the test does not depend on the order in which
    // the sample's H-hours place the four objectives.
    const std::set<std::string> names(std::next(listed.begin()), listed.end());
    EXPECT_EQ(names, (std::set<std::string>{"Take and hold the road bridge at Vellin.", "Take the ford south of Vellin.",
                                            "Clear the ridge east of the river.",
                                            "Keep the brigade's headquarters west of the river."}));
    // The first row of a chain already stands for the whole chain. Adding the later rows, which
    // repeat its share, would bring the sum above 1.
    double shares = 0.0;
    for (const FGObjectiveItem& item : items)
        if (!item.chainMember)
            shares += item.share;
    EXPECT_NEAR(shares, 1.0, 1e-9);
    // Only the ridge ends the battle.
    for (const FGObjectiveItem& item : items)
        EXPECT_EQ(item.ae, item.name == "Clear the ridge east of the river.") << item.name;

    // Each bar is what the side has scored on the objective this minute.
    std::int64_t earned = 0;
    {
        // The side belongs to the running game, so it is read under the state lock. The lock ends
        // with this block, before PlayFor runs the clock again.
        const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
        ScenSide* side = m_document->GetSide();
        ASSERT_NE(side, nullptr);
        for (const FGObjectiveItem& item : items) {
            if (item.IsDestroyTheEnemy()) {
                // Loss points can be negative, but the row's figure is unsigned: a plain cast
                // would make -5 into 4294967291.
                EXPECT_EQ(item.earned, static_cast<std::uint32_t>(std::max(0, side->GetLossPoints())));
                continue;
            }
            // Row and condition are matched by key, not by position, because the list is sorted.
            // Entries of the side may be null and are passed over.
            const ScenVictoryCondition* condition = nullptr;
            for (const auto& entry : side->GetVictoryConditions())
                if (entry.Get() != nullptr && entry.Get()->GetObjectID() == item.conditionKey)
                    condition = entry.Get();
            ASSERT_NE(condition, nullptr) << item.name;
            EXPECT_EQ(item.earned, static_cast<std::uint32_t>(condition->GetPointsScored())) << item.name;
            // Counts the victory conditions alone, as the row for destroying the enemy has already
            // been left by the continue. The later tally is built the same way, so the two can be
            // compared.
            earned += item.earned;
        }
    }
    EXPECT_GT(earned, 0) << "nothing earned by minute 600: the bars were not tested";

    // Later, the dialog shows the new tally without being touched.
    PlayFor(720);
    // Two different starting values, so figures that were never filled in cannot look like a match
    // in the failure message.
    std::int64_t tally = -1;
    std::int64_t shown = -2;
    const auto compare = [&] {
        // The minutes' notifications, as the program's idle step delivers them.
        DeliverPendingUpdates();
        {
            const std::lock_guard lock(m_document->GetEventThread()->GetStateLock());
            tally = 0;
            for (const auto& entry : m_document->GetSide()->GetVictoryConditions())
                if (entry.Get() != nullptr)
                    tally += entry.Get()->GetPointsScored();
        }
        shown = 0;
        for (const FGObjectiveItem& item : list->GetItems())
            if (!item.IsDestroyTheEnemy())
                shown += item.earned;
        // Equality alone would also hold if nothing had been scored since minute 600; the second
        // condition demands that the list shows more than it did then.
        return shown == tally && shown > earned;
    };
    // Tries again for up to five seconds and lets Qt's events run in between, so the refresh may
    // arrive some time after the clock has stopped.
    EXPECT_TRUE(QTest::qWaitFor(compare, 5000)) << "shown " << shown << ", tally " << tally << ", before " << earned;
}

TEST_F(ObjectivesInGameTest, ARowSelectsItsObjectivesMarkerAndTheMarkerPickedOnTheMapSelectsTheRow)
{
    PlayFor(10);
    FGScenObjDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGObjectiveListBoxControl* list = dialog->GetTab()->GetList();
    // The rows of the objective with a place on the map, and of one without.
    int marked = -1;
    int unmarked = -1;
    // The choice in brackets yields one of the two variables, and the row is assigned to it. The
    // last row of each kind is the one kept. Row 0 is passed over, as it is no objective.
    for (int row = 1; row < list->count(); ++row)
        (list->GetItems()[static_cast<std::size_t>(row)].taskKey != 0 ? marked : unmarked) = row;
    ASSERT_GT(marked, 0);
    ASSERT_GT(unmarked, 0);
    ClickRow(*list, marked);
    // Kept as a number, so it can still be compared at the end, after the selection has changed
    // several times.
    const std::int32_t key = list->GetItems()[static_cast<std::size_t>(marked)].taskKey;
    const GameAnimTask* route = FGAnimLookup::FindObjectiveRoute(key);
    ASSERT_NE(route, nullptr);
    const auto& waypoints = GetToolSelections().GetSelectedWayPoints();
    ASSERT_EQ(waypoints.size(), 1U);
    const auto* selected = dynamic_cast<const ToolSelectedWayPoint*>(waypoints.front().get());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetKind(), ToolSelectionKind::kObjectiveWayPoint);
    EXPECT_EQ(selected->GetWayPoint(), FGAnimLookup::LastWayPoint(route));
    // The map's selection change comes back to the list; it must settle on the row that was
    // clicked.
    EXPECT_EQ(list->currentRow(), marked);
    EXPECT_FALSE(dialog->GetTab()->GetDetail(6499)->isHidden());

    // An objective without a place on the map clears the map's selection and
    // keeps its row and details.
    ClickRow(*list, unmarked);
    EXPECT_TRUE(GetToolSelections().GetSelectedWayPoints().empty());
    ASSERT_NE(list->GetSelectedObjective(), nullptr);
    EXPECT_EQ(list->currentRow(), unmarked);
    EXPECT_FALSE(dialog->GetTab()->GetDetail(6503)->isHidden());

    // The objective's first marker picked on the map selects its row.
    GameAnimWayPoint* first = FGAnimLookup::FirstWayPoint(route);
    ASSERT_NE(first, nullptr);
    // The unmarked row is still the current one at this point, so the list really has to move for
    // the check below to hold.
    GetToolSelections().ClearSelection(ToolSelectionKind::kAll);
    GetToolSelections().Select(ToolSelectedWayPoint(first, ToolSelectionKind::kObjectiveWayPoint));
    GetToolSelections().NotifyIfChanged();
    QApplication::processEvents();
    ASSERT_NE(list->GetSelectedObjective(), nullptr);
    EXPECT_EQ(list->GetSelectedObjective()->taskKey, key);

    // "Destroy the Enemy" clears the map's selection.
    ClickRow(*list, 0);
    EXPECT_TRUE(GetToolSelections().GetSelectedWayPoints().empty());
    EXPECT_EQ(dialog->GetTab()->GetDetail(6512)->text(), "% of Kills");
}

TEST_F(ObjectivesInGameTest, TheDialogIsSavedAtTwoWindowSizes)
{
    PlayFor(30);
    FGScenObjDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    FGObjectiveListBoxControl* list = dialog->GetTab()->GetList();
    // Row 1 is the first objective, chosen so that the details are filled in when the pictures are
    // taken.
    ClickRow(*list, 1);
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        m_control->resize(size);
        QApplication::processEvents();
        // Whole inside the game window, every control inside the dialog.
        const QRect inWindow(m_window->mapFromGlobal(dialog->pos()), dialog->size());
        EXPECT_TRUE(m_window->rect().contains(inWindow)) << size.width();
        // findChildren goes through all levels, so controls inside the tab are included; those
        // hidden for the present row are skipped.
        for (const QWidget* child : dialog->findChildren<QWidget*>())
            if (child->isVisibleTo(dialog)) {
                // Mapped to the dialog step by step, because a nested control's own position is
                // relative to its direct parent.
                const QRect inDialog(child->mapTo(dialog, QPoint(0, 0)), child->size());
                EXPECT_TRUE(dialog->rect().contains(inDialog)) << child->objectName().toStdString();
            }
        const QString path =
            QStringLiteral("%1/objectives-%2x%3.png").arg(TARVEX_BUILD_FOLDER).arg(size.width()).arg(size.height());
        EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
        EXPECT_TRUE(m_control->grab().save(QStringLiteral("%1/objectives-window-%2x%3.png")
                                               .arg(TARVEX_BUILD_FOLDER)
                                               .arg(size.width())
                                               .arg(size.height())));
    }
}
} // namespace scenario_tab
