// A single-axis attack on the sample map: D Company, west of the river,
// attacks the village east of it. Its plan holds the advance to the
// forming-up point, the reorganisation there, the assault, the final
// reorganisation and the reserve, one leg after the other; a company that
// forms up where it stands has no advance; a plan whose assault gets no
// force is given up before anything is routed. In a game the company's own
// staff plans the order and the company takes its legs up in turn; the
// replay sees the same.

#include "HeadlessSampleDocumentTest.h"
#include "HeadlessStaffStandIn.h"

#include "events/ScenReport.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr Point kAxisVillage(7500, 3900);
constexpr const char* kAxisCompany = "D Company";
constexpr const char* kAxisHeldBack = "2nd Support Company";
constexpr std::uint32_t kAxisMissionMinutes = 600;
constexpr std::uint32_t kAxisFinalReorgMinutes = 30;
constexpr std::int32_t kAxisInSitu = 10;

template <class T>
T* AxisAdd(CPodDatabase& database)
{
    auto* object = new T();
    database.AddObject(object);
    return object;
}

// A company's Attack and the two tasks the attack's orchestration makes
// before the single-axis planning: the reserve where the company stands and
// the final reorganisation on the objective at the mission's end. The test
// stands in for that orchestration, in the game and its replay alike.
struct AxisMission
{
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    CPtr<ScenTask> finalReorg;
    CPtr<ScenTask> reserve;
    PlanAttack::TaskList taskList;
};

AxisMission AxisMissionFor(CPodDatabase& database, ScenRealForce& company, ScenTask* order, const Point& objective,
                           FPDateTime now)
{
    AxisMission made;
    made.plan = HeadlessNewMissionPlan(database, company);
    ScenTask* mission = order;
    if (mission == nullptr) {
        mission = AxisAdd<ScenTask>(database);
        mission->SetType(TaskType::kAttack);
        mission->SetForce(&company);
        mission->SetLocation(objective);
        mission->SetStart(now);
        mission->SetStartAtTime(now);
    }
    mission->SetForceGroup(AxisAdd<ScenForceGroup>(database));
    mission->GetForceGroup()->SetRootForce(&company);
    CPodVector<Point> waypoints;
    waypoints.push_back(objective);
    mission->AssignWaypoints(waypoints);
    mission->SetEnd(now + FPDuration::FromMinutes(kAxisMissionMinutes));
    mission->SetHHour(mission->GetStartTime());
    mission->SetMoveRate(1);
    mission->SetMissionPlan(made.plan);
    made.plan->SetMissionTask(mission);
    made.plan->SetObjectiveTask(mission);
    made.mission = mission;

    made.reserve = PlanDoctrine::CreateListedTask(*made.plan, company, TaskType::kDefend);
    made.reserve->SetPlanTaskType(PlanAttack::kRoleReserve);
    made.reserve->SetLocation(company.GetLocation());
    made.reserve->SetStartTimeAfter(now + FPDuration::FromMinutes(1));
    made.reserve->SetEndTimeAfter(mission->GetEndTime());
    made.finalReorg = PlanDoctrine::CreateListedTask(*made.plan, company, TaskType::kReorg);
    made.finalReorg->SetPlanTaskType(PlanAttack::kRoleFinalReorg);
    made.finalReorg->SetLocation(objective);
    made.finalReorg->SetRouteType(RouteType::kShortest);
    made.finalReorg->SetStartTimeAfter(mission->GetEndTime() - FPDuration::FromMinutes(kAxisFinalReorgMinutes - 1));
    made.finalReorg->SetEndTimeAfter(mission->GetEndTime());
    made.taskList.push_back(made.reserve);
    return made;
}

ScenTask* AxisByRole(const ScenMissionPlan& plan, std::int32_t role)
{
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == role)
            return task;
    return nullptr;
}

class HeadlessSingleAxisAttackTest : public HeadlessSampleDocumentTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleDocumentTest::SetUp();
        company = HeadlessSampleFindUnit(*database, kAxisCompany);
        heldBack = HeadlessSampleFindUnit(*database, kAxisHeldBack);
        ASSERT_NE(company, nullptr);
        ASSERT_NE(heldBack, nullptr);
    }

    std::int32_t PlanAxis(AxisMission& made, ScenForceGroup& allocation, bool& fromPosition)
    {
        ScenForceGroup fireSupport;
        ScenForceGroup keptBack;
        keptBack.SetRootForce(heldBack);
        return PlanAttack::GetInstance()->PlanSingleAxisAttack(*made.plan, made.taskList, allocation,
                                                                made.finalReorg, made.reserve, fromPosition,
                                                                fireSupport, keptBack, false);
    }

    ScenRealForce* company = nullptr;
    ScenRealForce* heldBack = nullptr;
};

