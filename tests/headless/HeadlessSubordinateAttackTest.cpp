// A battalion's attack on the sample map: 1st Battalion HQ gives each of
// its three rifle companies an attack of its own. As the draws fall, the
// companies go in together, laid out across the axis with one H-hour, or
// separately at points spread around the objective, the first leading.

#include "HeadlessSampleDocumentTest.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// SetUp looks these units up by name in the sample's database, so a unit renamed there fails the
// set-up, not the planning.
constexpr const char* kSubHq = "1st Battalion HQ";
constexpr const char* kSubCompanies[] = {"A Company", "B Company", "C Company"};
constexpr const char* kSubSupport = "1st Support Company";
constexpr Point kSubObjective(4300, 3800);
constexpr std::uint32_t kSubMissionMinutes = 600;

// Calls the attack planner directly on a mission plan built by hand. SetUp finds the units,
// PlanAttackAt builds and plans one attack, and the tests then read the result from the fields and
// from Attacks().
class HeadlessSubordinateAttackTest : public HeadlessSampleDocumentTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the lookups below already use the database and the
        // formation effects go into the scenario. A failed ASSERT here ends SetUp, and googletest
        // then skips the test body.
        HeadlessSampleDocumentTest::SetUp();
        hq = HeadlessSampleFindUnit(*database, kSubHq);
        support = HeadlessSampleFindUnit(*database, kSubSupport);
        ASSERT_NE(hq, nullptr);
        ASSERT_NE(support, nullptr);
        for (const char* name : kSubCompanies) {
            ScenRealForce* company = HeadlessSampleFindUnit(*database, name);
            ASSERT_NE(company, nullptr) << name;
            companies.emplace_back(company);
        }
        // The sample's establishment gives its formations no ground: the
        // line and the vee get some here, so that the companies' frontages
        // and depths have a size.
        for (const auto& [type, frontage, depth] : {std::tuple{kEstabFormationLine, 3.0, 0.5},
                                                    std::tuple{kEstabFormationVee, 2.0, 1.5}}) {
            // At these rates a line is six times as wide as it is deep (3.0 to 0.5), while a vee
            // is only a third wider than deep (2.0 to 1.5).
            auto* effects = new EstabFormationEffects();
            effects->SetFormationType(type);
            effects->SetFrontagePerMan(CPodFloat(frontage));
            effects->SetDepthPerMan(CPodFloat(depth));
            effects->SetFactor(CPodFloat(1));
            scenario->SetFormationEffects(type, effects);
        }
    }

    // The battalion's Attack on the objective, its reserve made as the
    // attack's planning makes it first, and the companies' attacks planned.
    std::int32_t PlanAttackAt(std::int32_t seed, const Point& formingUp = FPNullPoint)
    {
        // Each call adds a fresh plan and mission and points the fields at them, so a test may
        // plan several times and see only the latest result.
        plan = Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            // Each pass adds a group of its own, so the total, core and main groups all start with
            // the whole battalion but share no group object.
            auto* group = Add<ScenForceGroup>();
            group->SetRootForceAndSubordinates(hq);
            (plan->*setter)(group);
        }
        mission = Add<ScenTask>();
        mission->SetType(TaskType::kAttack);
        mission->SetForce(hq);
        mission->SetForceGroup(Add<ScenForceGroup>());
        mission->GetForceGroup()->SetRootForceAndSubordinates(hq);
        CPodVector<Point> waypoints;
        waypoints.push_back(kSubObjective);
        mission->AssignWaypoints(waypoints);
        // The mission starts now, its at-time falls one minute later, and it ends 600 minutes, or
        // ten hours, after the start.
        mission->SetStart(Now());
        mission->SetStartAtTime(Now() + FPDuration::FromMinutes(1));
        mission->SetEnd(Now() + FPDuration::FromMinutes(kSubMissionMinutes));
        mission->SetPriority(CPodFloat(5));
        mission->SetMoveRate(TaskMoveRate::kNormal);
        // FPNullPoint, the default, stands for no forming-up point given.
        mission->SetAuxiliaryPoint(formingUp);
        // Task and plan are linked both ways, and the one task serves as both mission and
        // objective task.
        mission->SetMissionPlan(plan);
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(mission);

        // Seeded just before the first planning call, so that no draw made during set-up shifts
        // the outcome. The tests rely on particular seeds giving a joint or a separate attack, and
        // a draw added or moved after this line can change which one a seed gives.
        SeedRandom(seed);
        reserve = PlanAttack::CreateReserveTask(*plan, false);
        // Assigning the list drops the tasks of an earlier call; planning begins with the reserve
        // alone.
        taskList = {reserve};
        // The allocation covers the whole battalion, the fire support group starts empty, and the
        // group kept back holds the support company alone.
        ScenForceGroup allocation;
        allocation.SetRootForceAndSubordinates(hq);
        ScenForceGroup fireSupport;
        ScenForceGroup keptBack;
        keptBack.SetRootForce(support);
        bool fromPosition = false;
        return PlanAttack::GetInstance()->PlanSubordinateAttacks(*plan, taskList, allocation, reserve, companies,
                                                                  fromPosition, fireSupport, keptBack, false,
                                                                  coordinated);
    }

    // Reads the plan's own tasks, not taskList, and leaves out null entries and other roles.
    // PlanAttackAt must have run, since plan is null until then.
    std::vector<ScenTask*> Attacks() const
    {
        std::vector<ScenTask*> out;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == PlanAttack::kRoleAttack)
                out.push_back(task);
        return out;
    }

    ScenRealForce* hq = nullptr;
    ScenRealForce* support = nullptr;
    std::vector<CPtr<ScenRealForce>> companies;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    CPtr<ScenTask> reserve;
    PlanAttack::TaskList taskList;
    bool coordinated = false;
};

