// The news that a subordinate gave up its task: what the event stores,
// when it is dropped, and how the headquarters takes it.

#include "MissionPlanTestWorld.h"
#include "pod/PodPointerTestSupport.h"

#include "estab/EstabForce.h"
#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Runs the news of a given-up task against small hand-built formations and checks what becomes of
// the task, the mission plan and the headquarters. A world sets up units, plan and tasks, Post
// fills an event addressed to the division, and the test calls the event's Execute itself instead
// of waiting for the clock. Execute changes the world it runs in, so tests that loop over cases
// build a new one for each pass. AttackWorld adds a corps above and a second attacking unit, and
// OutcomeOf sorts its results into three. The last tests send the event through storage.
bool HasOrdersQueued(const ScenRealForce& unit)
{
    for (const auto& entry : unit.GetEvents())
        if (dynamic_cast<const ScenReceiveOrdersEvent*>(entry.Get()) != nullptr)
            return true;
    return false;
}

// A division carries out its own Defend mission; a brigade holds a Move
// task of it and has given it up.
struct AbandonWorld
{
    AbandonWorld()
    {
        division = w.Unit({1000, 1000});
        brigade = w.Unit({2500, 1500});
        brigade->SetSuperior(division);
        plan = w.Plan(division, division, TaskType::kDefend, false);
        task = w.PlanTask(plan, brigade, TaskType::kMove, 16);
        // The division is assigner of the task, carrier of the mission and receiver of the event,
        // so the news concerns an order of its own.
        task->SetAssigner(division);
    }

    // The event is only filled in here. The caller either runs Execute directly or hands the event
    // to the scenario to be queued.
    ScenAbandonMissionEvent* Post(std::int32_t reason = AbandonReason::kDisorganised)
    {
        auto* event = w.world.Add<ScenAbandonMissionEvent>();
        event->SetForce(division);
        event->SetOtherForce(brigade);
        event->SetMissionPlan(plan);
        event->SetTask(task);
        event->SetTime(w.Now());
        event->SetReason(reason);
        return event;
    }

    MissionPlanTestWorld w;
    ScenRealForce* division = nullptr;
    ScenRealForce* brigade = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
};

// The world is a separate base, so tests that need several worlds can build it without the
// fixture.
class ScenAbandonMissionEventTest : public ::testing::Test, public AbandonWorld
{
};

// GoogleTest does not allow TEST and TEST_F under one suite name, so this looping test has a suite
// of its own.
TEST(ScenAbandonMissionEventStaleTest, NewsOfAMissionNoLongerCurrentChangesNothing)
{
    for (const std::int32_t status :
         {ScenMissionPlan::kStatusFuture, ScenMissionPlan::kStatusSuspended, ScenMissionPlan::kStatusAbandoned}) {
        SCOPED_TRACE(status);
        AbandonWorld fresh;
        fresh.plan->SetStatus(status);
        ScenAbandonMissionEvent* event = fresh.Post();
        // Taken after the event is filled in and before it runs. An unchanged revision shows that
        // the task was not touched even where status and type would look the same.
        const std::int32_t revision = fresh.task->GetRevision();
        event->Execute();
        EXPECT_EQ(fresh.task->GetStatus(), TaskStatus::kCurrent);
        EXPECT_EQ(fresh.task->GetType(), TaskType::kMove);
        EXPECT_EQ(fresh.task->GetRevision(), revision);
        EXPECT_EQ(fresh.plan->GetStatus(), status);
        EXPECT_FALSE(HasOrdersQueued(*fresh.brigade));
    }
}