TEST_F(HeadlessSingleAxisAttackTest, ACompanyAttackOnTheVillageHoldsItsFiveTasksOneAfterAnother)
{
    AxisMission made = AxisMissionFor(*database, *company, nullptr, kAxisVillage, Now());
    ScenForceGroup allocation;
    allocation.SetRootForce(company);
    bool fromPosition = false;
    SeedRandom(3);
    ASSERT_EQ(PlanAxis(made, allocation, fromPosition), AbandonReason::kNotAbandoned);
    EXPECT_FALSE(fromPosition);

    const ScenTask* advance = AxisByRole(*made.plan, PlanAttack::kRoleAdvanceToFup);
    const ScenTask* reorg = AxisByRole(*made.plan, PlanAttack::kRoleFupReorg);
    const ScenTask* assault = AxisByRole(*made.plan, PlanAttack::kRoleAssault);
    const ScenTask* finalReorg = AxisByRole(*made.plan, PlanAttack::kRoleFinalReorg);
    const ScenTask* reserve = AxisByRole(*made.plan, PlanAttack::kRoleReserve);
    ASSERT_NE(advance, nullptr);
    ASSERT_NE(reorg, nullptr);
    ASSERT_NE(assault, nullptr);
    ASSERT_NE(finalReorg, nullptr);
    ASSERT_NE(reserve, nullptr) << "units held back may still join the reserve";
    EXPECT_EQ(reserve, made.reserve.Get());

    EXPECT_EQ(advance->GetType(), TaskType::kMove);
    EXPECT_EQ(reorg->GetType(), TaskType::kReorg);
    EXPECT_EQ(assault->GetType(), TaskType::kAssault);
    EXPECT_EQ(assault->GetLocation(), kAxisVillage);
    EXPECT_EQ(advance->GetLocation(), reorg->GetLocation()) << "the advance ends at the forming-up point";
    ASSERT_TRUE(advance->HasRoute());
    EXPECT_EQ(advance->GetRoutePoints().front(), company->GetLocation()) << "the march starts at the company";
    EXPECT_EQ(advance->GetRoutePoints().back(), reorg->GetLocation());
    for (const ScenTask* task : {advance, reorg, assault, finalReorg})
        EXPECT_TRUE(task->GetForceGroup()->ContainsForce(company));
    EXPECT_FALSE(reserve->GetForceGroup()->HasHead());

    // One leg a minute after the other, from the first free minute; the
    // mission ends with the final reorganisation.
    EXPECT_EQ(advance->GetStartTime(), Now() + FPDuration::FromMinutes(1));
    EXPECT_EQ(reorg->GetStartTime(), advance->GetEndTime() + FPDuration::FromMinutes(1));
    EXPECT_EQ(assault->GetStartTime(), reorg->GetEndTime() + FPDuration::FromMinutes(1));
    EXPECT_EQ(finalReorg->GetStartTime(), assault->GetEndTime() + FPDuration::FromMinutes(1));
    EXPECT_EQ(made.mission->GetEndTime(), finalReorg->GetEndTime());
    EXPECT_LT(finalReorg->GetEndTime(), Now() + FPDuration::FromMinutes(kAxisMissionMinutes));
    EXPECT_EQ(assault->GetHHour(), assault->GetStartTime());
    EXPECT_FALSE(assault->GetFacingAuto()) << "the assault faces from the forming-up point to the village";
    EXPECT_EQ(made.taskList.back().Get(), assault);
}