// Each attack holds a rifle company of its own (the headquarters may go
// with one of them); the battalion's own staff gave it.
void ExpectCompanyAttacks(const std::vector<ScenTask*>& attacks, const std::vector<CPtr<ScenRealForce>>& companies,
                          const ScenRealForce* hq)
{
    ASSERT_GE(attacks.size(), 2U);
    std::set<const ScenRealForce*> held;
    for (const ScenTask* task : attacks) {
        EXPECT_EQ(task->GetType(), TaskType::kAttack);
        EXPECT_EQ(task->GetAssigner(), hq);
        // Counts the rifle companies in this attack's group. A and B together give 2 and
        // headquarters alone gives 0; both fail.
        std::int32_t own = 0;
        for (const CPtr<ScenRealForce>& company : companies)
            if (task->GetForceGroup()->ContainsForce(company.Get())) {
                ++own;
                held.insert(company.Get());
            }
        EXPECT_EQ(own, 1) << "one rifle company to an attack";
    }
    // With one company to each attack, a repeated company makes the set smaller: two attacks that
    // both hold A Company give 1 against 2.
    EXPECT_EQ(held.size(), attacks.size()) << "no company in two attacks";
}

TEST_F(HeadlessSubordinateAttackTest, TheCompaniesGoInTogetherAcrossTheAxisWithOneHHour)
{
    // Seed 5 is one whose draws lead to the joint attack.
    ASSERT_EQ(PlanAttackAt(5), AbandonReason::kNotAbandoned);
    ASSERT_TRUE(coordinated);
    const std::vector<ScenTask*> attacks = Attacks();
    ExpectCompanyAttacks(attacks, companies, hq);
    std::set<std::pair<std::int32_t, std::int32_t>> places;
    for (const ScenTask* task : attacks) {
        EXPECT_NE(task->GetAuxiliaryPoint(), FPNullPoint) << "each starts from its place on the axis";
        // Either a positive frontage or the formation flag is enough: a frontage of 0 with the
        // flag set counts as 1.
        EXPECT_GT(task->GetFrontage() + (task->GetFormationFlag() ? 1 : 0), 0) << "laid out on the frontage";
        EXPECT_EQ(task->GetHHour(), mission->GetHHour()) << "one H-hour";
        EXPECT_EQ(task->GetEndTime(), mission->GetEndTime());
        places.insert({task->GetLocation().x, task->GetLocation().y});
    }
    EXPECT_EQ(places.size(), attacks.size()) << "no two go for the same spot";
    EXPECT_GT(mission->GetHHour(), Now()) << "the attack waits until every company is ready";
}

TEST_F(HeadlessSubordinateAttackTest, TheCompaniesGoInSeparatelyAtPointsAroundTheObjective)
{
    // Seed 1 is one whose draws send the companies in separately.
    ASSERT_EQ(PlanAttackAt(1), AbandonReason::kNotAbandoned);
    ASSERT_FALSE(coordinated);
    const std::vector<ScenTask*> attacks = Attacks();
    ExpectCompanyAttacks(attacks, companies, hq);
    // The leading attack goes for the objective and outranks the others,
    // which go for points around it.
    const auto leader = std::max_element(attacks.begin(), attacks.end(), [](const ScenTask* a, const ScenTask* b) {
        // On equal priorities max_element keeps the first, so a tie for the lead is caught by the
        // strict comparison in the loop below.
        return a->GetPriority() < b->GetPriority();
    });
    EXPECT_EQ((*leader)->GetLocation(), kSubObjective);
    for (const ScenTask* task : attacks) {
        if (task == *leader)
            continue;
        EXPECT_LT(task->GetPriority(), (*leader)->GetPriority());
        EXPECT_NE(task->GetLocation(), kSubObjective);
        // The bound is exclusive: a point 1000 east of the objective passes, one exactly 2000 east
        // does not.
        EXPECT_LT(task->GetLocation().DistanceTo(kSubObjective), 2000) << "around the objective";
        EXPECT_EQ(task->GetAuxiliaryPoint(), FPNullPoint) << "no common axis";
    }
}
// A forming-up point given with the mission settles it: every company goes
// in together from there, none is spared to pin another enemy.
TEST_F(HeadlessSubordinateAttackTest, AGivenFormingUpPointMakesOneAxisThereWithNoSoakOff)
{
    // Lies 700 and 300 short of the objective in x and y, about 762 away.
    const Point formingUp(3600, 3500);
    // Seed 1 gives separate attacks when no point is given, so a joint attack here shows that the
    // point decides and not the draw.
    for (const std::int32_t seed : {1, 2}) {
        SCOPED_TRACE(seed);
        ASSERT_EQ(PlanAttackAt(seed, formingUp), AbandonReason::kNotAbandoned);
        EXPECT_TRUE(coordinated);
        const std::vector<ScenTask*> attacks = Attacks();
        ExpectCompanyAttacks(attacks, companies, hq);
        bool centred = false;
        // Goes through all the plan's tasks, because Attacks() keeps only the attack role and
        // would hide a soak-off.
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
            if (const ScenTask* task = entry.Get()) {
                EXPECT_NE(task->GetPlanTaskType(), PlanAttack::kRoleSoakOff);
            }
        }
        for (const ScenTask* task : attacks) {
            // Stays true once one attack starts exactly on the point; the others need only be
            // within 1000 of it.
            centred = centred || task->GetAuxiliaryPoint() == formingUp;
            EXPECT_LT(task->GetAuxiliaryPoint().DistanceTo(formingUp), 1000) << "abreast about the point";
            EXPECT_EQ(task->GetHHour(), mission->GetHHour());
        }
        EXPECT_TRUE(centred) << "the strongest starts from the point itself";
    }
}
} // namespace
