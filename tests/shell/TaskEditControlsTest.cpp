// The task edit pane's own controls on their own: the timing controls, the
// frontage and depth buttons with the pane's step table, the facing dial and
// the levels' bands.

#include "anim/GameAnimTask.h"
#include "foundation/FPContentFolders.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "shell/FGAngleControl.h"
#include "shell/FGFrontageDepthControl.h"
#include "shell/FGTaskDateTimeControl.h"
#include "shell/FGTaskDurationControl.h"
#include "shell/FGTaskEditDlgPane.h"
#include "shell/FGTaskViewDialog.h"
#include "shell/FGTaskViewDlgPane.h"
#include "tasks/TaskEnumerations.h"
#include "shell/KXLeftRightClickButton.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>
#include <numbers>
#include <string>

namespace task_edit_controls
{
using Pane = FGTaskEditDlgPane;

// A scenario from 06:00 on day 1 (minute 360 of the battle's first day) to
// the end of day 3: three calendar days.
class TimingControlTest : public ::testing::Test
{
protected:
    // The end is minute 3 * 1440 - 1 = 4319 counted from day 1, 00:00, which is 23:59 on day 3.
    // The controls are built without being handed a scenario, yet they stop at this end, so the
    // times must be set before a control is used.
    void SetUp() override
    {
        m_scenario->SetStartTime(FPDateTime(kDay + 360));
        m_scenario->SetCurrentTime(FPDateTime(kDay + 360));
        m_scenario->SetEndTime(FPDateTime(kDay + 3 * 1440 - 1));
        m_host.resize(300, 100);
    }
    // Times are counted in minutes. The battle's first day starts 100 whole days after zero, so a
    // day number and an absolute day can't be mixed up unnoticed.
    static constexpr int kDay = 100 * 1440;
    // Days count from 1: At(2, 6, 0) is kDay + 1440 + 360.
    static FPDateTime At(int day, int hour, int minute) { return FPDateTime(kDay + (day - 1) * 1440 + hour * 60 + minute); }
    // Joins the three button texts with bars, so one comparison covers the whole control; an unset
    // time gives "||".
    static std::string Shown(const FGTaskTimingControl& control)
    {
        return control.GetDaysButton()->text().toStdString() + "|" + control.GetHoursButton()->text().toStdString() +
               "|" + control.GetMinutesButton()->text().toStdString();
    }
    static void Click(QPushButton* part, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(part, button, keys, part->rect().center());
    }