// The mission's own forming-up point is where the company stands: it
// attacks from there, with no advance, reorganising in place.
TEST_F(HeadlessSingleAxisAttackTest, AFormingUpPointOnTheCompanyAttacksFromWhereItStands)
{
    company->SetLocation({6850, 3950});
    AxisMission made = AxisMissionFor(*database, *company, nullptr, kAxisVillage, Now());
    made.mission->SetAuxiliaryPoint(company->GetLocation());
    ScenForceGroup allocation;
    allocation.SetRootForce(company);
    bool fromPosition = false;
    ASSERT_EQ(PlanAxis(made, allocation, fromPosition), AbandonReason::kNotAbandoned);
    EXPECT_TRUE(fromPosition);
    EXPECT_EQ(AxisByRole(*made.plan, PlanAttack::kRoleAdvanceToFup), nullptr);
    const ScenTask* reorg = AxisByRole(*made.plan, PlanAttack::kRoleFupReorg);
    ASSERT_NE(reorg, nullptr);
    EXPECT_EQ(reorg->GetFormationType(), kAxisInSitu);
    EXPECT_EQ(reorg->GetLocation(), company->GetLocation());
    EXPECT_EQ(made.reserve->GetLocation(), company->GetLocation());
    EXPECT_EQ(reorg->GetStartTime(), Now() + FPDuration::FromMinutes(1));
}

TEST_F(HeadlessSingleAxisAttackTest, AnAssaultGivenNoForceIsGivenUpBeforeAnythingIsRouted)
{
    AxisMission made = AxisMissionFor(*database, *company, nullptr, kAxisVillage, Now());
    ScenForceGroup nobody;
    bool fromPosition = false;
    SeedRandom(3);
    EXPECT_EQ(PlanAxis(made, nobody, fromPosition), PlanAttack::kReasonNoUnitAllocated);
    ASSERT_NE(AxisByRole(*made.plan, PlanAttack::kRoleAssault), nullptr) << "the assault stays in the plan";
    EXPECT_FALSE(made.mission->HasRoute()) << "the attack's route is not stored";
    const ScenTask* reorg = AxisByRole(*made.plan, PlanAttack::kRoleFupReorg);
    ASSERT_NE(reorg, nullptr);
    EXPECT_TRUE(reorg->GetFacingAuto()) << "the forming-up point is not yet faced";
    EXPECT_EQ(reorg->GetStartTime(), FPZeroDateTime) << "nothing is timed";
}

// An attack that cannot be ready by its deadline: the company's boss task
// gives it the time, and the player hears of it when the boss task's H-hour
// moved.
TEST_F(HeadlessSingleAxisAttackTest, AnAttackShortOfTimeTakesTimeFromItsBossAndReportsAMovedHHour)
{
    const struct
    {
        const char* name;
        bool bossHasHour;
        bool hourMoves;
        bool reported;
    } cases[] = {
        {"a boss H-hour that moves", true, true, true},
        {"a boss H-hour that stays", true, false, false},
        {"no boss H-hour", false, true, false},
    };
    company->SetPlayerOrdersFlag(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AxisMission made = AxisMissionFor(*database, *company, nullptr, kAxisVillage, Now());
        made.mission->SetEnd(Now() + FPDuration::FromMinutes(100));
        made.finalReorg->SetStartTimeAfter(Now() + FPDuration::FromMinutes(40));
        made.finalReorg->SetEndTimeAfter(Now() + FPDuration::FromMinutes(100));
        ScenTask* boss = Add<ScenTask>();
        boss->SetType(TaskType::kAttack);
        boss->SetForce(company);
        boss->SetStart(Now());
        boss->SetEnd(Now() + FPDuration::FromMinutes(100));
        boss->SetHHour(c.bossHasHour ? Now() + FPDuration::FromMinutes(30) : Now());
        boss->SetOrderTimingFlag(c.hourMoves);
        made.plan->SetBossTask(boss);
        const FPDateTime bossHour = boss->GetHHour();
        const auto reports = [this]() {
            std::int32_t count = 0;
            for (CPodObjectIterator<ScenReport> it(database); !it.AtEnd(); it.Next())
                if (it.Current() != nullptr && it.Current()->GetText().find("slipped the HHour") != std::string::npos)
                    ++count;
            return count;
        };
        const std::int32_t before = reports();
        ScenForceGroup allocation;
        allocation.SetRootForce(company);
        bool fromPosition = false;
        SeedRandom(3);
        ASSERT_EQ(PlanAxis(made, allocation, fromPosition), AbandonReason::kNotAbandoned);
        EXPECT_GT(boss->GetEndTime(), Now() + FPDuration::FromMinutes(100)) << "the boss task gave the time";
        EXPECT_GT(made.mission->GetEndTime(), Now() + FPDuration::FromMinutes(100));
        EXPECT_EQ(boss->GetHHour() > bossHour, c.hourMoves);
        EXPECT_EQ(reports() - before, c.reported ? 1 : 0);
    }
}

