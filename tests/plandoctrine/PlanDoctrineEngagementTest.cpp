// A headquarters meeting the enemy near its task: the odds turned into a
// chance, the enemy picked in a cell, the choice's early refusals and the
// engagement's: a player's force without leave to engage, too late in the
// scenario, no enemy known, a force unable to fight or in flight; the fire
// it calls down when it will not attack; and a move that meets the enemy on
// its route, turning on it or going round it.

#include "forces/StaffTestWorld.h"

#include "intel/RouteTestSupport.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitAmmo.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "estab/EstabWeapon.h"
#include "plandoctrine/ChanceFromForceRatio.h"
#include "plandoctrine/EnemyChoice.h"
#include "plandoctrine/PlanDoctrine.h"
#include "plandoctrine/PlanMove.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "tasks/ScenTaskSituation.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "tasks/ScenTaskSituation.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr Point kEngagementHq(1050, 3050);
constexpr Point kEnemyAt(3050, 3050);
constexpr std::int32_t kTooRisky = 16;
constexpr std::int32_t kNotInterested = 17;
constexpr std::int32_t kUnreachable = 25;
constexpr std::int32_t kNoEnemy = 13;
constexpr std::int32_t kNoCapability = 3;
constexpr std::int32_t kMoraleFailure = 11;
constexpr std::int32_t kBunkeringDown = 21;
constexpr std::int32_t kNoLineUnits = 24;

