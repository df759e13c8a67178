// An attack mission from its first checks to the finished plan: the reasons
// an attack is not made, the hasty attack of the last day, the hold of an
// objective already taken, the split of the fire support by the enemy's
// nearness, and the order the plan's tasks are linked in.

#include "HeadquartersMissionTestWorld.h"

#include "estab/EstabWeapon.h"
#include "events/ScenReport.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitEquipment.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The terrain code that Wall() first gives its effect and then puts on the map.
constexpr std::int32_t kBuildTestWall = 10;

// A headquarters at column 5 of row 10 with two tank companies, its mission
// of the type at the column; the mission task's group is the main group.
struct AttackWorld
{
    // The companies stand at columns 6 and 7, just in front of the headquarters at column 5. The
    // final SyncMission() comes after they are armed, so the mission task's group holds them as
    // they will fight.
    AttackWorld(std::int32_t type, std::int32_t column) : world(60, 20, 10, 5)
    {
        plan = world.Plan(type, {column});
        // Starts the mission at the current minute, so the time left is counted from now and the
        // tests need only choose its end.
        world.mission->SetStartAtTime(world.Now());
        for (std::int32_t unitColumn : {6, 7}) {
            ScenRealForce* company = world.Unit(unitColumn, kEstabRoleLine, true);
            // Armed: tanks with their trucks.
            CPodVector<ScenUnitEquipment> equipment;
            equipment.emplace_back(world.world.builder.GetTank(), 10);
            equipment.emplace_back(world.world.builder.GetTruck(), 10);
            company->SetEquipment(equipment);
            company->RecomputeEquipment();
            companies.push_back(company);
        }
        SyncMission();
    }

    // Call this again after any change to the units or the plan's groups. The mission task's group
    // is filled by copying the main group, so a later change to the main group does not reach it
    // by itself, and the values the group holds are reset so that they fit the new members.
    void SyncMission()
    {
        world.Changed();
        plan->GetMainForceGroup()->CopyTo(*world.mission->GetForceGroup());
        world.mission->GetForceGroup()->ResetValues();
    }

    // Fills the column over all 20 rows, leaving no gap to go round, with a terrain whose effects
    // are both zero. An objective beyond it is then out of reach. The map is set on the scenario
    // again once the wall is complete.
    void Wall(std::int32_t column)
    {
        world.terrain->SetEffect(kBuildTestWall, CPodFloat(), CPodFloat());
        for (std::int32_t row = 0; row < 20; ++row)
            world.terrain->Put(column, row, kBuildTestWall);
        world.world.scenario->SetMap(world.terrain->map);
    }

    // The headquarters' reports go to a human player.
    ScenHumanPlayer* Player()
    {
        auto* player = world.world.Add<ScenHumanPlayer>();
        auto* command = world.world.Add<ScenCommand>();
        command->SetPlayer(player);
        world.hq->SetCommand(command);
        return player;
    }

    // Goes through the doctrine's entry point with its first checks. Some tests call
    // BuildAttackPlan, PlanHastyAttack or ReplanAttack directly to reach one stage without the
    // others.
    std::int32_t Plan() { return PlanAttack::GetInstance()->PlanMission(*plan, 1, 1, 0); }

    FPDateTime In(std::uint32_t minutes) const { return world.Now() + FPDuration::FromMinutes(minutes); }

    HeadquartersMissionTestWorld world;
    ScenMissionPlan* plan = nullptr;
    std::vector<ScenRealForce*> companies;
};