// ----- The game -----

// The legs of the plan the company's own staff made from the order, those
// the company took up by its own task cycle and when, in one pass.
struct AxisStory
{
    std::int32_t plannedMinute = -1;
    std::int32_t planReason = -1;
    std::vector<std::int32_t> rolesGiven;
    std::vector<std::int32_t> minutesGiven;
    bool chained = false;
    std::int32_t distanceToFupAtAssault = -1;
    std::int32_t distanceToVillageAtAssault = -1;
    std::int32_t closestToVillageInAssault = -1;
    // What the company went on with after its assault (its task's type and
    // role), and how far from the village it ends the game.
    // Whether the assault's end was put off, and the final reorganisation
    // kept starting the minute after the assault ends meanwhile.
    bool assaultPutOff = false;
    bool reorgFollowsAssault = true;
    std::int32_t typeAfterAssault = -1;
    std::int32_t roleAfterAssault = -1;
    std::int32_t distanceAtEnd = -1;
    bool operator==(const AxisStory&) const = default;
};

TEST_F(HeadlessSingleAxisAttackTest, TheCompanyCarriesOutItsLegsAndTheReplayAgrees)
{
    document.reset();
    // The defenders stand where the scenario puts them: the village stays the empty ground the legs
    // are played out on, which the defenders' missions at the river and the
    // ridge would send units across.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    // The company has gone through its legs and stands on the village by
    // the sixth hour.
    settings.minutes = 340;
    // The day's draws decide the story's details; when the rules (or the
    // sample) change what they decide, the story is looked for again among
    // the first seeds: seed 2 holds it.
    settings.seed = 2;

    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "D Company", "task": "Attack", "waypoints": [[7500, 3900]]}]})", "attack.json");
    std::vector<AxisStory> stories;
    std::int32_t previous = 0;
    std::vector<CPtr<ScenTask>> legs;
    std::size_t nextLeg = 0;
    FPDateTime assaultEnd = FPDateTime();
    settings.afterMinute = [&stories, &previous, &legs, &nextLeg, &assaultEnd](ScenScenario& scenario) {
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        if (stories.empty() || minute < previous) {
            stories.emplace_back();
            legs.clear();
            nextLeg = 0;
            assaultEnd = FPDateTime();
        }
        previous = minute;
        AxisStory& story = stories.back();
        CPodDatabase& database = *scenario.GetDatabase();
        ScenRealForce* company = HeadlessSampleFindUnit(database, kAxisCompany);
        ASSERT_NE(company, nullptr);
        // The enemy draws back from the village and the ground before it
        // before the order comes down, and its side knows where they went:
        // nothing holds the company up.
        if (minute == 1)
            HeadlessDrawBackUnits(database,
                                  {"2 Anti-Tank Company", "1 Anti-Tank Company", "2 Armour Company",
                                   "3 Grenadier Company", "2 Grenadier Company", "5 Grenadier Company",
                                   "6 Grenadier Company", "4 Heavy Weapons Company", "8 Heavy Weapons Company",
                                   "I Battalion HQ", "II Battalion HQ"},
                                  Point(9600, 3000), Point(0, 150));
        if (story.plannedMinute < 0) {
            ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*company, TaskType::kAttack);
            if (plan == nullptr || plan->GetPlanTasks().empty())
                return;
            story.plannedMinute = minute;
            story.planReason = HeadlessStaffPlanReason(*plan);
            for (std::int32_t role : {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg,
                                      PlanAttack::kRoleAssault, PlanAttack::kRoleFinalReorg})
                if (ScenTask* leg = AxisByRole(*plan, role))
                    legs.emplace_back(leg);
            story.chained = legs.size() == 4;
            for (std::size_t i = 1; i < legs.size(); ++i)
                story.chained = story.chained &&
                                legs[i]->GetStartTime() == legs[i - 1]->GetEndTime() + FPDuration::FromMinutes(1);
        }
        // The legs the company takes up, in order, each once: its own task
        // cycle goes on from one leg to the next.
        for (std::size_t i = nextLeg; i < legs.size(); ++i)
            if (company->GetTask() == legs[i].Get()) {
                const ScenTask* leg = legs[i].Get();
                if (leg->GetPlanTaskType() == PlanAttack::kRoleAssault) {
                    const ScenTask* reorg = AxisByRole(*leg->GetMissionPlan(), PlanAttack::kRoleFupReorg);
                    story.distanceToFupAtAssault =
                        reorg != nullptr ? company->GetLocation().DistanceTo(reorg->GetLocation()) : -1;
                    story.distanceToVillageAtAssault = company->GetLocation().DistanceTo(kAxisVillage);
                }
                story.rolesGiven.push_back(leg->GetPlanTaskType());
                story.minutesGiven.push_back(minute);
                nextLeg = i + 1;
                break;
            }
        // The assault and the final reorganisation while both stand (a
        // secured objective gives the attack's tasks up).
        if (legs.size() == 4 && legs[2]->GetDatabase() != nullptr && legs[3]->GetDatabase() != nullptr) {
            story.assaultPutOff = story.assaultPutOff || legs[2]->GetEndTime() != assaultEnd;
            story.reorgFollowsAssault = story.reorgFollowsAssault &&
                                        legs[3]->GetStartTime() == legs[2]->GetEndTime() + FPDuration::FromMinutes(1);
        }
        if (legs.size() == 4 && !assaultEnd.IsSet())
            assaultEnd = legs[2]->GetEndTime();
    };
    // Closest approach to the village once the assault is under way.
    HeadlessGame::Settings played = settings;
    played.afterMinute = [&settings = this->settings, &stories](ScenScenario& scenario) {
        settings.afterMinute(scenario);
        AxisStory& story = stories.back();
        ScenRealForce* company = HeadlessSampleFindUnit(*scenario.GetDatabase(), kAxisCompany);
        if (company == nullptr || story.rolesGiven.empty() ||
            std::find(story.rolesGiven.begin(), story.rolesGiven.end(), PlanAttack::kRoleAssault) ==
                story.rolesGiven.end())
            return;
        const std::int32_t distance = company->GetLocation().DistanceTo(kAxisVillage);
        if (story.closestToVillageInAssault < 0 || distance < story.closestToVillageInAssault)
            story.closestToVillageInAssault = distance;
        story.distanceAtEnd = distance;
        const ScenTask* task = company->GetTask();
        if (story.typeAfterAssault < 0 && task != nullptr && task->GetType() != TaskType::kAssault) {
            story.typeAfterAssault = task->GetType();
            story.roleAfterAssault = task->GetPlanTaskType();
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(played, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(stories.size(), 2U);
    EXPECT_EQ(stories[1], stories[0]) << "the replay tells the same story";
    const AxisStory& story = stories[0];
    EXPECT_EQ(story.planReason, AbandonReason::kNotAbandoned);
    EXPECT_TRUE(story.chained) << "advance, reorganisation, assault, final reorganisation, each a minute after "
                                  "the last, and the reserve";
    // The legs come due by the staff's clock: the company takes up the
    // advance, the reorganisation and the assault in turn, each once.
    const std::vector<std::int32_t> firstLegs = {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg,
                                                 PlanAttack::kRoleAssault};
    ASSERT_GE(story.rolesGiven.size(), firstLegs.size());
    EXPECT_EQ(std::vector<std::int32_t>(story.rolesGiven.begin(), story.rolesGiven.begin() + 3), firstLegs);
    EXPECT_GE(story.distanceToFupAtAssault, 0);
    EXPECT_GT(story.distanceToVillageAtAssault, 500) << "short of the village";
    EXPECT_LT(story.closestToVillageInAssault, story.distanceToVillageAtAssault) << "the assault goes in";

    const std::vector<std::int32_t> everyLeg = {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg,
                                                PlanAttack::kRoleAssault, PlanAttack::kRoleFinalReorg};
    EXPECT_LT(story.distanceToFupAtAssault, 300) << "the company stands at its forming-up point when it goes in";
    // The assault's end is put off while it closes, the final
    // reorganisation put off with it.
    EXPECT_TRUE(story.assaultPutOff);
    EXPECT_TRUE(story.reorgFollowsAssault);
    // The company then reorganises on the
    // village; or, the enemy's guns having held it up until its time ran
    // out at the village's edge, where the attack counts as done, its staff
    // secures the village instead of reorganising there. Either way it ends
    // the game on the village.
    if (story.rolesGiven.size() == everyLeg.size())
        EXPECT_EQ(story.rolesGiven, everyLeg);
    else
        EXPECT_EQ(story.typeAfterAssault, TaskType::kDefend) << "the village secured";
    EXPECT_LT(story.distanceAtEnd, 300) << "the company ends on the village";
}
} // namespace