TEST(ChanceFromForceRatioTest, TheOddsAreReadStrictlyAboveEachStep)
{
    const struct
    {
        CPodFloat ratio;
        CPodFloat chance;
    } cases[] = {
        {CPodFloat(20), CPodFloat(1)},       {CPodFloat(10.01), CPodFloat(1)},  {CPodFloat(10), CPodFloat(0.95)},
        {CPodFloat(7.5), CPodFloat(0.95)},   {CPodFloat(7), CPodFloat(0.9)},    {CPodFloat(5), CPodFloat(0.85)},
        {CPodFloat(3), CPodFloat(0.75)},     {CPodFloat(2.5), CPodFloat(0.67)}, {CPodFloat(2), CPodFloat(0.5)},
        {CPodFloat(1.5), CPodFloat(0.33)},   {CPodFloat(1), CPodFloat(0.2)},    {CPodFloat(0.5), CPodFloat(0.1)},
        {CPodFloat(0.33), CPodFloat(0.05)},  {CPodFloat(0.26), CPodFloat(0.05)}, {CPodFloat(0.25), CPodFloat(0.005)},
        {CPodFloat(0), CPodFloat(0.005)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChanceFromForceRatio(c.ratio), c.chance) << c.ratio.ToDouble();
}

class PlanDoctrineEngagementTest : public ::testing::Test
{
protected:
    PlanDoctrineEngagementTest()
    {
        SeedRandom(0);
        world.scenario->SetMap(ground.map);
        world.side->SizeIntelGrids(*ground.map);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(2 * 1440));
        hq = world.Unit(kEstabSizeBattalion);
        world.side->AddForce(hq);
        hq->SetLocation(kEngagementHq);
        world.Command(hq, {});
        plan = world.Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = world.Add<ScenForceGroup>();
            group->SetRootForce(hq);
            (plan->*setter)(group);
        }
        mission = world.Add<ScenTask>();
        mission->SetForceGroup(world.Add<ScenForceGroup>());
        mission->GetForceGroup()->SetRootForce(hq);
        mission->SetForce(hq);
        mission->SetType(TaskType::kMove);
        mission->SetLocation({8050, 3050});
        mission->SetStart(Now());
        mission->SetEnd(Now() + FPDuration::FromMinutes(600));
        mission->SetMissionPlan(plan);
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(mission);
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        hq->GetOpPlan()->AddMissionPlan(plan);
        plan->SetOpPlan(hq->GetOpPlan());
        cells = std::make_unique<TaskEnemySuperGrids>(*mission);
        cells->reach = 6000;
    }
    ~PlanDoctrineEngagementTest() override
    {
        SeedRandom(1);
        world.scenario->SetMap(nullptr);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ScenIntelEnemyForce* Enemy(Point at, std::int32_t men = 50)
    {
        auto* picture = world.Add<ScenIntelEnemyForce>();
        picture->SetOwnerSide(world.side);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetPersonnel(men);
        picture->SetLastSeenTime(Now());
        world.side->GetKnownEnemies().emplace_back(picture);
        return picture;
    }

    // Riflemen on foot of the headquarters with their machine guns, in its
    // core group: a group that can fire and fight.
    ScenRealForce* Riflemen()
    {
        EstabForce* estab = world.Estab(kEstabSizeCompany, kEstabRoleLine, kEstabMoveFoot);
        estab->GetCapability(TaskType::kAssault).SetEnabled(true);
        ScenRealForce* company = world.Unit(estab);
        world.side->AddForce(company);
        company->SetLocation(Point(kEngagementHq.x + 200, kEngagementHq.y));
        CPodVector<ScenUnitEquipment> arms;
        arms.emplace_back(world.builder.GetRifle(), 80);
        arms.emplace_back(world.builder.GetMachineGun(), 8);
        company->SetEquipment(arms);
        company->RecomputeEquipment();
        company->SetSuperior(hq);
        ScenForceGroup member;
        member.SetRootForce(company);
        for (ScenForceGroup* group : {plan->GetCoreForceGroup(), plan->GetMainForceGroup(), plan->GetTotalForceGroup()}) {
            group->InsertGroupUnder(hq, member);
            group->ResetValues();
        }
        return company;
    }

    // A battery of the headquarters' total group standing ready on call.
    ScenRealForce* GunsOnCall()
    {
        ScenRealForce* battery = world.Unit(world.builder.GetArtilleryBattery());
        world.side->AddForce(battery);
        CPodVector<ScenUnitEquipment> guns;
        guns.emplace_back(world.builder.GetHowitzer(), 4);
        battery->SetEquipment(guns);
        battery->RecomputeEquipment();
        CPodVector<ScenUnitAmmo> rounds;
        rounds.emplace_back(world.builder.GetHowitzer()->GetTableAmmo(kEstabTableBombard), 200);
        battery->SetAmmo(rounds);
        battery->SetLocation(Point(1050, 2050));
        battery->SetDeployment(kScenDeploymentDeployed);
        auto* task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(battery);
        task->SetType(TaskType::kOnCallSupport);
        task->SetLocation(battery->GetLocation());
        battery->SetTask(task);
        ScenForceGroup member;
        member.SetRootForce(battery);
        plan->GetTotalForceGroup()->InsertGroupUnder(hq, member);
        plan->GetTotalForceGroup()->ResetValues();
        return battery;
    }

    std::int32_t Choose()
    {
        ScenForceGroup group;
        EnemyChoice choice;
        choice.plan = plan;
        choice.enemyCells = cells.get();
        choice.group = &group;
        return PlanMove::GetInstance()->ChooseEnemyToEngage(choice);
    }

    std::int32_t Engage(TaskEnemySuperGrids* given)
    {
        FPRouteOutput route;
        return PlanMove::GetInstance()->PlanEnemyEngagement(*plan, 1, 0, 0, *mission, route, false, false, given,
                                                            CPodFloat(1));
    }

    std::int32_t Requests()
    {
        std::int32_t count = 0;
        for (CPodObjectIterator<ScenStrikeRequest> it(world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
            ++count;
        return count;
    }

    // A gun of the headquarters' total group and sorties to call.
    void FireSupport()
    {
        world.side->GetAirSorties2().push_back(Now() + FPDuration(30));
        world.side->GetAirSorties2().push_back(Now() + FPDuration(30));
    }

    RouteMap ground{100, 60};
    StaffTestWorld world;
    ScenRealForce* hq = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    std::unique_ptr<TaskEnemySuperGrids> cells;
};

TEST_F(PlanDoctrineEngagementTest, TheEnemyOfACellIsItsLargestUnlessTheSideIsAlreadyAttackingThere)
{
    ScenIntelEnemyForce* small = Enemy(Point(3010, 3050), 20);
    ScenIntelEnemyForce* large = Enemy(Point(3030, 3050), 90);
    ScenIntelEnemyForce* twin = Enemy(Point(3050, 3050), 90);
    ScenIntelEnemyForce* empty = Enemy(Point(3070, 3050), 0);
    EXPECT_EQ(PlanDoctrine::PickEnemyInCell({small, large, twin}, *world.side), large) << "the first of equals";
    EXPECT_EQ(PlanDoctrine::PickEnemyInCell({twin, large}, *world.side), twin);
    EXPECT_EQ(PlanDoctrine::PickEnemyInCell({empty}, *world.side), nullptr) << "a unit without men is no target";
    EXPECT_EQ(PlanDoctrine::PickEnemyInCell({}, *world.side), nullptr);

    // Half a cell's diagonal (70 m) from an attack without frontage.
    auto* attack = world.Add<ScenTask>();
    attack->SetLocation(Point(3120, 3050));
    world.side->AddOffensiveTask(attack);
    EXPECT_EQ(PlanDoctrine::PickEnemyInCell({small, large}, *world.side), large) << "80 m away: not near";
    EXPECT_EQ(PlanDoctrine::PickEnemyInCell({small, large, twin}, *world.side), nullptr)
        << "one of them is within reach of the side's attack";
}

// Odds of more than ten to one may still be passed by: once the commander
// commits, a second draw declines with the chance min(R / 20, H), R the odds
// and H the mission's threat term. Three companies against two men are
// beyond twenty to one, so with no trouble (H = 1) the enemy is never worth
// the detour; with trouble 0.5 (H = 0.4) some seeds take it and some pass.
TEST_F(PlanDoctrineEngagementTest, OverwhelmingOddsArePassedByWithTheChanceOfTheOddsAndTheThreat)
{
    for (int i = 0; i < 3; ++i)
        Riflemen();
    Enemy(kEnemyAt, 2);
    cells->cells.push_back(GridLoc(kEnemyAt));
    world.side->GetSideIntel().SetLayerValue(16, GridLoc(kEnemyAt), 2);
    const auto answers = [this] {
        std::map<std::int32_t, int> counts;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SeedRandom(seed);
            ++counts[Choose()];
        }
        return counts;
    };
    std::map<std::int32_t, int> calm = answers();
    EXPECT_EQ(calm[kNotInterested], 40) << "H = 1: always passed by";
    mission->GetSituation(false).troubleScore = CPodFloat(0.5);
    std::map<std::int32_t, int> troubled = answers();
    EXPECT_GT(troubled[AbandonReason::kNotAbandoned], 0) << "taken when the draw is above H";
    EXPECT_GT(troubled[kNotInterested], 0) << "passed by when it is not";
    EXPECT_EQ(troubled[AbandonReason::kNotAbandoned] + troubled[kNotInterested], 40);
}

TEST_F(PlanDoctrineEngagementTest, AGroupWithoutFireAtCloseRangeIsRefusedBeforeAnyCell)
{
    Enemy(kEnemyAt);
    cells->cells.push_back(GridLoc(kEnemyAt));
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(Choose(), kTooRisky);
    EXPECT_EQ(GetRandomDrawCount(), draws);
}

TEST_F(PlanDoctrineEngagementTest, WithNoCellOrOnlyCellsTheSideIsAttackingNothingIsReachable)
{
    Riflemen();
    EXPECT_EQ(Choose(), kUnreachable) << "no cells";
    Enemy(kEnemyAt);
    cells->cells.push_back(GridLoc(kEnemyAt));
    world.side->GetSideIntel().SetLayerValue(16, GridLoc(kEnemyAt), 50);
    auto* attack = world.Add<ScenTask>();
    attack->SetLocation(kEnemyAt);
    world.side->AddOffensiveTask(attack);
    EXPECT_EQ(Choose(), kUnreachable) << "the only enemy is already being dealt with";
}

TEST_F(PlanDoctrineEngagementTest, APlayersForceEngagesOnlyWithLeave)
{
    auto* command = world.Add<ScenCommand>();
    auto* player = world.Add<ScenHumanPlayer>();
    player->SetCommand(command);
    player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    hq->SetCommand(command);
    ASSERT_TRUE(hq->IsHumanControlled());
    mission->SetAttackFlag(false);
    Enemy(kEnemyAt);
    cells->cells.push_back(GridLoc(kEnemyAt));
    FireSupport();
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(Engage(cells.get()), kNoEnemy);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_EQ(Requests(), 0) << "nothing is called down either";

    mission->SetAttackFlag(true);
    EXPECT_NE(Engage(cells.get()), kNoEnemy) << "with leave it goes on to the engagement";
}

TEST_F(PlanDoctrineEngagementTest, NoTimeBeforeTheEndRefusesBeforeAnyEnemyIsConsidered)
{
    Riflemen();
    Enemy(kEnemyAt);
    cells->cells.push_back(GridLoc(kEnemyAt));
    world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(5));
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(Engage(cells.get()), AbandonReason::kLackOfTime);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_EQ(Requests(), 0);
}