TEST_F(ScenAbandonMissionEventTest, ATaskGivenUpWhileTheMissionGoesOnBecomesADefenceWhereTheUnitStands)
{
    ScenAbandonMissionEvent* event = Post();
    event->Execute();
    // Facing no enemy, the division carries on without the brigade.
    ASSERT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
    // The same task object is rewritten, not replaced: Move becomes Defend, role 16 becomes 17,
    // and the place becomes the spot where the brigade stands. It also moves to the plan's second
    // extra task list.
    EXPECT_EQ(task->GetType(), TaskType::kDefend);
    EXPECT_EQ(task->GetPlanTaskType(), 17);
    EXPECT_EQ(task->GetLocation(), brigade->GetLocation());
    EXPECT_TRUE(plan->IsInSecondExtraTaskList(task));
    EXPECT_EQ(task->GetPlannerValue(), 10);
}

TEST_F(ScenAbandonMissionEventTest, AfterTheMissionsTimeTheTaskIsOnlyEnded)
{
    // The objective ends exactly now, which already counts as past the mission's time. The task is
    // then closed with its type left at Move instead of being turned into a defence.
    plan->GetObjectiveTask()->SetEnd(w.Now());
    ScenAbandonMissionEvent* event = Post();
    event->Execute();
    EXPECT_EQ(task->GetStatus(), TaskStatus::kAbandoned);
    EXPECT_EQ(task->GetType(), TaskType::kMove);
    // The division, not the brigade, carries the mission: it stays.
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

TEST_F(ScenAbandonMissionEventTest, NewsFromAUnitHeadingNoSubGroupOfTheHeadquartersOwnTaskChangesNothing)
{
    // The task is the division's own, and it has no formation.
    task->SetForce(division);
    // The event still names the brigade as sender, so sender and holder of the task now differ.
    ScenAbandonMissionEvent* event = Post();
    const std::int32_t revision = task->GetRevision();
    event->Execute();
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
    EXPECT_EQ(task->GetRevision(), revision);
    EXPECT_FALSE(task->GetExecutionFlag());
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

TEST_F(ScenAbandonMissionEventTest, TheEventGoesWithTheMissionPlanItConcerns)
{
    ScenAbandonMissionEvent* event = Post();
    // The held pointer keeps the event readable after the plan's deletion has taken it out of the
    // database. Without it the checks below could read a destroyed object.
    const CPtr<ScenAbandonMissionEvent> held(event);
    w.world.scenario->PostEvent(event);
    // The plan leaves the op plan's list before it is deleted, so the list does not keep a deleted
    // plan.
    division->GetOpPlan()->RemoveMissionPlan(plan);
    plan->Delete();
    EXPECT_EQ(held->GetDatabase(), nullptr);
    // Both units are searched, since the event names one as receiver and the other as sender.
    for (const ScenRealForce* unit : {division, brigade})
        for (const auto& entry : unit->GetEvents())
            EXPECT_NE(entry.Get(), held.Get());
}

namespace Role = ScenPlanRole;

// A division attacks with a brigade and a battalion under it; the brigade
// has given up its part. The division's own line company keeps the attack
// going when the brigade's forces are taken out of it.
struct AttackWorld
{
    // The order of steps counts. OrderedByCorps needs corps and division, and Given works on the
    // plan member, so units come first, then the plan, then the two attacks.
    AttackWorld()
    {
        lineEstab = w.world.builder.AddForce("Rifle Company", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleLine,
                                             1, 1, 120, kEstabMoveFoot, CPodFloat(5), CPodFloat(5));
        // Stands for a unit without fighting troops. Tests put it on a division or a reserve to
        // take that unit out of the line forces.
        hqEstab = w.world.builder.AddForce("Company HQ", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleHQ, 1, 1,
                                           20, kEstabMoveFoot, CPodFloat(5), CPodFloat(5));
        corps = w.Unit({0, 0});
        division = Line(w.Unit({1000, 1000}));
        division->SetSuperior(corps);
        brigade = Line(w.Unit({2500, 1500}));
        battalion = Line(w.Unit({3000, 1000}));
        for (ScenRealForce* unit : {brigade, battalion})
            unit->SetSuperior(division);
        plan = w.Plan(division, division, TaskType::kAttack, false);
        OrderedByCorps(*plan, TaskType::kAttack);
        task = Given(brigade, TaskType::kAttack, Role::kIndependentAttack);
        other = Given(battalion, TaskType::kAttack, Role::kIndependentAttack);
        // Nothing was due lately: the marks the handlers leave stand out.
        division->GetSOPLastActionedTimes().SetActioned(15, FPZeroDateTime, FPDuration());
    }

    // The mission is the corps' order to the division.
    void OrderedByCorps(ScenMissionPlan& mission, std::int32_t type)
    {
        // The corps is named as assigner on both the boss task and the objective, so the mission
        // counts as ordered from above and not as the division's own idea.
        ScenTask* order = w.Task(division, type);
        order->SetAssigner(corps);
        mission.SetBossTask(order);
        mission.GetObjectiveTask()->SetAssigner(corps);
    }

    // Makes the unit count as line forces, with the 120 men of a rifle company, and returns it so
    // that the call can wrap the unit's creation.
    ScenRealForce* Line(ScenRealForce* unit)
    {
        unit->SetEstab(lineEstab);
        unit->SetPersonnel(120);
        return unit;
    }

    ScenTask* Given(ScenRealForce* unit, std::int32_t type, std::int32_t role)
    {
        // The role is stored as the plan task type. The handler tells the parts of an attack or a
        // delay apart by it, even where the task types are equal.
        ScenTask* given = w.PlanTask(plan, unit, type, role);
        given->SetAssigner(division);
        given->SetMissionPlan(plan);
        return given;
    }

    ScenAbandonMissionEvent* Post(ScenTask* abandoned, ScenRealForce* from)
    {
        // Sender and task are free here, unlike in AbandonWorld, so a test can also post news from
        // the battalion. The plan is whatever the plan member points to at the time of the call.
        auto* event = w.world.Add<ScenAbandonMissionEvent>();
        event->SetForce(division);
        event->SetOtherForce(from);
        event->SetMissionPlan(plan);
        event->SetTask(abandoned);
        event->SetTime(w.Now());
        event->SetReason(AbandonReason::kDisorganised);
        return event;
    }

    void Execute() { Post(task.Get(), brigade)->Execute(); }

    // The constructor set this stamp to the zero time, so a match with the current time can only
    // come from the event just run.
    bool ReplannedNow() const { return division->GetSOPLastActionedTimes().GetLastActioned(15) == w.Now(); }

    // Unit and player are tied together through the shared command. The orders flag is a separate
    // switch, which a test can turn off again while the player stays.
    void PlayedByHuman(ScenRealForce& unit)
    {
        auto* command = w.world.Add<ScenCommand>();
        unit.SetCommand(command);
        auto* human = w.world.Add<ScenHumanPlayer>();
        human->SetCommand(command);
        human->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        unit.SetPlayerOrdersFlag(true);
    }

    std::vector<std::string> Reports(const ScenRealForce& unit) const
    {
        // Stays empty when the unit has no human player, so callers can search the result without
        // asking first.
        std::vector<std::string> texts;
        if (const ScenHumanPlayer* player = unit.GetHumanPlayer())
            for (std::int32_t i = 0; i < player->GetReports().GetCount(); ++i)
                texts.push_back(player->GetReports().GetReport(i)->GetText());
        return texts;
    }

    MissionPlanTestWorld w;
    EstabForce* lineEstab = nullptr;
    EstabForce* hqEstab = nullptr;
    ScenRealForce* corps = nullptr;
    ScenRealForce* division = nullptr;
    ScenRealForce* brigade = nullptr;
    ScenRealForce* battalion = nullptr;
    // Given and Post read this when called. A test that swaps in another plan must set it before
    // calling them.
    ScenMissionPlan* plan = nullptr;
    // Held: the news may end the attack and delete its tasks, which the
    // tests still read afterwards.
    CPtr<ScenTask> task;
    CPtr<ScenTask> other;
};

// What became of the division's attack after the news.
enum class AttackOutcome
{
    CarriesOn, // the brigade's part is a defence of its own, the plan goes on
    Replanned, // the mission is checked again with the forces left
    GivenUp,   // the division ends its mission
};

AttackOutcome OutcomeOf(const AttackWorld& world)
{
    // The plan's status is looked at first, because a given-up mission settles the matter whatever
    // its tasks look like.
    if (world.plan->GetStatus() == ScenMissionPlan::kStatusAbandoned)
        return AttackOutcome::GivenUp;
    // All three signs are required: the type, role 17 and the brigade's own position. A task that
    // was a Defend from the start would pass on its type alone.
    if (world.task->GetType() == TaskType::kDefend && world.task->GetPlanTaskType() == 17 &&
        world.task->GetLocation() == world.brigade->GetLocation())
        return AttackOutcome::CarriesOn;
    // What is left must carry the replanning mark. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value; if the mark is missing, the test fails whichever outcome is
    // returned.
    EXPECT_TRUE(world.ReplannedNow()) << "the mission neither went on, was planned again nor given up";
    return AttackOutcome::Replanned;
}

// Comparing names makes a failed case print words instead of enumerator numbers.
const char* NameOf(AttackOutcome outcome)
{
    switch (outcome) {
    case AttackOutcome::CarriesOn: return "carries on";
    case AttackOutcome::Replanned: return "replanned";
    case AttackOutcome::GivenUp: return "given up";
    }
    return "?";
}

TEST(ScenAbandonMissionAttackTest, AnAttackWithoutAssaultGoesOnOnlyWhileAnotherLiveAttackRemains)
{
    struct Case
    {
        const char* name;
        std::int32_t otherStatus;
        bool otherAlreadyGivenUp;
        bool missionAwayFromObjective;
        AttackOutcome outcome;
    };
    const Case cases[] = {
        {"another attack goes on", TaskStatus::kCurrent, false, false, AttackOutcome::CarriesOn},
        {"another attack yet to start", TaskStatus::kFuture, false, false, AttackOutcome::CarriesOn},
        {"the other attack is over", TaskStatus::kCompleted, false, false, AttackOutcome::GivenUp},
        {"the other attack's unit gave it up too", TaskStatus::kCurrent, true, false, AttackOutcome::GivenUp},
        {"alone, the mission short of its objective", TaskStatus::kCompleted, false, true, AttackOutcome::Replanned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld world;
        // Built on the world's planning data, so it must be declared after the world and is
        // destroyed before it.
        MissionPlanHandingDown doctrine(world.w, world.battalion, TaskType::kAttack);
        // The cases only mean something without an assault phase; with one, the part played by the
        // lost task would decide.
        ASSERT_TRUE(world.plan->GetMissionTask()->LacksAssaultPhase());
        world.other->SetStatus(c.otherStatus);
        // This second event is never run. That it is pending, five minutes ahead, is enough for
        // the battalion's attack to stop counting, although its task is still current: the outcome
        // is given up, not carries on.
        if (c.otherAlreadyGivenUp)
            world.Post(world.other.Get(), world.battalion)->SetTime(world.w.In(5));
        // Moves the mission task off its objective. With the other attack completed, this alone
        // turns the outcome from given up into replanned.
        if (c.missionAwayFromObjective)
            world.plan->GetMissionTask()->SetLocation({4000, 5000});
        world.Execute();
        EXPECT_STREQ(NameOf(OutcomeOf(world)), NameOf(c.outcome));
    }
}

TEST(ScenAbandonMissionAttackTest, LosingTheAdvanceToTheFormingUpPlaceOrTheAssaultEndsTheAttackAsPlanned)
{
    struct Case
    {
        std::int32_t role;
        bool missionAwayFromObjective;
        AttackOutcome outcome;
    };
    // The battalion holds a current assault throughout, yet losing the brigade's assault still
    // ends the attack: one assault does not make up for another. Away from the objective the same
    // loss leads to replanning.
    const Case cases[] = {
        {Role::kAdvanceToFUP, false, AttackOutcome::GivenUp},
        {Role::kFUPReorg, false, AttackOutcome::GivenUp},
        {Role::kAssault, false, AttackOutcome::GivenUp},
        {Role::kAdvanceToFUP, true, AttackOutcome::Replanned},
        {Role::kAssault, true, AttackOutcome::Replanned},
        // Any other part is carried on without while the rest can fight.
        {Role::kIndependentAttack, false, AttackOutcome::CarriesOn},
        {Role::kAdvanceToReserve, false, AttackOutcome::CarriesOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << (c.missionAwayFromObjective ? ", away" : ""));
        AttackWorld world;
        MissionPlanHandingDown doctrine(world.w, world.battalion, TaskType::kAttack);
        // The battalion's assault gives the attack its assault phase.
        world.other->SetType(TaskType::kAssault);
        world.other->SetPlanTaskType(Role::kAssault);
        ASSERT_FALSE(world.plan->GetMissionTask()->LacksAssaultPhase());
        // Only the role changes. The task's type stays Attack in every case, so the role must
        // decide the outcome.
        world.task->SetPlanTaskType(c.role);
        if (c.missionAwayFromObjective)
            world.plan->GetMissionTask()->SetLocation({4000, 5000});
        world.Execute();
        EXPECT_STREQ(NameOf(OutcomeOf(world)), NameOf(c.outcome));
    }
}

TEST(ScenAbandonMissionAttackTest, AnAttackWithNoLineForcesLeftIsGivenUp)
{
    AttackWorld world;
    // The battalion keeps a current assault, so the missing line forces, not a missing attack,
    // bring the mission down.
    world.other->SetType(TaskType::kAssault);
    world.other->SetPlanTaskType(Role::kAssault);
    // The division's own forces are its headquarters alone.
    world.division->SetEstab(world.hqEstab);
    world.Execute();
    EXPECT_EQ(world.plan->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    // The task was not turned into a defence on the way. It can still be read because the world
    // holds it, even if the plan let go of it.
    EXPECT_EQ(world.task->GetType(), TaskType::kAttack);
}

TEST(ScenAbandonMissionAttackTest, AGivenUpLastMissionMakesTheHeadquartersFallBack)
{
    AttackWorld world;
    // A second mission of the division, left current, is what separates this world from the one
    // called alone.
    ScenMissionPlan* second = world.w.Plan(world.division, world.division, TaskType::kDefend, false);
    world.OrderedByCorps(*second, TaskType::kDefend);
    // With the other attack completed, the loss of the brigade's part gives the plan up, as in the
    // table of attacks without assault.
    world.other->SetStatus(TaskStatus::kCompleted);
    world.Execute();
    EXPECT_EQ(world.plan->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    // With the last mission gone instead, the division falls back and marks
    // its fallback and revision done now.
    AttackWorld alone;
    alone.other->SetStatus(TaskStatus::kCompleted);
    alone.Execute();
    EXPECT_EQ(alone.plan->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    EXPECT_EQ(alone.division->GetSOPLastActionedTimes().GetLastActioned(4), alone.w.Now());
    // The world with a mission left must not carry the fallback stamp, although its attack was
    // given up in the same way.
    EXPECT_NE(world.division->GetSOPLastActionedTimes().GetLastActioned(4), world.w.Now());
}

TEST(ScenAbandonMissionAttackTest, TheReserveGoesToTheAssaultAndIsEndedWhenNothingOfItIsLeft)
{
    struct Case
    {
        const char* name;
        bool reserveHasHeadquarters;
        bool human;
    };
    for (const Case& c : {Case{"all line", false, true}, Case{"line under its own headquarters", true, true},
                          Case{"a computer's division", false, false}}) {
        SCOPED_TRACE(c.name);
        AttackWorld world;
        // The battalion's assault is the task that is to receive the reserve.
        world.other->SetType(TaskType::kAssault);
        world.other->SetPlanTaskType(Role::kAssault);
        ScenRealForce* reserveLine = world.Line(world.w.Unit({1500, 1000}));
        reserveLine->SetSuperior(world.division);
        // Without a headquarters, head and line are the same unit, so committing the line empties
        // the reserve. With one, the headquarters stays behind as head.
        ScenRealForce* reserveHead = reserveLine;
        if (c.reserveHasHeadquarters) {
            reserveHead = world.w.Unit({1500, 1200});
            reserveHead->SetEstab(world.hqEstab);
            reserveHead->SetPersonnel(20);
            reserveHead->SetSuperior(world.division);
            reserveLine->SetSuperior(reserveHead);
        }
        ScenTask* reserve = world.Given(reserveHead, TaskType::kMove, Role::kReserve);
        if (c.reserveHasHeadquarters)
            reserve->GetForceGroup()->AddForce(reserveLine);
        // The player is attached in every case and only the orders flag follows the case. The
        // computer's division thus has a report list too, and a missing report is due to the flag.
        world.PlayedByHuman(*world.division);
        world.division->SetPlayerOrdersFlag(c.human);
        const std::int32_t assaultRevision = world.other->GetRevision();

        world.Execute();
        ASSERT_EQ(world.task->GetType(), TaskType::kDefend) << "the attack goes on";
        // The line unit changes groups, and the assault's higher revision shows that its order was
        // changed to match.
        EXPECT_TRUE(world.other->GetForceGroup()->ContainsForce(reserveLine));
        EXPECT_GT(world.other->GetRevision(), assaultRevision);
        EXPECT_EQ(world.other->GetPlannerValue(), 10);
        if (c.reserveHasHeadquarters) {
            // The reserve task lives on with its headquarters alone: same head, line unit gone. In
            // the other branch nothing remains to hold the task, so it is abandoned.
            EXPECT_EQ(reserve->GetStatus(), TaskStatus::kCurrent);
            EXPECT_EQ(reserve->GetForceGroup()->GetHead(), reserveHead);
            EXPECT_FALSE(reserve->GetForceGroup()->ContainsForce(reserveLine));
            EXPECT_EQ(reserve->GetPlannerValue(), 10);
        } else {
            EXPECT_EQ(reserve->GetStatus(), TaskStatus::kAbandoned);
        }
        const std::vector<std::string> reports = world.Reports(*world.division);
        const bool committed = std::find_if(reports.begin(), reports.end(), [](const std::string& text) {
                                   return text.find("has committed its reserve to the attack") != std::string::npos;
                               }) != reports.end();
        EXPECT_EQ(committed, c.human);
    }
}

TEST(ScenAbandonMissionAttackTest, AReserveWithoutLineUnitsStaysWhereItIs)
{
    AttackWorld world;
    world.other->SetType(TaskType::kAssault);
    world.other->SetPlanTaskType(Role::kAssault);
    ScenRealForce* reserveHead = world.w.Unit({1500, 1200});
    reserveHead->SetEstab(world.hqEstab);
    reserveHead->SetPersonnel(20);
    reserveHead->SetSuperior(world.division);
    // The reserve consists of its headquarters only, so there is no line unit to hand to the
    // assault, and the task must stay current with its head in place.
    ScenTask* reserve = world.Given(reserveHead, TaskType::kMove, Role::kReserve);
    world.Execute();
    ASSERT_EQ(world.task->GetType(), TaskType::kDefend);
    EXPECT_EQ(reserve->GetStatus(), TaskStatus::kCurrent);
    EXPECT_FALSE(world.other->GetForceGroup()->ContainsForce(reserveHead));
}

TEST(ScenAbandonMissionDelayTest, LosingAKeyPartOfADelayReplansItAndAnyOtherBecomesADefence)
{
    struct Case
    {
        std::int32_t role;
        bool key;
    };
    // Nine roles under two mission types make 18 passes. The reserve is a key part here, whereas
    // in an attack it is sent to the assault.
    const Case cases[] = {{18, true}, {Role::kReserve, true}, {21, true},  {12, true},
                          {13, true}, {14, true},             {15, true},  {Role::kUnspecified, false},
                          {Role::kAdvanceToReserve, false}};
    for (const std::int32_t type : {TaskType::kDelay, TaskType::kWithdraw}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", role " << c.role);
            AttackWorld world;
            MissionPlanHandingDown doctrine(world.w, world.battalion, TaskType::kMove);
            // The world is built as an attack, so both the mission task and the objective must be
            // switched to the type under test.
            world.plan->GetMissionTask()->SetType(type);
            world.plan->GetObjectiveTask()->SetType(type);
            world.task->SetType(TaskType::kMove);
            world.task->SetPlanTaskType(c.role);
            world.Execute();
            // Neither answer ends the mission: a lost key part has it planned again, while another
            // part becomes a defence.
            EXPECT_EQ(world.plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
            EXPECT_STREQ(NameOf(OutcomeOf(world)),
                         NameOf(c.key ? AttackOutcome::Replanned : AttackOutcome::CarriesOn));
            // Only a part turned into a defence is moved to the extra list; after a replanning the
            // task must not be found there.
            EXPECT_EQ(world.plan->IsInSecondExtraTaskList(world.task.Get()), !c.key);
        }
    }
}

TEST(ScenAbandonMissionDelegatedTest, ALargeDelegatedMissionIsNeverDroppedOnTheNewsOfItsLoss)
{
    struct Case
    {
        const char* name;
        std::int32_t planPersonnel;
        std::int32_t otherPersonnel;
        bool dropped;
    };
    // Another mission the division could carry on with is always there.
    const Case cases[] = {
        {"small", 150, 100, true},
        {"over 3000", 3100, 9000, false},
        {"over 0.4 of the whole", 900, 1000, false},
        {"a third of the whole", 500, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld world;
        MissionPlanHandingDown doctrine(world.w, world.battalion, TaskType::kDefend);
        world.brigade->SetPersonnel(c.planPersonnel);
        world.battalion->SetPersonnel(c.otherPersonnel);
        world.battalion->SetLocation({4000, 4000});
        // The division itself adds no men, so the whole is just the two personnel figures of the
        // case.
        world.division->SetEstab(nullptr);
        world.division->SetPersonnel(0);
        auto* whole = world.w.world.Add<ScenForceGroup>();
        whole->SetRootForce(world.division);
        whole->AddForce(world.brigade);
        whole->AddForce(world.battalion);
        world.division->GetOpPlan()->SetForceGroup(whole);
        // The attack is no more; the brigade carries a mission of the
        // division and has given it up.
        const CPtr<ScenMissionPlan> attack(world.plan);
        world.division->GetOpPlan()->RemoveMissionPlan(attack.Get());
        ScenMissionPlan* plan = world.w.Plan(world.division, world.brigade, TaskType::kDefend, false);
        world.OrderedByCorps(*plan, TaskType::kDefend);
        // Must come before Given and Post, which would otherwise attach the order and the news to
        // the removed attack.
        world.plan = plan;
        ScenTask* order = world.Given(world.brigade, TaskType::kDefend, Role::kUnspecified);
        // The battalion stands 1000 m from its own mission's objective.
        ScenMissionPlan* near = world.w.Plan(world.division, world.battalion, TaskType::kDefend, false);
        world.OrderedByCorps(*near, TaskType::kDefend);
        near->GetObjectiveTask()->SetLocation({5000, 4000});

        // Only a revision of the whole plan, which a kept mission leads to,
        // ends what the division was doing.
        world.division->SetReactionStatus(kScenReactionResting);

        world.Post(order, world.brigade)->Execute();
        if (c.dropped) {
            EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusAbandoned);
            // The battalion's mission goes on and the division keeps resting, so dropping the one
            // mission did not set off a revision of the whole plan.
            EXPECT_EQ(near->GetStatus(), ScenMissionPlan::kStatusCurrent);
            EXPECT_EQ(world.division->GetReactionStatus(), kScenReactionResting);
        } else {
            EXPECT_EQ(world.division->GetReactionStatus(), kScenReactionNone);
        }
    }
}

TEST(ScenAbandonMissionEventStoreTest, TheStoredEventKeepsItsRecordFromTheVersionThatAddedIt)
{
    namespace V = ScenVersions;
    // The version that added the record and the one just before it test both sides of the change.
    for (const std::int32_t version : {V::kScenVersionCurrent, V::kScenVersionAbandonMissionRecord,
                                       V::kScenVersionAbandonMissionRecord - 1}) {
        SCOPED_TRACE(version);
        AbandonWorld fresh;
        ScenAbandonMissionEvent* event = fresh.Post(AbandonReason::kOutOfFuel);
        // Reopening builds new objects, so the IDs are noted first and the loaded objects are
        // looked up by them.
        const std::int32_t id = event->GetObjectID();
        const std::int32_t divisionID = fresh.division->GetObjectID();
        const std::int32_t brigadeID = fresh.brigade->GetObjectID();
        const std::int32_t planID = fresh.plan->GetObjectID();
        const std::int32_t taskID = fresh.task->GetObjectID();
        fresh.w.world.WriteAndReopen(version);
        auto* loaded = fresh.w.world.Get<ScenAbandonMissionEvent>(id);
        ASSERT_NE(loaded, nullptr);
        if (version >= V::kScenVersionAbandonMissionRecord) {
            EXPECT_EQ(loaded->GetForce(), fresh.w.world.GetUnit(divisionID));
            EXPECT_EQ(loaded->GetOtherForce(), fresh.w.world.GetUnit(brigadeID));
            EXPECT_EQ(loaded->GetMissionPlan(), fresh.w.world.Get<ScenMissionPlan>(planID));
            EXPECT_EQ(loaded->GetTask(), fresh.w.world.Get<ScenTask>(taskID));
            EXPECT_EQ(loaded->GetReason(), AbandonReason::kOutOfFuel);
        } else {
            // A file from before the record leaves the event as newly made in these two fields: no
            // task and the default reason.
            EXPECT_EQ(loaded->GetTask(), nullptr);
            EXPECT_EQ(loaded->GetReason(), ScenAbandonMissionEvent::kDefaultReason);
        }
    }
}

// The reason picks one of the reasons' texts: a stored byte past them is
// damaged data.
TEST(ScenAbandonMissionEventStoreTest, AStoredReasonPastTheReasonsTextsFailsTheLoad)
{
    struct Case
    {
        std::uint8_t reason;
        bool loads;
    };
    // The last valid reason loads, the first value past it fails, and 255 is the largest value a
    // byte can hold.
    for (const Case c : {Case{AbandonReason::kCount - 1, true}, Case{AbandonReason::kCount, false}, Case{255, false}}) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        const std::int32_t version = ScenVersions::kScenVersionCurrent;
        // Neither event belongs to a database, so a held pointer owns each of them.
        const CPtr<ScenAbandonMissionEvent> stored(new ScenAbandonMissionEvent());
        stored->SetReason(AbandonReason::kOutOfFuel);
        MemoryArchive out(true, version);
        stored->Serialize(out);
        ASSERT_FALSE(out.HasFailed());
        std::vector<std::uint8_t> bytes = out.bytes;
        // Checks the layout before the byte is replaced. If a field were added after the reason,
        // the next line would damage that field instead.
        ASSERT_EQ(bytes.back(), AbandonReason::kOutOfFuel) << "the reason is the record's last byte";
        // The bytes are changed directly, so a value outside the reasons reaches the loader
        // without passing through SetReason.
        bytes.back() = c.reason;
        MemoryArchive in(bytes, version);
        const CPtr<ScenAbandonMissionEvent> loaded(new ScenAbandonMissionEvent());
        loaded->Serialize(in);
        EXPECT_EQ(!in.HasFailed(), c.loads);
        if (c.loads) {
            EXPECT_EQ(loaded->GetReason(), c.reason);
        }
    }
}
} // namespace
