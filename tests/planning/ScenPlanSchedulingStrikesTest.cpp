// A unit fit to fight that sees enemies near it calls for fire: its
// mission's batteries on fire tasks and its side's waiting sorties.

#include "combat/FireTestWorld.h"

#include "estab/EstabService.h"
#include "events/ScenStrikeEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTestAccess.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Point = FPPoint<std::int32_t>;

// A company on a defence at (3000, 3000) that sees one enemy 2000 m east;
// every draw is 0, so every chance is taken.
class StrikeCaller
{
public:
    // The later steps lean on the earlier ones: the side must exist before the unit joins it, and
    // the unit must stand on the map before its task and the sighting are tied to its position.
    StrikeCaller()
    {
        SeedRandom(0);
        side = new ScenSide();
        w.world.fixture.database->AddObject(side);
        w.world.fixture.scenario->AddSide(side);
        unit = w.Unit(TaskType::kDefend, Point(3000, 3000));
        Join(*unit);
        for (auto setter : {&ScenBaseForce::SetCohesion, &ScenBaseForce::SetMorale, &ScenBaseForce::SetTraining,
                            &ScenBaseForce::SetExperience})
            (unit->*setter)(CPodFloat(0.5));
        // The task's ground is the unit's own position, so the company is already on the spot it
        // defends.
        unit->GetTask()->SetLocation(unit->GetLocation());
        // A default that a test may replace: a second Enlist gives the unit a new establishment
        // and new strength but uses the same rifle again.
        Enlist(kEstabRoleLine, 100, 100);
        threat = new ScenIntelEnemyForce();
        w.world.fixture.database->AddObject(threat);
        // The record belongs to the caller's side, because it is that side's picture of an enemy
        // and not the enemy force itself.
        threat->SetOwnerSide(side);
        threat->SetStatus(kScenForceOnMap);
        threat->SetLocation(Point(5000, 3000));
        threat->SetPersonnel(10);
        unit->GetVisibleThreats().AddThreat(ScenUnitThreat(unit, threat));
    }
    // The generator is shared by the whole test program, so it gets another seed here; left at 0,
    // it would feed zeros to the tests that run next.
    ~StrikeCaller() { SeedRandom(1); }

    // The unit's establishment, of that role and full strength, and its men.
    void Enlist(std::int32_t role, std::int32_t fullStrength, std::int32_t personnel)
    {
        EstabForce* estab = w.world.AddEstab(role);
        estab->SetFullStrength(fullStrength);
        // A rifle a man, as the company's establishment lists and it holds.
        if (rifle == nullptr)
            rifle = w.Weapon(kEstabWeaponSmallArm, 0.5, 0);
        estab->SetEquipmentCount(rifle, fullStrength);
        // Firepower is worked out from the equipment counts, so this has to follow the count set
        // above. The same order holds for the unit below: equip first, then recompute.
        estab->ComputeFirepower();
        unit->SetEstab(estab);
        unit->SetPersonnel(personnel);
        FireTestWorld::Equip(*unit, {{rifle, personnel}});
        unit->RecomputeEquipment();
    }

    // Sets both ends of the link, the force's side and the side's list of forces; each is stored
    // separately.
    void Join(ScenRealForce& force)
    {
        force.SetSide(side);
        side->AddForce(&force);
    }