TEST(PlanAttackBuildTest, AnAttackThatCannotBeMadeSaysWhyAtTheFirstCheckThatFails)
{
    // The second case breaks two conditions at once, and the unreachable objective is reported, so
    // reach is checked before the subject's rout. The first case is a Move on purpose: an Attack
    // on its objective does not end here but turns into a hold, as a later test shows.
    const struct
    {
        const char* name;
        std::int32_t type;
        bool onObjective;
        bool walled;
        std::int32_t routStatus;
        bool lineUnits;
        std::int32_t expected;
    } cases[] = {
        {"a move whose force stands on its objective", TaskType::kMove, true, false, kScenRoutNormal, true,
         PlanAttack::kReasonCompletedAttack},
        {"an objective out of reach, the subject routing too", TaskType::kAttack, false, true, kScenRoutRouting, true,
         PlanAttack::kReasonUnreachable},
        {"a routing subject", TaskType::kAttack, false, false, kScenRoutRouting, true,
         PlanAttack::kReasonSubjectRouted},
        {"a routing subject recovering", TaskType::kProbe, false, false, kScenRoutRoutRecovery, true,
         PlanAttack::kReasonSubjectRouted},
        {"no line unit in the mission's group", TaskType::kAttack, false, false, kScenRoutNormal, false,
         PlanAttack::kReasonNoLineUnit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so walls, rout and changed groups do not carry over.
        AttackWorld w(c.type, 40);
        if (c.onObjective)
            w.world.hq->SetLocation(w.world.At(40));
        // Column 30 lies between the subject at column 5 and the objective at column 40.
        if (c.walled)
            w.Wall(30);
        w.world.hq->SetRoutStatus(c.routStatus);
        if (!c.lineUnits) {
            // Takes the companies out of the mission task's group only, while the plan's main
            // group still has them. The refusal therefore depends on the mission's own group.
            w.world.mission->GetForceGroup()->SetRootForce(w.world.hq);
            w.world.mission->GetForceGroup()->ResetValues();
        }
        EXPECT_EQ(w.Plan(), c.expected);
        // A refused attack leaves no tasks behind, whichever check refused it.
        EXPECT_EQ(w.plan->CountPlanTasks(), 0);
    }
}

TEST(PlanAttackBuildTest, FourMinutesLeftAreTooFewUnlessTheScenarioEndsWithTheObjectiveWithinADay)
{
    // Mission time is the same in all cases; only the scenario's end moves. It lies 5760 minutes
    // ahead, then 600, then 3, which is the very minute the mission ends. Only the last gives a
    // reason to attack at once, since there will be no later chance.
    const struct
    {
        const char* name;
        std::uint32_t scenarioMinutes;
        std::int32_t expected;
        bool hasty;
    } cases[] = {
        {"the scenario goes on for days", 4 * 1440, AbandonReason::kLackOfTime, false},
        {"the scenario ends later the same day", 600, AbandonReason::kLackOfTime, false},
        {"the scenario ends with the objective", 3, AbandonReason::kNotAbandoned, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld w(TaskType::kAttack, 40);
        // Four minutes counted inclusively: this minute and three more.
        w.world.mission->SetEnd(w.In(3));
        w.world.world.scenario->SetEndTime(w.In(c.scenarioMinutes));
        EXPECT_EQ(w.Plan(), c.expected);
        // The hasty attack goes in from where the units stand: a reorganisation
        // in place by the attacking companies, the subject in the reserve.
        const std::vector<ScenTask*> reorgs = w.world.TasksOfRole(PlanAttack::kRoleFupReorg);
        // Asserted before front() is used below, and it also shows that the two refused cases made
        // no reorganisation.
        ASSERT_EQ(reorgs.size(), c.hasty ? 1U : 0U);
        if (!c.hasty)
            continue;
        EXPECT_EQ(reorgs.front()->GetFormationType(), 10);
        EXPECT_NE(reorgs.front()->GetForce(), w.world.hq);
        const std::vector<ScenTask*> reserves = w.world.TasksOfRole(PlanAttack::kRoleReserve);
        ASSERT_EQ(reserves.size(), 1U);
        EXPECT_EQ(reserves.front()->GetForce(), w.world.hq);
        // No advance is planned, because the attackers form up where they already are.
        EXPECT_TRUE(w.world.TasksOfRole(PlanAttack::kRoleAdvanceToFup).empty());
    }
}

TEST(PlanAttackBuildTest, AHastyAttackWithoutFuelledLineUnitsIsTooRiskyUnlessSomeUnitAttacksAlone)
{
    for (const bool fuelled : {true, false}) {
        SCOPED_TRACE(fuelled ? "the companies have fuel" : "the companies' tanks are dry");
        // The world is built with the companies armed; fuel is set afterwards, which is why the
        // groups have to be synchronised once more before planning.
        AttackWorld w(TaskType::kAttack, 40);
        for (ScenRealForce* company : w.companies)
            w.world.Fuel(company, fuelled);
        w.SyncMission();
        w.world.mission->SetEnd(w.In(3));
        // Called directly, so the check under test is the hasty attack's own and not one of those
        // that come before it. Dry tanks leave no line unit able to go, and the attack is refused
        // without a reorganisation task.
        EXPECT_EQ(PlanAttack::GetInstance()->PlanHastyAttack(*w.plan, 1),
                  fuelled ? AbandonReason::kNotAbandoned : PlanAttack::kReasonTooRisky);
        EXPECT_EQ(w.world.TasksOfRole(PlanAttack::kRoleFupReorg).size(), fuelled ? 1U : 0U);
    }
}

TEST(PlanAttackBuildTest, ASubjectOnItsAttackObjectiveSecuresItAndSaysSo)
{
    AttackWorld w(TaskType::kAttack, 40);
    // Set up before planning, since a report made while no player is attached could not be found
    // in the player's list.
    ScenHumanPlayer* player = w.Player();
    // Puts the headquarters itself at the objective's column; the companies stay at columns 6 and
    // 7, so it is the subject's place that counts.
    w.world.hq->SetLocation(w.world.At(40));
    // Whatever the plan held before goes.
    ScenTask* old = PlanAttack::CreateReserveTask(*w.plan, false);
    ASSERT_NE(old, nullptr);

    EXPECT_EQ(w.Plan(), AbandonReason::kNotAbandoned);
    EXPECT_EQ(w.plan->CountPlanTasks(), 0);
    // The staff takes the hold as the plan's own task.
    const ScenTask* hold = w.plan->GetMissionTask();
    ASSERT_NE(hold, nullptr);
    // The mission task has been replaced by a new one, which is why the hold does not appear in
    // the count of plan tasks.
    EXPECT_NE(hold, w.world.mission);
    EXPECT_EQ(hold->GetType(), TaskType::kDefend);
    EXPECT_EQ(hold->GetForce(), w.world.hq);
    EXPECT_EQ(hold->GetLocation(), w.world.At(40));
    for (ScenRealForce* company : w.companies)
        EXPECT_TRUE(hold->GetForceGroup()->ContainsForce(company));
    // The hold lasts as long as the attack would have, so the subject stays put until the
    // mission's original end.
    EXPECT_EQ(hold->GetEndTime(), w.world.mission->GetEndTime());
    const ScenReportList& reports = player->GetReports();
    ASSERT_GT(reports.GetCount(), 0);
    // The last report is read, since planning may have sent others before it. The count was
    // asserted to be above zero so that the index is valid.
    EXPECT_NE(reports.GetReport(reports.GetCount() - 1)->GetText().find("is now securing the objective. "),
              std::string::npos);
}

TEST(PlanAttackBuildTest, AnAttackWithTimeLeftEqualToItsNeedIsPlannedButFromWhereTheUnitsStand)
{
    // The margin decides between three outcomes. One minute under the need is refused, the need
    // itself up to 14 minutes more gives an attack from the present position, and 60 minutes more
    // gives one with an advance first.
    const struct
    {
        const char* name;
        std::int32_t spare;
        std::int32_t expected;
        bool advance;
    } cases[] = {
        {"a minute short", -1, AbandonReason::kLackOfTime, false},
        {"exactly the time needed", 0, AbandonReason::kNotAbandoned, false},
        {"a quarter of an hour less a minute to spare", 14, AbandonReason::kNotAbandoned, false},
        {"an hour to spare", 60, AbandonReason::kNotAbandoned, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld w(TaskType::kAttack, 40);
        // Asked from the doctrine in each world instead of written down as a number, so the cases
        // stay at the limit when the estimate changes.
        const FPDuration needed = PlanAttack::EstimateAttackDuration(*w.plan);
        // Time left counts this minute too.
        const FPDateTime end = w.world.Now() + needed - FPDuration::FromMinutes(1);
        // FromMinutes takes an unsigned number, so the case with -1 is handled by subtracting a
        // minute and not by converting the negative value.
        w.world.mission->SetEnd(c.spare < 0 ? end - FPDuration::FromMinutes(1)
                                            : end + FPDuration::FromMinutes(static_cast<std::uint32_t>(c.spare)));
        EXPECT_EQ(PlanAttack::GetInstance()->BuildAttackPlan(*w.plan, 1, 1, 0), c.expected);
        if (c.expected == AbandonReason::kLackOfTime) {
            // The refusal comes before any task is made.
            EXPECT_EQ(w.plan->CountPlanTasks(), 0);
            continue;
        }
        // The assault is planned either way; only with time to spare does the
        // force first advance to a forming-up point.
        EXPECT_EQ(w.world.TasksOfRole(PlanAttack::kRoleAssault).size(), 1U);
        EXPECT_EQ(w.world.TasksOfRole(PlanAttack::kRoleAdvanceToFup).size(), c.advance ? 1U : 0U);
    }
}

// A battery 1 km north of the objective, which lies abeam of the attack's
// eastward axis: a firing position where it stands. Asked for, the guns take
// a firebase there before the attacking units are chosen and take no part in
// the attack; a force in reserve, or one whose core is empty, keeps them.
TEST(PlanAttackBuildTest, TheGunsTakeAFirebaseOfTheirOwnOnlyWhenTheMissionAsksForIt)
{
    // The firebase needs three things together: the mission asks for it, the force is not in
    // reserve, and the core group is not empty. Each case after the second drops one of the last
    // two.
    const struct
    {
        const char* name;
        bool asked;
        std::int32_t objectiveRole;
        bool emptyCore;
        bool firebase;
    } cases[] = {
        {"not asked", false, PlanTaskType::kUnspecified, false, false},
        {"asked", true, PlanTaskType::kUnspecified, false, true},
        {"asked, in reserve", true, PlanAttack::kRoleReserve, false, false},
        {"asked, no core", true, PlanTaskType::kUnspecified, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld w(TaskType::kAttack, 40);
        w.world.mission->SetMainGroupTaskFlag(c.asked);
        // The role is set on the mission task itself; as a reserve the force is to keep its guns.
        w.world.mission->SetPlanTaskType(c.objectiveRole);
        // Row 0 against the objective's row 10, in the same column: ten rows make the kilometre to
        // the north.
        ScenRealForce* battery = w.world.Battery(w.world.At(40, 0), 8000);
        // Must come before SyncMission() and planning, since an empty core is a condition the
        // planner reads.
        if (c.emptyCore)
            w.plan->GetCoreForceGroup()->Clear();
        w.SyncMission();
        ASSERT_EQ(PlanAttack::GetInstance()->BuildAttackPlan(*w.plan, 1, 1, 0), AbandonReason::kNotAbandoned);
        ASSERT_EQ(w.world.TasksOfRole(PlanAttack::kRoleAssault).size(), 1U);

        ScenTask* firebase = w.world.Firebase();
        ASSERT_EQ(firebase != nullptr, c.firebase);
        // A battery with a firebase has left the main group, which is how it stays out of the
        // choice of attacking units. Without one it is still a member.
        EXPECT_EQ(w.plan->GetMainForceGroup()->ContainsForce(battery), !c.firebase);
        if (!c.firebase)
            continue;
        EXPECT_EQ(firebase->GetType(), TaskType::kDefend);
        EXPECT_EQ(firebase->GetForce(), battery);
        EXPECT_EQ(firebase->GetLocation(), battery->GetLocation());
        // Goes through the remaining tasks of the plan, since it is not enough that the guns have
        // left the main group: no other task may hold them either.
        for (const CPodIDPtr<ScenTask>& entry : w.plan->GetPlanTasks())
            if (const ScenTask* task = entry.Get(); task != nullptr && task != firebase) {
                EXPECT_FALSE(task->GetForceGroup()->ContainsForce(battery)) << task->GetPlanTaskType();
            }
    }
}

TEST(PlanAttackBuildTest, TheFireSupportIsSplitWhenTheReserveIsPressedOrAGunFallsShort)
{
    // Either reason is enough for a split. The first two cases fix the distance limit, with 500 m
    // still pressing the reserve and 501 m not. In the last two no enemy is seen, and only the
    // gun's place differs: at column 35 it can reach the objective, at column 39 it is almost on
    // top of it.
    const struct
    {
        const char* name;
        std::int32_t threatDistance;
        std::int32_t gunColumn;
        bool split;
    } cases[] = {
        {"the enemy 500 m from the reserve", 500, 35, true},
        {"the enemy 501 m from the reserve, every gun in reach", 501, 35, false},
        {"no enemy in sight, every gun in reach", -1, 35, false},
        {"no enemy in sight, a gun too close to fire on the objective", -1, 39, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld w(TaskType::kAttack, 40);
        ScenRealForce* hq = w.world.hq;
        ScenRealForce* gun = w.world.world.AddUnit(w.world.world.builder.GetArtilleryBattery(), 200);
        gun->SetSide(w.world.world.side);
        gun->SetStatus(kScenForceOnMap);
        gun->SetLocation(w.world.At(c.gunColumn, 11));
        // Both superiors are the headquarters, so the gun belongs to the subject whichever of the
        // two links is followed.
        gun->SetSuperior(hq);
        gun->SetSecondSuperior(hq);
        CPodVector<ScenUnitEquipment> guns;
        guns.emplace_back(w.world.world.builder.GetHowitzer(), 4);
        guns.emplace_back(w.world.world.builder.GetTruck(), 6);
        gun->SetEquipment(guns);
        gun->RecomputeEquipment();
        // A gun that cannot shell would fall short in every case and blur the difference between
        // them.
        ASSERT_TRUE(gun->CanBombard());
        ScenForceGroup fireSupport;
        fireSupport.SetRootForce(gun);
        if (c.threatDistance >= 0) {
            auto* enemy = w.world.world.Add<ScenIntelEnemyForce>();
            enemy->SetOwnerSide(w.world.world.side);
            enemy->SetStatus(kScenForceOnMap);
            enemy->SetPersonnel(100);
            enemy->SetLastSeenTime(w.world.Now());
            // The first position, 2000 away, is only provisional. The distance that counts runs
            // between the units' edges and depends on their size, so it is measured and then
            // corrected. If the gap read 1900 and 500 were wanted, the offset would become 2000 +
            // 500 - 1900 = 600.
            const FPPoint<std::int32_t> at = hq->GetLocation();
            enemy->SetLocation(FPPoint<std::int32_t>(at.x, at.y + 2000));
            hq->GetVisibleThreats().AddThreat(ScenUnitThreat(hq, enemy));
            // Edge to edge: shift the enemy so that the gap is as wanted.
            const std::int32_t gap = hq->GetVisibleThreats().GetNearestThreatDistance(false);
            enemy->SetLocation(FPPoint<std::int32_t>(at.x, at.y + 2000 + c.threatDistance - gap));
            // Confirms the correction to the metre, since the cases are one metre apart. It also
            // shows that the threat entry follows the enemy when it moves and need not be added
            // again.
            ASSERT_EQ(hq->GetVisibleThreats().GetNearestThreatDistance(false), c.threatDistance);
        }
        CPtr<ScenTask> reserve(PlanAttack::CreateReserveTask(*w.plan, false));
        ASSERT_NE(reserve.Get(), nullptr);
        // As the forces' allocation leaves it: the subject keeps the reserve,
        // which is to wait on the way.
        reserve->GetForceGroup()->SetRootForce(hq);
        // Column 20 is neither the headquarters' place at column 5 nor the objective, so it can be
        // seen whether the reserve was moved back to its force or left on the way.
        reserve->SetLocation(w.world.At(20));

        PlanAttack::SettleFireSupportAndReserve(*w.plan, reserve, fireSupport, nullptr, {reserve}, false, false,
                                                false);
        // The handle is handed to the settling, which could change it, so it is checked again
        // before use.
        ASSERT_NE(reserve.Get(), nullptr);
        const std::vector<ScenTask*> alone = w.world.TasksOfRole(PlanAttack::kRoleIndependentDefend);
        // Split guns get one defence task of their own, and the reserve no longer contains them.
        // Unsplit, there is no such task and they stay in the reserve.
        EXPECT_EQ(alone.size(), c.split ? 1U : 0U);
        EXPECT_EQ(reserve->GetForceGroup()->ContainsForce(gun), !c.split);
        // Guns that stay with the reserve keep it where its force stands,
        // not on the way it was to wait on.
        EXPECT_EQ(reserve->GetForce(), hq);
        // Compares two truth values: the reserve stands at the headquarters exactly when the guns
        // were kept.
        EXPECT_EQ(reserve->GetLocation() == hq->GetLocation(), !c.split);
    }
}

TEST(PlanAttackBuildTest, APlayersAttackWithAFormingUpPointFirstMovesThereWhileThereIsTime)
{
    // Only the first two cases move to the forming-up point at column 35. In the third the subject
    // stands there already, and in the fourth the H-hour has passed, so there is no time left to
    // form up.
    const struct
    {
        const char* name;
        std::vector<std::int32_t> waypoints;
        std::int32_t subjectColumn;
        bool hHourPassed;
        bool moves;
    } cases[] = {
        {"three waypoints, the subject far off", {20, 30, 40}, 5, false, true},
        {"two waypoints, the subject far off", {30, 40}, 5, false, true},
        {"two waypoints, the subject at the forming-up point", {30, 40}, 35, false, false},
        {"three waypoints, the H-hour past", {20, 30, 40}, 5, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built without AttackWorld, which always puts the headquarters at column 5 and gives the
        // mission a single waypoint.
        HeadquartersMissionTestWorld world(60, 20, 10, c.subjectColumn);
        ScenMissionPlan* plan = world.Plan(TaskType::kAttack, c.waypoints);
        world.mission->SetStartAtTime(world.Now());
        world.mission->SetAuxiliaryPoint(world.At(35));
        if (c.hHourPassed) {
            // An H-hour a minute into the mission, which began before now.
            world.mission->SetStart(world.Now() - FPDuration::FromMinutes(10));
            // The mission began ten minutes ago and its H-hour was nine minutes ago, so both lie
            // in the past and in the right order.
            world.mission->SetHHour(world.Now() - FPDuration::FromMinutes(9));
        }
        // Read before replanning, because the call rewrites the waypoints of this same task.
        const std::int32_t count = world.mission->GetWaypointCount();
        PlanAttack::GetInstance()->ReplanAttack(*plan, 1, 1, 0);
        if (c.moves) {
            EXPECT_EQ(world.mission->GetPlanTaskType(), PlanAttack::kRoleAdvanceToFup);
            // Moving first drops one waypoint, so three become two and two become one, and the
            // task's location is now the forming-up point. Otherwise the list shrinks to the
            // objective alone, whatever it held before.
            EXPECT_EQ(world.mission->GetWaypointCount(), count - 1);
            EXPECT_EQ(world.mission->GetLocation(), world.At(35));
        } else {
            EXPECT_NE(world.mission->GetPlanTaskType(), PlanAttack::kRoleAdvanceToFup);
            // Straight at the objective.
            EXPECT_EQ(world.mission->GetWaypointCount(), 1);
            EXPECT_EQ(world.mission->GetLocation(), world.At(40));
        }
    }
}

// Plan tasks of the given roles for the headquarters, in that order.
std::vector<ScenTask*> RoleTasks(AttackWorld& w, const std::vector<std::int32_t>& roles)
{
    std::vector<ScenTask*> tasks;
    for (std::int32_t role : roles) {
        // Every task is made as a Defend, whatever its role. The linking tests pass all the same,
        // so the links are decided by role and not by task type.
        ScenTask* task =
            w.world.hq->GetPlanScheduling().CreateTask(w.world.hq, TaskType::kDefend, w.plan, TaskClass::kPlanTask);
        task->SetStatus(TaskStatus::kFuture);
        task->SetPlanTaskType(role);
        // The linking goes through the plan's tasks, so a task that was created but not added
        // would stay unlinked.
        w.plan->AddPlanTask(task);
        tasks.push_back(task);
    }
    return tasks;
}

template <class List>
std::int32_t Occurrences(const List& list, const ScenTask* task)
{
    // Counts entries instead of asking whether there is one, since a task linked twice would look
    // the same to HasLinkedTask as one linked once.
    return static_cast<std::int32_t>(
        std::count_if(list.begin(), list.end(), [task](const auto& entry) { return entry.Get() == task; }));
}

TEST(PlanAttackBuildTest, LinkingOrdersTheAttackOnceHoweverOftenItIsDone)
{
    AttackWorld w(TaskType::kAttack, 40);
    const std::vector<ScenTask*> t =
        RoleTasks(w, {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg, PlanAttack::kRoleAssault,
                      PlanAttack::kRoleFinalReorg, PlanAttack::kRoleReserve, PlanAttack::kRoleAdvanceToReserve,
                      PlanAttack::kRoleIndependentAdvance, PlanAttack::kRoleIndependentAdvance,
                      PlanAttack::kRoleIndependentAttack, PlanAttack::kRoleIndependentDefendAtFup});
    // The names follow the order of the roles above; a role inserted there shifts each index after
    // it.
    ScenTask* advance = t[0];
    ScenTask* fup = t[1];
    ScenTask* assault = t[2];
    ScenTask* finalReorg = t[3];
    ScenTask* reserve = t[4];
    ScenTask* toReserve = t[5];
    ScenTask* alone1 = t[6];
    ScenTask* alone2 = t[7];
    ScenTask* independentAttack = t[8];
    ScenTask* fupDefend = t[9];
    // The reserve and the final reorganisation are linked by two steps, and
    // the whole is linked twice over.
    PlanAttack::LinkAttackTasks(*w.plan, false, false);
    PlanAttack::LinkAttackTasks(*w.plan, false, false);

    // Checks each of the ten tasks against all ten. No pair may be listed more than once in any of
    // the three lists, and no task may be linked with itself.
    for (const ScenTask* task : t) {
        for (const ScenTask* other : t) {
            EXPECT_LE(Occurrences(task->GetPrecedingTasks(), other), 1);
            EXPECT_LE(Occurrences(task->GetFollowingTasks(), other), 1);
            EXPECT_LE(Occurrences(task->GetLinkedTasks(), other), 1);
        }
        EXPECT_EQ(Occurrences(task->GetLinkedTasks(), task), 0);
    }
    // The relations are evaluated as the table is built, so the table has to stay below the two
    // linking calls. Order is kept as preceding and following tasks, while tasks that run side by
    // side are linked, and links are checked from both ends.
    const struct
    {
        const char* name;
        bool holds;
    } relations[] = {
        {"the assault goes before the final reorganisation", finalReorg->HasPrecedingTask(assault) &&
                                                                 assault->HasFollowingTask(finalReorg)},
        {"the forming-up goes before the assault", assault->HasPrecedingTask(fup) && fup->HasFollowingTask(assault)},
        {"the advance goes before the forming-up", fup->HasPrecedingTask(advance)},
        {"units advancing alone go before the forming-up", fup->HasPrecedingTask(alone1) &&
                                                               fup->HasPrecedingTask(alone2) &&
                                                               fup->HasPrecedingTask(fupDefend)},
        {"units advancing alone go with the advance", alone1->HasLinkedTask(advance) && advance->HasLinkedTask(alone2)},
        {"units advancing alone go together", alone1->HasLinkedTask(alone2) && alone2->HasLinkedTask(fupDefend)},
        {"the advance to the reserve goes before it", reserve->HasPrecedingTask(toReserve)},
        {"the reserve goes with the final reorganisation", reserve->HasLinkedTask(finalReorg) &&
                                                                finalReorg->HasLinkedTask(reserve)},
        {"the reserve goes with the attacks", reserve->HasLinkedTask(assault) &&
                                                  reserve->HasLinkedTask(independentAttack)},
        {"one attack goes with the other", assault->HasLinkedTask(independentAttack) &&
                                               independentAttack->HasLinkedTask(assault)},
    };
    // Expected one by one with its name, so a failure shows all broken relations and not just the
    // first.
    for (const auto& relation : relations)
        EXPECT_TRUE(relation.holds) << relation.name;
}

TEST(PlanAttackBuildTest, AttacksMadeSeparatelyAreLinkedOnlyWhenCoordinated)
{
    // The attacks are linked when there is one attack or when separate ones are coordinated; only
    // separate and uncoordinated attacks are left without links.
    const struct
    {
        const char* name;
        bool separate;
        bool coordinated;
        bool linked;
    } cases[] = {
        {"one attack", false, false, true},
        {"separate attacks", true, false, false},
        {"separate but coordinated attacks", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld w(TaskType::kAttack, 40);
        const std::vector<ScenTask*> t =
            RoleTasks(w, {PlanAttack::kRoleAttack, PlanAttack::kRoleAttack, PlanAttack::kRoleIndependentAttack});
        PlanAttack::LinkAttackTasks(*w.plan, c.separate, c.coordinated);
        // Checked from both sides, and for the independent attack as well, so the flags govern all
        // three attacks alike.
        EXPECT_EQ(t[0]->HasLinkedTask(t[1]), c.linked);
        EXPECT_EQ(t[1]->HasLinkedTask(t[0]), c.linked);
        EXPECT_EQ(t[2]->HasLinkedTask(t[0]), c.linked);
        // Attacks run side by side and none waits for another, so linking them must not put an
        // order between them in any case.
        for (const ScenTask* task : t) {
            EXPECT_TRUE(task->GetPrecedingTasks().empty());
            EXPECT_TRUE(task->GetFollowingTasks().empty());
        }
    }
}
} // namespace