TEST_F(PlanDoctrineEngagementTest, ARefusalWithTheEnemyKnownCallsForFireAndWithNoneKnownDoesNot)
{
    // The headquarters alone cannot fight; its guns stand ready on call and
    // sorties wait to be called.
    ScenRealForce* battery = GunsOnCall();
    ASSERT_TRUE(battery->IsOnCallSupportReady());
    FireSupport();

    TaskEnemySuperGrids none(*mission);
    none.reach = 6000;
    EXPECT_EQ(Engage(&none), kNoCapability) << "the first refusal stands";
    EXPECT_EQ(Requests(), 0) << "no enemy known: nothing to fire on";
    EXPECT_EQ(battery->GetTask()->GetTarget(), nullptr);

    ScenIntelEnemyForce* enemy = Enemy(kEnemyAt);
    cells->cells.push_back(GridLoc(kEnemyAt));
    EXPECT_EQ(Engage(cells.get()), kNoCapability);
    EXPECT_GT(Requests(), 0) << "strikes on the known enemy";
    EXPECT_EQ(battery->GetTask()->GetTarget(), enemy) << "the guns turn on it";
}

TEST_F(PlanDoctrineEngagementTest, TheChecksAlongARouteRefuseAForceInFlightOrWithoutLineUnits)
{
    FPRouteOutput route;
    const auto check = [&] {
        return PlanMove::GetInstance()->TryEngageEnemyAlongRoute(*plan, 1, 0, 0, *mission, route, false, false);
    };
    EXPECT_EQ(check(), kNoLineUnits) << "the headquarters alone";
    Riflemen();
    const struct
    {
        const char* name;
        std::int32_t routStatus;
        std::int32_t reaction;
        std::int32_t expected;
    } cases[] = {
        {"retreating", kScenRoutRetreating, kScenReactionNone, kMoraleFailure},
        {"routing", kScenRoutRouting, kScenReactionNone, kMoraleFailure},
        {"bunkering down", kScenRoutHalted, kScenReactionBunkeringDown, kBunkeringDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hq->SetRoutStatus(c.routStatus);
        hq->SetReactionStatus(c.reaction);
        EXPECT_EQ(check(), c.expected);
    }
}

// ----- Haste and probing -----

// What a choice or an engagement is asked with.
struct EngagementFlags
{
    const char* name;
    bool hasty;
    bool probe;
};

constexpr EngagementFlags kPlain{"plain", false, false};
constexpr EngagementFlags kHasty{"hasty", true, false};
constexpr EngagementFlags kProbing{"probe", false, true};
constexpr EngagementFlags kHastyProbe{"hasty probe", true, true};

constexpr std::uint32_t kEngagementSeeds = 60;

// A rifle company against an enemy of about its own strength: odds the
// commander takes on some draws and not on others.
void EvenEnemy(ScenSideIntel& intel)
{
    intel.SetLayerValue(16, GridLoc(kEnemyAt), 1);
    intel.SetLayerValue(15, GridLoc(kEnemyAt), 100);
    intel.SetLayerValue(7, GridLoc(kEnemyAt), 400);
}

class PlanDoctrineHasteTest : public PlanDoctrineEngagementTest
{
protected:
    PlanDoctrineHasteTest()
    {
        Riflemen();
        Enemy(kEnemyAt, 100);
        cells->cells.push_back(GridLoc(kEnemyAt));
        EvenEnemy(world.side->GetSideIntel());
        // The mission's situation of this minute, with draws of its own, is
        // judged first: every choice below starts on its own seed.
        mission->GetSituation(false);
    }

    std::int32_t ChooseWith(const EngagementFlags& flags)
    {
        ScenForceGroup group;
        EnemyChoice choice;
        choice.plan = plan;
        choice.enemyCells = cells.get();
        choice.group = &group;
        choice.hasty = flags.hasty;
        choice.probe = flags.probe;
        return PlanMove::GetInstance()->ChooseEnemyToEngage(choice);
    }

    // The seeds of the first draws on which the choice takes the enemy.
    std::vector<std::uint32_t> SeedsTaken(const EngagementFlags& flags)
    {
        std::vector<std::uint32_t> taken;
        for (std::uint32_t seed = 1; seed <= kEngagementSeeds; ++seed) {
            SeedRandom(seed);
            if (ChooseWith(flags) == AbandonReason::kNotAbandoned)
                taken.push_back(seed);
        }
        return taken;
    }
};

bool Includes(const std::vector<std::uint32_t>& wider, const std::vector<std::uint32_t>& narrower)
{
    return std::includes(wider.begin(), wider.end(), narrower.begin(), narrower.end());
}

// The odds are raised by a quarter in haste and by a half when probing, and
// by both together: on the same draws each takes the enemy wherever the
// one below it does, and on more draws besides.
TEST_F(PlanDoctrineHasteTest, HasteAndProbingRaiseTheOddsTheCommanderWeighs)
{
    const std::vector<std::uint32_t> plain = SeedsTaken(kPlain);
    const std::vector<std::uint32_t> hasty = SeedsTaken(kHasty);
    const std::vector<std::uint32_t> probe = SeedsTaken(kProbing);
    const std::vector<std::uint32_t> both = SeedsTaken(kHastyProbe);
    ASSERT_FALSE(plain.empty()) << "the odds are not hopeless";
    ASSERT_LT(both.size(), kEngagementSeeds) << "nor certain even at their best";
    EXPECT_TRUE(Includes(hasty, plain));
    EXPECT_TRUE(Includes(probe, hasty));
    EXPECT_TRUE(Includes(both, probe));
    EXPECT_GT(hasty.size(), plain.size());
    EXPECT_GT(probe.size(), hasty.size());
    EXPECT_GT(both.size(), probe.size());
}

struct EngagementTaskCase
{
    EngagementFlags flags;
    std::int32_t type;
};

class PlanDoctrineEngagementTaskTest : public PlanDoctrineHasteTest,
                                       public ::testing::WithParamInterface<EngagementTaskCase>
{
};

// Through the whole engagement: on a draw a plain engagement declines, a
// hasty or probing one goes in, and a probe's task is a Probe. A hasty
// engagement goes at the best pace.
TEST_P(PlanDoctrineEngagementTaskTest, TheRaisedOddsCarryThroughTheEngagementAndAProbeMakesAProbe)
{
    const EngagementTaskCase& row = GetParam();
    std::uint32_t seed = 0;
    for (std::uint32_t candidate = 1; candidate <= kEngagementSeeds && seed == 0; ++candidate) {
        SeedRandom(candidate);
        const std::int32_t plainAnswer = ChooseWith(kPlain);
        SeedRandom(candidate);
        if (plainAnswer == kTooRisky && ChooseWith(row.flags) == AbandonReason::kNotAbandoned)
            seed = candidate;
    }
    ASSERT_NE(seed, 0U) << "a draw the flags turn";

    SeedRandom(seed);
    FPRouteOutput route;
    EXPECT_EQ(PlanMove::GetInstance()->PlanEnemyEngagement(*plan, 1, 0, 0, *mission, route, row.flags.hasty,
                                                          row.flags.probe, cells.get(), CPodFloat(1)),
              AbandonReason::kNotAbandoned);
    std::vector<const ScenTask*> engagements;
    for (CPodObjectIterator<ScenTask> it(world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
        if (const ScenTask* task = it.Current(); task != nullptr && task->GetMissionPlan() == plan &&
                                                 task->GetTaskClass() == TaskClass::kTempMissionTask)
            engagements.push_back(task);
    ASSERT_EQ(engagements.size(), 1U);
    EXPECT_EQ(engagements[0]->GetLocation(), kEnemyAt);
    EXPECT_EQ(engagements[0]->GetType(), row.type);
    EXPECT_EQ(engagements[0]->GetMoveRate() == TaskMoveRate::kMax, row.flags.hasty);
}

INSTANTIATE_TEST_SUITE_P(Flags, PlanDoctrineEngagementTaskTest,
                         ::testing::Values(EngagementTaskCase{kHasty, TaskType::kAttack},
                                           EngagementTaskCase{kProbing, TaskType::kProbe},
                                           EngagementTaskCase{kHastyProbe, TaskType::kProbe}),
                         [](const ::testing::TestParamInfo<EngagementTaskCase>& info) {
                             std::string name = info.param.flags.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
} // namespace

namespace
{
// ----- Contact along a move's route -----

// The headquarters ordered to move past a known enemy standing on its way,
// with three rifle companies under it.
class PlanMoveRouteContactTest : public PlanDoctrineEngagementTest
{
protected:
    PlanMoveRouteContactTest()
    {
        for (int i = 0; i < 3; ++i)
            Riflemen();
        // The mission moves the whole battalion.
        plan->GetMainForceGroup()->CopyTo(*mission->GetForceGroup());
        mission->GetForceGroup()->ResetValues();
    }

    // The enemy in the cell on the route, as the side knows it, marked as
    // what the move targets.
    void EnemyOnRoute(std::uint16_t men, std::uint16_t fire)
    {
        Enemy(kEnemyAt, men);
        ScenSideIntel& intel = world.side->GetSideIntel();
        intel.SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(kEnemyAt), 1);
        intel.SetLayerValue(ScenSideIntel::kEnemyPersonnelLayer, GridLoc(kEnemyAt), men);
        intel.SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelLayer, GridLoc(kEnemyAt), fire);
        TaskEnemySuperGrids& targets = mission->GetEnemySuperGrids(true);
        targets.SetCells({GridLoc(kEnemyAt)});
        targets.reach = 6000;
        targets.SetComputedTime(Now());
        mission->GetSituation(false);
    }

    std::vector<const ScenTask*> PlanTasksOf(std::int32_t type) const
    {
        std::vector<const ScenTask*> found;
        for (CPodObjectIterator<ScenTask> it(world.scenarioDatabase.get()); !it.AtEnd(); it.Next())
            if (const ScenTask* task = it.Current();
                task != nullptr && task->GetMissionPlan() == plan && task != mission && task->GetType() == type)
                found.push_back(task);
        return found;
    }
};

constexpr std::int32_t kProcedureMissionReplan = 6;
constexpr std::int32_t kRoleMove = 23;
constexpr std::int32_t kRoleIndependentMove = 33;

// Odds the commander takes: the battalion turns on the enemy, and that
// engagement is the plan in place of the move.
TEST_F(PlanMoveRouteContactTest, AnEnemyWorthTakingOnAlongTheRouteBecomesThePlan)
{
    EnemyOnRoute(100, 400);
    plan->SetPendingMissionTask(mission);
    SeedRandom(1);
    EXPECT_EQ(PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    const std::vector<const ScenTask*> attacks = PlanTasksOf(TaskType::kAttack);
    ASSERT_EQ(attacks.size(), 1U);
    EXPECT_EQ(attacks[0]->GetLocation(), kEnemyAt);
    EXPECT_EQ(plan->GetMissionTask(), attacks[0]) << "the engagement is the mission now";
    for (const ScenTask* move : PlanTasksOf(TaskType::kMove))
        EXPECT_TRUE(move->GetPlanTaskType() != kRoleMove && move->GetPlanTaskType() != kRoleIndependentMove)
            << "no move of the battalion was planned";
    EXPECT_FALSE(hq->GetSOPLastActionedTimes().IsPastHold(kProcedureMissionReplan, Now())) << "the replan is noted";
    EXPECT_EQ(plan->GetPendingMissionTask(), nullptr);
}

// The same through the staff's own check of the move, which the engagement
// checks again with its attack inside: the attack comes out as the mission.
TEST_F(PlanMoveRouteContactTest, TheStaffsCheckOfAMoveThatTurnsOnTheEnemyEndsWithTheAttack)
{
    EnemyOnRoute(100, 400);
    SeedRandom(1);
    EXPECT_EQ(hq->GetPlanScheduling().CheckMissionPlan(plan, 1, 0, 0, mission), AbandonReason::kNotAbandoned);
    const ScenTask* now = plan->GetMissionTask();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetType(), TaskType::kAttack);
    EXPECT_EQ(now->GetLocation(), kEnemyAt);
    EXPECT_FALSE(hq->GetSOPLastActionedTimes().IsPastHold(kProcedureMissionReplan, Now()));
}

// Odds it will not take: the move goes ahead, by a safer kind of route.
TEST_F(PlanMoveRouteContactTest, AnEnemyTooStrongAlongTheRouteSendsTheMoveBySaferGround)
{
    EnemyOnRoute(1000, 60000);
    ASSERT_EQ(mission->GetRouteType(), RouteType::kUnspecified);
    SeedRandom(1);
    EXPECT_EQ(PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    EXPECT_TRUE(PlanTasksOf(TaskType::kAttack).empty());
    EXPECT_EQ(plan->GetMissionTask(), mission);
    const std::vector<const ScenTask*> moves = PlanTasksOf(TaskType::kMove);
    ASSERT_FALSE(moves.empty());
    for (const ScenTask* move : moves) {
        EXPECT_TRUE(move->GetPlanTaskType() == kRoleMove || move->GetPlanTaskType() == kRoleIndependentMove);
        EXPECT_EQ(move->GetLocation(), mission->GetLocation());
    }
    EXPECT_TRUE(mission->GetRouteType() == RouteType::kAvoidance || mission->GetRouteType() == RouteType::kSafest)
        << mission->GetRouteType();
    EXPECT_TRUE(hq->GetSOPLastActionedTimes().IsPastHold(kProcedureMissionReplan, Now())) << "nothing was replanned";
}
} // namespace