    // A battery of the unit's mission, on a task of the type.
    ScenRealForce* Battery(std::int32_t taskType)
    {
        // At x 1000 the guns are 4000 m from the enemy at x 5000, well inside the 8000 of the last
        // row in the fire table below.
        ScenRealForce* guns = w.Unit(taskType, Point(1000, 3000));
        Join(*guns);
        guns->GetTask()->SetLocation(guns->GetLocation());
        guns->SetDeployment(kScenDeploymentDeployed);
        EstabWeapon* gun = w.builder.AddWeapon("Test howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, 800, true);
        EstabSampleBuilder::SetFireTable(*gun, kEstabTableBombard, w.ammo, 10, CPodFloat(1), 500, 50,
                                         {{0, 0.5, 1}, {8000, 0.5, 1}});
        EstabForce* estab = w.world.AddEstab(kEstabRoleSupport);
        estab->GetCapability(TaskType::kBombard).SetEnabled(true);
        estab->SetEquipmentCount(gun, 4);
        estab->ComputeFirepower();
        guns->SetEstab(estab);
        // Written straight into the force, since this helper gives the guns an establishment but
        // no equipment from which firepower could be recomputed.
        ScenForceTestAccess::SetBombardFirepower(*guns, 1, 15);
        // The first battery creates the plan, with the unit at the root of its group, and later
        // batteries join the same plan. Until then the fixture gives the unit's task no mission
        // plan.
        if (plan == nullptr) {
            plan = new ScenMissionPlan();
            w.world.fixture.database->AddObject(plan);
            auto* group = new ScenForceGroup();
            w.world.fixture.database->AddObject(group);
            group->SetRootForce(unit);
            plan->SetTotalForceGroup(group);
            unit->GetTask()->SetMissionPlan(plan);
        }
        plan->GetTotalForceGroup()->AddChild(guns);
        return guns;
    }

    // Counts the strikes that are really due: an event must be in the database and also in the
    // scenario's queue, so one that was created but not scheduled does not count.
    std::size_t Strikes()
    {
        std::size_t count = 0;
        for (CPodObjectIterator<ScenStrikeEvent> it(w.world.fixture.database.get()); !it.AtEnd(); it.Next())
            if (ScenStrikeEvent* event = it.Current();
                event != nullptr && w.world.fixture.scenario->GetEvents().Contains(event))
                ++count;
        return count;
    }

    void Request() { unit->GetPlanScheduling().RequestStrikes(*unit->GetTask()); }

    FireTestWorld w;
    ScenSide* side = nullptr;
    ScenRealForce* unit = nullptr;
    ScenIntelEnemyForce* threat = nullptr;
    ScenMissionPlan* plan = nullptr;
    EstabWeapon* rifle = nullptr;
};

// The cases sit on the limits. 25 men of 100 are exactly a quarter and still call, 24 do not. 19
// of 19 is full strength, yet too few for a line unit, while a headquarters of the same size is
// let through.
TEST(ScenPlanSchedulingStrikesTest, AUnitFitToFightCallsTheWaitingSortiesOntoTheEnemyNearIt)
{
    const struct
    {
        const char* name;
        std::int32_t role;
        std::int32_t fullStrength;
        std::int32_t personnel;
        std::function<void(StrikeCaller&)> arrange;
        std::size_t strikes;
    } cases[] = {
        {"at full strength, the enemy 2000 m off", kEstabRoleLine, 100, 100, [](StrikeCaller&) {}, 1},
        {"a quarter of its men left", kEstabRoleLine, 100, 25, [](StrikeCaller&) {}, 1},
        {"less than a quarter left", kEstabRoleLine, 100, 24, [](StrikeCaller&) {}, 0},
        {"nineteen men", kEstabRoleLine, 19, 19, [](StrikeCaller&) {}, 0},
        {"a headquarters of nineteen men", kEstabRoleHQ, 19, 19, [](StrikeCaller&) {}, 1},
        {"the enemy beyond its search range", kEstabRoleLine, 100, 100,
         [](StrikeCaller& t) { t.threat->SetLocation(Point(9000, 3000)); }, 0},
        {"before the battle starts", kEstabRoleLine, 100, 100,
         [](StrikeCaller& t) { t.w.world.SetNow(t.w.world.fixture.scenario->GetStartTime() - FPDuration(1)); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StrikeCaller t;
        t.Enlist(c.role, c.fullStrength, c.personnel);
        t.side->GetAirSorties2().push_back(t.w.world.Now() + FPDuration(30));
        // Runs after the rest is set up so that it can override it: moving the enemy to x 9000
        // puts it 6000 m off although the sighting was made at 2000 m, and setting the clock back
        // leaves the sortie's time as it was.
        c.arrange(t);
        t.Request();
        EXPECT_EQ(t.Strikes(), c.strikes);
        // A sortie that is called leaves the waiting list, so 1 - 1 = 0 remain; a refused call
        // must leave the one sortie waiting.
        EXPECT_EQ(t.side->GetAirSorties2().GetSize(), 1 - static_cast<std::int32_t>(c.strikes));
    }
}

// Draws come from one shared sequence, so a draw made for nothing would shift the outcome of
// whatever draws next. The count is compared because the strikes alone would not show it.
TEST(ScenPlanSchedulingStrikesTest, WithNothingToCallOnTheUnitDrawsNothing)
{
    StrikeCaller t;
    ASSERT_EQ(t.side->GetAirSorties2().GetSize(), 0);
    const std::uint64_t before = GetRandomDrawCount();
    t.Request();
    EXPECT_EQ(GetRandomDrawCount(), before);
    EXPECT_EQ(t.Strikes(), 0U);
}

// The two batteries differ only in the type of their task, and no sortie is waiting, so the task
// type alone decides which of them gets the target.
TEST(ScenPlanSchedulingStrikesTest, OnlyTheMissionsBatteriesOnFireTasksAreOffered)
{
    StrikeCaller t;
    ScenRealForce* firing = t.Battery(TaskType::kBombard);
    ScenRealForce* moving = t.Battery(TaskType::kMove);
    t.Request();
    EXPECT_EQ(firing->GetTask()->GetTarget(), t.threat);
    EXPECT_TRUE(firing->GetTask()->GetSupportRequestFlag());
    EXPECT_EQ(moving->GetTask()->GetTarget(), nullptr);
}
// Goes in through ProcessTask instead of calling RequestStrikes directly, to show that the cycle
// itself makes the request. Retreating units still call; routing and recovering ones do not.
TEST(ScenPlanSchedulingStrikesTest, TheTaskCycleCallsForFireUnlessTheUnitIsInFlight)
{
    const struct
    {
        const char* name;
        std::int32_t rout;
        std::size_t strikes;
    } cases[] = {
        {"steady", kScenRoutNormal, 1},
        {"retreating", kScenRoutRetreating, 1},
        {"routing", kScenRoutRouting, 0},
        {"recovering from a rout", kScenRoutRoutRecovery, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StrikeCaller t;
        t.unit->SetRoutStatus(c.rout);
        ScenTask* task = t.unit->GetTask();
        // The task began 10 before now and ends 600 after it, so the cycle finds it under way,
        // neither waiting to start nor run out.
        task->SetStart(t.w.world.Now() - FPDuration(10));
        task->SetEnd(t.w.world.Now() + FPDuration(600));
        t.side->GetAirSorties2().push_back(t.w.world.Now() + FPDuration(30));
        t.unit->GetPlanScheduling().ProcessTask(task, false);
        EXPECT_EQ(t.Strikes(), c.strikes);
    }
}
} // namespace