    // Declared before the host because members are destroyed in reverse order: the host goes
    // first, while the scenario still exists.
    CPtr<ScenScenario> m_scenario{new ScenScenario()};
    QWidget m_host;
};

// Follows one control through seven clicks, each starting from the value the last one left, so the
// steps can't be reordered. The handler's count shows that a click cut short by a bound still
// reports a change.
TEST_F(TimingControlTest, AnUnsetTimeStepsFromItsLowerBoundAndStaysBetweenItAndTheEnd)
{
    auto* start = new FGTaskDateTimeControl(&m_host, FPDateTime(), FPDateTime());
    start->Create(QRect(0, 0, 117, 18), Pane::kStartId);
    int changes = 0;
    start->SetChangedHandler([&changes](FGTaskTimingControl&) { ++changes; });
    EXPECT_EQ(Shown(*start), "||");
    start->SetLowerBound(At(2, 6, 0));
    // A lower bound alone gives no value; it is only the point from which the first click steps.
    EXPECT_TRUE(start->IsUnset());
    Click(start->GetHoursButton());
    // 06:00 on day 2 plus one hour. The count of 1 below also shows that setting the bound
    // reported no change.
    EXPECT_EQ(Shown(*start), "Day 2|07|00");
    EXPECT_FALSE(start->IsUnset());
    EXPECT_EQ(changes, 1);
    // Down past the lower bound stops at it; minutes go by 5, by 1 with Ctrl.
    Click(start->GetDaysButton(), Qt::RightButton);
    // One day back would be day 1, 07:00, which lies before the bound, so the bound itself is
    // taken, its hour included.
    EXPECT_EQ(start->GetValue(), At(2, 6, 0));
    Click(start->GetMinutesButton());
    EXPECT_EQ(start->GetValue(), At(2, 6, 5));
    Click(start->GetMinutesButton(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(start->GetValue(), At(2, 6, 6));
    Click(start->GetMinutesButton(), Qt::RightButton);
    EXPECT_EQ(start->GetValue(), At(2, 6, 1));
    // Up past the scenario's end stops at the end.
    Click(start->GetDaysButton());
    Click(start->GetDaysButton());
    // From day 2, 06:01 the first click gives day 3, 06:01. The second would give day 4, so the
    // value becomes the scenario's end, down to the minute.
    EXPECT_EQ(start->GetValue(), m_scenario->GetEndTime());
    EXPECT_EQ(Shown(*start), "Day 3|23|59");
    EXPECT_EQ(changes, 7);
    // A disabled control ignores clicks and tells nothing.
    start->setEnabled(false);
    Click(start->GetDaysButton(), Qt::RightButton);
    EXPECT_EQ(start->GetValue(), m_scenario->GetEndTime());
    EXPECT_EQ(changes, 7);
}

// Shows two different limits: a step below one minute is cut to 1, but a day too many is refused
// and leaves the value as it was.
TEST_F(TimingControlTest, ADurationStepsDownToOneMinuteAndUpToTheScenariosDays)
{
    auto* duration = new FGTaskDurationControl(&m_host);
    duration->Create(QRect(0, 0, 117, 18), Pane::kDurationId);
    EXPECT_EQ(duration->GetMinutesButton()->objectName(), "control1018");
    struct Case
    {
        int from;
        Qt::KeyboardModifiers keys;
        int to;
    };
    // A plain click takes 5 minutes off and Ctrl takes 1. From 3 or 5 the result would be -2 or 0,
    // so it becomes 1; from 6 it is 1 without any cutting.
    for (const Case& c : {Case{3, Qt::NoModifier, 1}, Case{30, Qt::NoModifier, 25}, Case{30, Qt::ControlModifier, 29},
                          Case{5, Qt::NoModifier, 1}, Case{6, Qt::NoModifier, 1}}) {
        SCOPED_TRACE(c.from);
        duration->SetDuration(FPDuration(c.from));
        Click(duration->GetMinutesButton(), Qt::RightButton, c.keys);
        EXPECT_EQ(duration->GetDuration().GetMinutes(), static_cast<std::uint32_t>(c.to));
    }
    // 2941 minutes in all: two days, one hour and one minute, so each of the three parts shows
    // something other than zero.
    duration->SetDuration(FPDuration(2 * 1440 + 61));
    EXPECT_EQ(Shown(*duration), "2 days|01|01");
    Click(duration->GetDaysButton());
    EXPECT_EQ(Shown(*duration), "3 days|01|01");
    // The scenario spans three calendar days: a fourth is not taken.
    Click(duration->GetDaysButton());
    // A fourth day would make 5821 minutes. The value stays at 4381 with its hour and minute, and
    // is not raised to some maximum.
    EXPECT_EQ(duration->GetDuration().GetMinutes(), 3U * 1440 + 61);
    duration->SetDuration(FPDuration(1440));
    EXPECT_EQ(Shown(*duration), "1 day|00|00");
}

// The rounding unit grows with the value, and a value halfway goes up: 14 gives 10 but 15 gives
// 20, 149 gives 100 but 150 gives 200. Then 1249 gives 1000 and 1250 gives 1500, while 2499 gives
// 2000 and 2500 gives 3000. The lowest result is 10, so even 0 yields a usable step.
TEST(FrontageDepthTest, StepsAreRoundAndNeverBelowTenMetres)
{
    struct Case
    {
        int metres;
        int step;
    };
    for (const Case& c : {Case{0, 10}, Case{7, 10}, Case{9, 10}, Case{10, 10}, Case{14, 10}, Case{15, 20},
                          Case{99, 100}, Case{149, 100}, Case{150, 200}, Case{999, 1000}, Case{1249, 1000},
                          Case{1250, 1500}, Case{1999, 2000}, Case{2499, 2000}, Case{2500, 3000}}) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(Pane::RoundStep(c.metres), c.step);
    }
    // 1234 m of frontage in all: its five steps, and the default shown.
    const FGFrontageDepthControl::Steps steps = Pane::ComputeSteps(CPodFloat::FromRatio(1234, 617), 617);
    EXPECT_EQ(steps, (FGFrontageDepthControl::Steps{600, 900, 1000, 2000, 2000}));
    // The first step above 1234 is 2000, as 1000 is too small. No step lies above 5000, so the
    // last one is returned.
    EXPECT_EQ(Pane::StepAbove(1234, steps), 2000);
    EXPECT_EQ(Pane::StepAbove(5000, steps), 2000);
    // A group whose frontage comes to 7 m steps by 10 m.
    EXPECT_EQ(Pane::ComputeSteps(CPodFloat(1), 7), (FGFrontageDepthControl::Steps{10, 10, 10, 10, 10}));
}

// The value 0 means automatic and is no entry of the list. From there the left button goes to the
// smallest step and the right button to the largest, the same places the wrap at either end leads
// to.
TEST(FrontageDepthTest, ClicksStepThroughTheOwnersListAndWrapFromAuto)
{
    QWidget host;
    const FGFrontageDepthControl::Steps steps{100, 200, 300, 500, 1000};
    auto* control = new FGFrontageDepthControl(&host, FGFrontageDepthControl::kFrontage, &steps);
    control->resize(60, 18);
    int stepped = 0;
    control->SetStepHandler([&stepped](FGFrontageDepthControl&) { ++stepped; });
    control->SetValue(0);
    EXPECT_TRUE(control->IsAutomatic());
    EXPECT_EQ(control->text(), "Auto");
    EXPECT_EQ(control->GetValue(), 0);
    // Returns the value after the click, so each line below states one step of a chain; the chain
    // depends on its order.
    const auto click = [control](Qt::MouseButton button) {
        QTest::mouseClick(control, button, Qt::NoModifier, control->rect().center());
        return control->GetValue();
    };
    EXPECT_EQ(click(Qt::LeftButton), 100);
    EXPECT_EQ(control->text(), "100m");
    EXPECT_EQ(click(Qt::LeftButton), 200);
    EXPECT_EQ(click(Qt::RightButton), 100);
    // Below the smallest: the largest; above the largest: the smallest.
    EXPECT_EQ(click(Qt::RightButton), 1000);
    EXPECT_EQ(click(Qt::LeftButton), 100);
    control->SetValue(0);
    EXPECT_EQ(click(Qt::RightButton), 1000);
    // Shift with the left button steps down as the right button does.
    QTest::mouseClick(control, Qt::LeftButton, Qt::ShiftModifier, control->rect().center());
    EXPECT_EQ(control->GetValue(), 500);
    // Five clicks before the return to automatic and two after it. SetValue was called twice and
    // is not counted: the handler hears of clicks only.
    EXPECT_EQ(stepped, 7);
}

// Angles are in radians, with 0 pointing up and growing counterclockwise on the screen. Seen from
// (17, 17), a release at (17, 2) lies straight above and gives 0, (2, 17) lies to the left and
// gives pi / 2, and (32, 17) to the right gives -pi / 2.
TEST(AngleControlTest, TheDialSetsTheDirectionOfTheReleaseAndALostCaptureKeepsTheOldOne)
{
    QWidget host;
    host.resize(200, 200);
    auto* dial = new FGAngleControl(&host);
    dial->move(80, 80);
    int set = 0;
    dial->SetSetHandler([&set](FGAngleControl&) { ++set; });
    EXPECT_TRUE(dial->HasNoAngle());
    struct Case
    {
        QPoint release;
        double angle;
    };
    for (const Case& c : {Case{{17, 2}, 0.0}, Case{{2, 17}, std::numbers::pi / 2}, Case{{17, 32}, std::numbers::pi},
                          Case{{32, 17}, -std::numbers::pi / 2}}) {
        SCOPED_TRACE(c.angle);
        QTest::mousePress(dial, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // The enlarged dial exists only between press and release. The check is fatal because the
        // next lines use the pointer.
        ASSERT_NE(dial->GetSettingControl(), nullptr);
        // The enlarged dial lies centred over the control.
        EXPECT_EQ(dial->GetSettingControl()->geometry(), QRect(80 - 13, 80 - 13, 62, 62));
        QTest::mouseMove(dial, c.release);
        // While dragging, the enlarged dial follows the mouse; the control takes the angle over at
        // the release.
        EXPECT_NEAR(dial->GetSettingControl()->GetAngle(), c.angle, 1e-9);
        QTest::mouseRelease(dial, Qt::LeftButton, Qt::NoModifier, c.release);
        EXPECT_EQ(dial->GetSettingControl(), nullptr);
        EXPECT_NEAR(dial->GetAngle(), c.angle, 1e-9);
        EXPECT_FALSE(dial->HasNoAngle());
    }
    // One call for each of the four releases; presses and moves don't count as setting.
    EXPECT_EQ(set, 4);
    // The capture lost mid-drag: the enlarged dial goes, the angle stays.
    QTest::mousePress(dial, Qt::LeftButton, Qt::NoModifier, QPoint(17, 2));
    QTest::mouseMove(dial, QPoint(2, 17));
    dial->OnCaptureLost();
    EXPECT_EQ(dial->GetSettingControl(), nullptr);
    // The move to (2, 17) would have given pi / 2. The angle is still the one of the last case
    // above, and the handler has not been called.
    EXPECT_NEAR(dial->GetAngle(), -std::numbers::pi / 2, 1e-9);
    EXPECT_EQ(set, 4);
    // Disabled, a press opens nothing.
    dial->setEnabled(false);
    QTest::mousePress(dial, Qt::LeftButton, Qt::NoModifier, QPoint(17, 2));
    EXPECT_EQ(dial->GetSettingControl(), nullptr);
}

// Band and label differ for values outside the scale: 1.50 as a rating and 0.10 as a supply both
// give band 0 but a blank label. Band 0 alone therefore doesn't prove that a value is at its
// maximum. The values 0.72 and 0.305 show that a band covers a range and not just its midpoint.
TEST(TaskLevelBandsTest, ValuesShowTheirBandAndButtonsWriteTheMidpoints)
{
    struct Case
    {
        Pane::Scale scale;
        double value;
        int band;
        const char* label;
    };
    const Case cases[] = {
        {Pane::Scale::Rating, 0.85, 0, "Max"},    {Pane::Scale::Rating, 1.50, 0, ""},
        {Pane::Scale::Rating, 0.50, 1, "Normal"}, {Pane::Scale::Rating, 0.15, 2, "Minimum"},
        {Pane::Scale::Rating, 0.72, 0, "Max"},    {Pane::Scale::Rating, 0.305, 2, "Minimum"},
        {Pane::Scale::Supply, 2.00, 0, "Max"},    {Pane::Scale::Supply, 1.00, 1, "Normal"},
        {Pane::Scale::Supply, 0.50, 2, "Minimum"}, {Pane::Scale::Supply, 0.10, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Pane::BandOf(c.scale, CPodFloat(c.value)), c.band);
        EXPECT_STREQ(FGTaskViewDlgPane::BandLabel(c.scale == Pane::Scale::Supply, CPodFloat(c.value)), c.label);
    }
    // These are the numbers the table above reads back into bands 0, 1 and 2, so a level written
    // by a button shows as that same band.
    EXPECT_EQ(Pane::BandMidpoint(Pane::Scale::Rating, 0), CPodFloat(0.85));
    EXPECT_EQ(Pane::BandMidpoint(Pane::Scale::Rating, 1), CPodFloat(0.50));
    EXPECT_EQ(Pane::BandMidpoint(Pane::Scale::Rating, 2), CPodFloat(0.15));
    EXPECT_EQ(Pane::BandMidpoint(Pane::Scale::Supply, 0), CPodFloat(2.00));
    EXPECT_EQ(Pane::BandMidpoint(Pane::Scale::Supply, 1), CPodFloat(1.00));
    EXPECT_EQ(Pane::BandMidpoint(Pane::Scale::Supply, 2), CPodFloat(0.50));
    // The parts are days, hours and minutes: 1565 minutes are one day, two hours and five minutes.
    EXPECT_EQ(Pane::DurationText(FPDuration(45)), "00:00:45");
    EXPECT_EQ(Pane::DurationText(FPDuration(1440 + 125)), "01:02:05");
}
} // namespace task_edit_controls

// The task view dialog without a game: a route of a task the simulation
// carries out, its settings written as its refresh would.
namespace task_view
{
// Holds a route, a scenario and a dialog without a game. The dialog is declared last, so it is
// destroyed before the route it may still be showing and before the scenario.
class TaskViewPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scenario->SetStartTime(FPDateTime(kDay + 360));
        m_scenario->SetCurrentTime(FPDateTime(kDay + 400));
        m_scenario->SetEndTime(FPDateTime(kDay + 3 * 1440 - 1));
        // A reference, so the assignments below write into the route itself. The automatic facing
        // is not set here; the test relies on it being on in a new route.
        GameAnimTaskSettings& d = m_route->GetData().GetSettings();
        d.taskType = TaskType::kAttack;
        d.start = At(11, 45);
        // Differs from the start of 11:45 on purpose: the pane shows this time as the start, but
        // works out the duration from the other one.
        d.startAt = At(12, 0);
        d.end = At(12, 29);
        d.formationType = 1;
        // The three levels fall into different cases of the bands: 0.85 and 0.5 are ratings and
        // read "Max" and "Normal", while 2 is a supply level and reads "Max".
        d.aggression = CPodFloat(0.85);
        d.losses = CPodFloat(0.5);
        d.ammunition = CPodFloat(2);
        d.routeType = 2;
        d.rateOfFire = 2;
        d.restSetting = 0;
        d.frontage = 0;
        d.depth = 400;
        // The index counts from 0, so this is the flag numbered 8.
        d.optionFlags[7] = true;
        // The dial's pictures come from the built content.
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        m_dialog.ShowDialog(false);
    }
    static constexpr int kDay = 100 * 1440;
    static FPDateTime At(int hour, int minute) { return FPDateTime(kDay + hour * 60 + minute); }
    FGTaskViewDlgPane& Pane() { return *m_dialog.GetPane(); }

    CPtr<ScenScenario> m_scenario{new ScenScenario()};
    // The test must stay the only owner of the route: a second shared pointer would keep it alive
    // past the reset at the end, and the dialog would go on showing it.
    std::shared_ptr<GameAnimTask> m_route = std::make_shared<GameAnimTask>(GameAnimTask::kUnitTaskMode, 7);
    FGTaskViewDialog m_dialog{nullptr, nullptr};
};

// Runs through the life of one shown task: nothing shown, the route shown, its facing changed, an
// order refused, and the route gone. Each part builds on the state the one before it left.
TEST_F(TaskViewPaneTest, ShowsTheTasksSettingsReadOnlyAndLetsGoWhenItsRouteGoes)
{
    ASSERT_NE(m_dialog.GetPane(), nullptr);
    EXPECT_EQ(Pane().GetText(FGTaskViewDlgPane::kTypeId), "No task");
    m_dialog.ShowTask(m_route.get());
    ASSERT_EQ(m_dialog.GetShownTask(), m_route.get());
    EXPECT_EQ(Pane().GetText(1588), "Attack task");
    EXPECT_EQ(Pane().GetText(1593), "Road Column");
    // End + 1 minute - start: from 11:45 to 12:29.
    EXPECT_EQ(Pane().GetText(1587), "00:00:45");
    EXPECT_EQ(Pane().GetText(1591), "D1, 12:00");
    EXPECT_EQ(Pane().GetText(1594), "Max");
    EXPECT_EQ(Pane().GetText(1603), "Normal");
    EXPECT_EQ(Pane().GetText(1675), "Max");
    EXPECT_EQ(Pane().GetText(1607), "Avoidance");
    EXPECT_EQ(Pane().GetText(1602), "Rapid");
    EXPECT_EQ(Pane().GetText(1676), "No Rest");
    EXPECT_EQ(Pane().GetText(1599), "Auto");
    // A frontage of 0 reads "Auto", as on the edit pane's button, but a depth is written here as a
    // bare number without the "m".
    EXPECT_EQ(Pane().GetText(1601), "400");
    // The automatic facing reads "Auto"; the dial is not shown.
    EXPECT_FALSE(Pane().Get<QLabel>(FGTaskViewDlgPane::kAutoFacingId)->isHidden());
    EXPECT_TRUE(Pane().GetFacingControl()->isHidden());
    // The ambush flag (8) is checked, and a click changes no box.
    auto* ambush = Pane().Get<QCheckBox>(1449);
    auto* offset = Pane().Get<QCheckBox>(1453);
    EXPECT_TRUE(ambush->isChecked());
    // The click lands near the left edge, where the box itself is drawn, as a check box need not
    // react to clicks on its empty area. One box is checked and one is not, so a change in either
    // direction would show.
    QTest::mouseClick(ambush, Qt::LeftButton, Qt::NoModifier, QPoint(6, ambush->height() / 2));
    QTest::mouseClick(offset, Qt::LeftButton, Qt::NoModifier, QPoint(6, offset->height() / 2));
    EXPECT_TRUE(ambush->isChecked());
    EXPECT_FALSE(offset->isChecked());

    // A facing set by hand shows the dial at its angle.
    m_route->GetData().GetSettings().facingAuto = false;
    m_route->GetData().GetSettings().facing = CPodFloat(1.5);
    // Writing to the settings doesn't redraw anything, so the pane has to be told to read them
    // again.
    Pane().UpdatePane();
    EXPECT_TRUE(Pane().Get<QLabel>(FGTaskViewDlgPane::kAutoFacingId)->isHidden());
    EXPECT_FALSE(Pane().GetFacingControl()->isHidden());
    EXPECT_NEAR(Pane().GetFacingControl()->GetAngle(), 1.5, 0.001);

    const QString path = QStringLiteral(TARVEX_BUILD_FOLDER "/task-view-dialog.png");
    EXPECT_TRUE(m_dialog.grab().save(path)) << path.toStdString();

    // An order of the plan goes to the edit dialog: handing it changes nothing.
    auto order = std::make_shared<GameAnimTask>(GameAnimTask::kOrderMode, 3);
    m_dialog.ShowTask(order.get());
    // The route stays shown; the order neither replaces it nor empties the pane.
    EXPECT_EQ(m_dialog.GetShownTask(), m_route.get());

    // The route goes: "No task" at once, before any minute's refresh.
    m_route.reset();
    EXPECT_EQ(m_dialog.GetShownTask(), nullptr);
    EXPECT_EQ(Pane().GetText(1588), "No task");
    EXPECT_EQ(Pane().GetText(1587), "");
    // The pane keeps its check boxes and only resets them, so the pointer taken earlier is still
    // valid here.
    EXPECT_FALSE(ambush->isChecked());
}
} // namespace task_view
