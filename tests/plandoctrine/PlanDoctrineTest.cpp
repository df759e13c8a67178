// Which doctrine plans which task type, as a type alone, as an
// establishment plans it and as a task's heading force plans it; the
// doctrines' fixed answers; and the orderings planners sort by.

#include "forces/ForceTestWorld.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/DistanceFromForceLess.h"
#include "plandoctrine/DistanceFromPointLess.h"
#include "plandoctrine/PlanAttack.h"
#include "plandoctrine/PlanBombard.h"
#include "plandoctrine/PlanDelay.h"
#include "plandoctrine/PlanDenyCrossing.h"
#include "plandoctrine/PlanDestroy.h"
#include "plandoctrine/PlanDoctrine.h"
#include "plandoctrine/PlanFire.h"
#include "plandoctrine/PlanMove.h"
#include "plandoctrine/PlanOnCallSupport.h"
#include "plandoctrine/PlanSecure.h"
#include "plandoctrine/PlanSecureCrossing.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <typeinfo>
#include <vector>

namespace
{
// Instances are compared by address, so each lookup must return the very object that GetInstance
// gives. The null cases include numbers among the task types as well as values below and above
// them, so the lookup has to cope with any 32-bit number.
TEST(PlanDoctrineLookupTest, EachTaskTypeHasItsDoctrineOrNone)
{
    const struct
    {
        std::int32_t type;
        PlanDoctrine* doctrine;
    } cases[] = {
        {TaskType::kMove, PlanMove::GetInstance()},
        {TaskType::kProbe, PlanAttack::GetInstance()},
        {TaskType::kAttack, PlanAttack::GetInstance()},
        {TaskType::kSecure, PlanSecure::GetInstance()},
        {TaskType::kSecureCrossing, PlanSecureCrossing::GetInstance()},
        {TaskType::kDestroy, PlanDestroy::GetInstance()},
        {TaskType::kBombard, PlanBombard::GetInstance()},
        {TaskType::kDelay, PlanDelay::GetInstance()},
        {TaskType::kDenyCrossing, PlanDenyCrossing::GetInstance()},
        {1, nullptr},
        {18, nullptr},
        {20, nullptr},
        {24, nullptr},
        {TaskType::kBlank, nullptr},
        {-1, nullptr},
        {255, nullptr},
        {INT32_MIN, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlanDoctrine::GetDoctrine(c.type), c.doctrine) << "type " << c.type;
}

// The set holds each instance once, however many types lead to it. Twenty planned types give
// nineteen instances because Probe and Attack both add PlanAttack.
TEST(PlanDoctrineLookupTest, EveryPlannedTypeHasADoctrineOfItsOwnButProbeAndAttackShareOne)
{
    std::set<const PlanDoctrine*> seen;
    std::int32_t planned = 0;
    for (std::int32_t type = 0; type < TaskType::kCount; ++type) {
        if (PlanDoctrine* doctrine = PlanDoctrine::GetDoctrine(type)) {
            ++planned;
            seen.insert(doctrine);
            EXPECT_TRUE(HasTaskDoctrine(type)) << "a placeholder type has a plan doctrine: " << type;
        }
    }
    // Both totals are fixed on purpose: giving a further type a doctrine raises the first, and
    // raises the second only if that doctrine is a new instance.
    EXPECT_EQ(planned, 20);
    EXPECT_EQ(seen.size(), 19U);
}

TEST(PlanDoctrineLookupTest, OnlyTheArtilleryDoctrinesAreNoManoeuvre)
{
    for (std::int32_t type = 0; type < TaskType::kCount; ++type) {
        const PlanDoctrine* doctrine = PlanDoctrine::GetDoctrine(type);
        // Types without a doctrine have nothing to ask and are passed over.
        if (doctrine == nullptr)
            continue;
        const bool artillery = type == TaskType::kBombard || type == TaskType::kOnCallSupport || type == TaskType::kFire;
        EXPECT_EQ(doctrine->IsManoeuvre(), !artillery) << "type " << type;
    }
}

// The same getter answers 0, 5 or 10 depending on the instance, so code holding one of these
// doctrines must ask it and not assume a shared weight.
TEST(PlanDoctrineLookupTest, TheSecureFamilyWeighsCrossingsByItsMember)
{
    EXPECT_EQ(PlanSecure::GetInstance()->GetSecureFactor(), CPodFloat(0));
    EXPECT_EQ(PlanSecureCrossing::GetInstance()->GetSecureFactor(), CPodFloat(5));
    EXPECT_EQ(PlanDenyCrossing::GetInstance()->GetSecureFactor(), CPodFloat(10));
}

TEST(PlanDoctrineLookupTest, ThreadsAskingAtOnceGetTheSameInstance)
{
    // The vector has its full size before any thread starts, and each thread writes only its own
    // element, so the writes need no lock. The index is captured by value because the loop goes on
    // changing it.
    std::vector<const PlanDoctrine*> got(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&got, i] { got[i] = PlanOnCallSupport::GetInstance(); });
    // Joining makes the threads' writes visible to the checks below. It is also required before
    // the vector goes, since destroying a thread that is still joinable ends the program.
    for (std::thread& thread : threads)
        thread.join();
    for (const PlanDoctrine* doctrine : got)
        EXPECT_EQ(doctrine, PlanDoctrine::GetDoctrine(TaskType::kOnCallSupport));
}

// The establishment's capability records say, type by type, which doctrine type it plans by. The
// tests rewrite those records and watch the lookup follow them.
class PlanDoctrineForForceTest : public ::testing::Test
{
protected:
    PlanDoctrineForForceTest() { estab = world.builder.GetInfantryBattalion(); }

    ForceTestWorld world;
    EstabForce* estab = nullptr;
};

TEST_F(PlanDoctrineForForceTest, AnEstablishmentPlansDestroyAsADelayAndMayPlanATypeAsAnother)
{
    // Destroy has its own doctrine when looked up by type, and the establishment's record also
    // names Destroy, yet the lookup for a force gives Delay. That change is therefore made by
    // GetDoctrineForForce and not by the record.
    EXPECT_EQ(PlanDoctrine::GetDoctrine(TaskType::kDestroy), PlanDestroy::GetInstance());
    EXPECT_EQ(estab->GetCapability(TaskType::kDestroy).GetPlanDoctrineType(), TaskType::kDestroy);
    EXPECT_EQ(PlanDoctrine::GetDoctrineForForce(TaskType::kDestroy, *estab), PlanDelay::GetInstance());

    // The record is changed for Attack alone; Move still finds its own doctrine, so one type's
    // record does not touch another's.
    estab->GetCapability(TaskType::kAttack).SetPlanDoctrineType(TaskType::kFire);
    EXPECT_EQ(PlanDoctrine::GetDoctrineForForce(TaskType::kAttack, *estab), PlanFire::GetInstance());
    EXPECT_EQ(PlanDoctrine::GetDoctrineForForce(TaskType::kMove, *estab), PlanMove::GetInstance());
    // Outside the task types there is no record to translate by.
    for (const std::int32_t type : {-1, TaskType::kBlank, 27, 255})
        EXPECT_EQ(PlanDoctrine::GetDoctrineForForce(type, *estab), nullptr) << "type " << type;
    // A record naming a placeholder type plans nothing.
    estab->GetCapability(TaskType::kHold).SetPlanDoctrineType(18);
    // The result is null even though Hold has a doctrine of its own: there is no falling back from
    // the record's type to the type asked for.
    EXPECT_EQ(PlanDoctrine::GetDoctrineForForce(TaskType::kHold, *estab), nullptr);
}

// The same task is asked three times as it changes. Without a force the type alone decides, giving
// PlanAttack; once a force is set, its establishment's record turns Attack into Fire; and Destroy
// then becomes Delay, as in the lookup for a force.
TEST_F(PlanDoctrineForForceTest, ATaskIsPlannedAsItsHeadingForcesEstablishmentSaysOrByItsOwnTypeWithoutAHead)
{
    estab->GetCapability(TaskType::kAttack).SetPlanDoctrineType(TaskType::kFire);
    ScenRealForce* unit = world.AddUnit(estab, 600);
    auto* task = world.Add<ScenTask>();
    task->SetForceGroup(world.Add<ScenForceGroup>());
    task->SetType(TaskType::kAttack);
    // This has to be checked before SetForce, as it is the only case here without a heading force.
    EXPECT_EQ(PlanDoctrine::GetDoctrineForTask(*task), PlanAttack::GetInstance());
    task->SetForce(unit);
    EXPECT_EQ(PlanDoctrine::GetDoctrineForTask(*task), PlanFire::GetInstance());
    task->SetType(TaskType::kDestroy);
    EXPECT_EQ(PlanDoctrine::GetDoctrineForTask(*task), PlanDelay::GetInstance());
}

TEST(DistanceFromPointLessTest, NearestFirstThenBySmallerXThenY)
{
    // The point (1, 1) has a squared distance of 2 and the other five all have 25, so everything
    // after the first place is settled by the tie rules. The two points with x = 3 are parted by
    // y, -4 before 4. As std::sort does not keep equal elements in order, the ties need such a
    // rule for a fixed result.
    std::vector<FPPoint<std::int32_t>> points = {{5, 0}, {3, 4}, {0, 5}, {1, 1}, {-3, 4}, {3, -4}};
    std::sort(points.begin(), points.end(), DistanceFromPointLess{{0, 0}});
    const std::vector<FPPoint<std::int32_t>> expected = {{1, 1}, {-3, 4}, {0, 5}, {3, -4}, {3, 4}, {5, 0}};
    EXPECT_EQ(points, expected);
}

TEST(DistanceFromPointLessTest, PointsFarApartAreOrderedWithoutOverflow)
{
    // 60 km and 50 km away: their squares exceed what 32 bits hold.
    const DistanceFromPointLess less{{0, 0}};
    EXPECT_TRUE(less({50000, 0}, {60000, 0}));
    EXPECT_FALSE(less({60000, 0}, {50000, 0}));
    // Both coordinates count: 40000 squared twice is 3.2 thousand million, against 3.6 thousand
    // million for the second point.
    EXPECT_TRUE(less({-40000, -40000}, {0, 60000}));
    // Across a thousand kilometres, far beyond any map.
    const DistanceFromPointLess far{{-500000000, -500000000}};
    // The differences are 500 million and 1000 million on each axis, which still fit 32 bits. The
    // summed squares are 5e17 and 2e18, which fit a signed 64-bit number.
    EXPECT_TRUE(far({0, 0}, {500000000, 500000000}));
    EXPECT_FALSE(far({500000000, 500000000}, {0, 0}));
}

TEST_F(PlanDoctrineForForceTest, EnemiesAreOrderedNearestTheForceFirstThenByObjectId)
{
    ScenRealForce* reference = world.AddUnit(estab, 600);
    reference->SetLocation({60000, 0});
    ScenRealForce* first = world.AddUnit(estab, 600);
    ScenRealForce* second = world.AddUnit(estab, 600);
    ScenRealForce* nearest = world.AddUnit(estab, 600);
    // The tie below is settled by object id, so the expected order holds only if the first unit
    // really has the lower one.
    ASSERT_LT(first->GetObjectID(), second->GetObjectID());
    // Equally far, 50 km off; the nearest well inside that.
    second->SetLocation({10000, 0});
    first->SetLocation({60000, 50000});
    nearest->SetLocation({60000, 100});
    // The list starts in the wrong order, with the null in front and the higher id before the
    // lower. The comparison must accept null on either side and place it after every force.
    std::vector<const ScenBaseForce*> enemies = {nullptr, second, first, nearest};
    std::sort(enemies.begin(), enemies.end(), DistanceFromForceLess{reference});
    const std::vector<const ScenBaseForce*> expected = {nearest, first, second, nullptr};
    EXPECT_EQ(enemies, expected);
}
} // namespace
