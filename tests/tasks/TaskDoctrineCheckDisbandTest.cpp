// When a unit broken by its losses goes on, merges into a friendly unit or
// loses men where it stands; and that a unit gone leaves nothing queued.

#include "forces/StaffTestWorld.h"

#include "forces/ScenForceTestAccess.h"

#include "allocation/ComputeForceAggression.h"
#include "estab/EstabForce.h"
#include "events/ScenEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenReassessTaskEvent.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Puts units with known losses through TaskDoctrine::CheckDisband and looks at what is left of
// them: men, presence on the map, queued events and task. Unit() builds a unit whose aggression is
// too small to carry it on, so that its losses, morale, fire and weapons decide. Disband() then
// seeds the draws and runs the check, returning true when the unit is gone and false when it goes
// on or loses men in place. The choice among merge targets is also tested directly, on hand-made
// lists.
class TaskDoctrineCheckDisbandTest : public ::testing::Test
{
protected:
    TaskDoctrineCheckDisbandTest()
    {
        world.scenario->SetEndTime(world.scenario->GetCurrentTime() + FPDuration::FromMinutes(2 * 1440));
        world.side->GetSideIntel().Resize(80, 80);
    }

    EstabForce* Estab(std::int32_t fullStrength, std::int32_t role = kEstabRoleLine, std::int32_t arm = kEstabArmInfantry)
    {
        EstabForce* estab = world.Estab(kEstabSizeCompany, role, kEstabMoveFoot);
        estab->SetFullStrength(fullStrength);
        estab->SetArm(arm);
        return estab;
    }

    // A unit of the estab that entered play at full strength and now has
    // the men left, a rifle each, some fire at close range and middling
    // morale; no keenness, cohesion or keen commander, and a task that asks
    // for none: its aggression (its morale's eighth) does not carry it on.
    ScenRealForce* Unit(EstabForce* estab, std::int32_t men, FPPoint<std::int32_t> at = {4000, 4000})
    {
        ScenRealForce* unit = world.Unit(estab);
        world.side->AddForce(unit);
        unit->SetLocation(at);
        // The order matters: the initial strength is recorded while the unit is full, and only
        // then is it cut to the survivors. Recorded after the cut, 15 men of 100 would count as a
        // unit that lost nobody.
        unit->SetPersonnel(estab->GetFullStrength());
        unit->RecordInitialPersonnel();
        unit->SetPersonnel(men);
        ScenForceTestAccess::SetCloseRangeFigures(*unit, 10, 0, 0, 0);
        ScenForceTestAccess::SetWeaponCounts(*unit, men, 0);
        unit->SetAggression(CPodFloat(0));
        unit->SetCohesion(CPodFloat(0));
        unit->GetCommander()->SetAggression(CPodFloat(0));
        unit->GetCommander()->SetDetermination(CPodFloat(0));
        unit->GetCommander()->SetLeadership(CPodFloat(0));
        unit->SetInfantryWeaponRatio(CPodFloat(1));
        auto* task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(unit);
        task->SetAggro(CPodFloat(0));
        task->SetLosses(CPodFloat(0));
        unit->SetTask(task);
        CPodFloat aggression;
        ComputeForceAggression(aggression, unit, task);
        // Guards the premise of the tests: with keenness, commander and task all at 0, only the
        // morale share is left. If the formula changes, the failure shows here and not as a
        // puzzling disband result later.
        EXPECT_EQ(aggression, unit->GetMorale() / 8);
        return unit;
    }

    // Every check starts from the same draws, whose first (0.58) lies well
    // above the unit's small aggression: it never carries on by chance.
    static bool Disband(ScenRealForce& unit)
    {
        // Seeding inside the helper keeps a result independent of the draws made earlier in the
        // test, such as those while building units.
        SeedRandom(20);
        return TaskDoctrine::CheckDisband(*unit.GetTask());
    }

    StaffTestWorld world;
};

TEST_F(TaskDoctrineCheckDisbandTest, AUnitGoesOnOnlyWhileItKeepsAboveItsLimits)
{
    const struct
    {
        const char* name;
        // The share a unit must stay above depends on its full strength, and being exactly at it
        // is not enough. For 100 men it is a fifth, so 21 goes on and 20 does not; for 40 a
        // quarter, so 11 (0.275) goes on and 10 does not; for 20 a third, so 7 (0.35) goes on and
        // 6 (0.3) does not.
        std::int32_t fullStrength;
        std::int32_t men;
        std::function<void(ScenRealForce&)> arrange;
        bool goesOn;
    } cases[] = {
        {"a 100-man unit just above a fifth", 100, 21, [](ScenRealForce&) {}, true},
        {"a 100-man unit at a fifth", 100, 20, [](ScenRealForce&) {}, false},
        {"a 20-man unit just above a third", 20, 7, [](ScenRealForce&) {}, true},
        {"a 20-man unit at three tenths", 20, 6, [](ScenRealForce&) {}, false},
        {"a 40-man unit above a quarter", 40, 11, [](ScenRealForce&) {}, true},
        {"a 40-man unit at a quarter", 40, 10, [](ScenRealForce&) {}, false},
        {"shaken morale", 100, 60, [](ScenRealForce& u) { u.SetMorale(CPodFloat(0.2)); }, false},
        {"no fire left", 100, 60, [](ScenRealForce& u) { ScenForceTestAccess::SetCloseRangeFigures(u, 0, 0, 0, 0); },
         false},
        {"a unit that lost nobody keeps going whatever else", 100, 100,
         [](ScenRealForce& u) {
             u.SetMorale(CPodFloat(0.05));
             ScenForceTestAccess::SetCloseRangeFigures(u, 0, 0, 0, 0);
             ScenForceTestAccess::SetWeaponCounts(u, 1, 0);
         },
         true},
        {"a unit that lost nobody but holds no weapon", 100, 100,
         [](ScenRealForce& u) { ScenForceTestAccess::SetWeaponCounts(u, 0, 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* unit = Unit(Estab(c.fullStrength), c.men);
        c.arrange(*unit);
        // Taken after the row's arrangement, just before the check, so that any difference is the
        // check's doing.
        const std::int32_t before = unit->GetPersonnel();
        SeedRandom(3);
        const bool gone = Disband(*unit);
        // A broken unit may either merge away or lose men in place, and both count as not going
        // on. Only a unit expected to go on must not be gone.
        EXPECT_FALSE(gone && c.goesOn);
        EXPECT_EQ(unit->GetPersonnel() == before && unit->IsOnMap(), c.goesOn) << unit->GetPersonnel();
    }
}

TEST_F(TaskDoctrineCheckDisbandTest, AnHQWithSubordinatesHalvesItsLimitAndATankUnitWithoutTanksRaisesIt)
{
    EstabForce* hqEstab = Estab(100, kEstabRoleHQ);
    ScenRealForce* hq = Unit(hqEstab, 15);
    // Shares the HQ's establishment but stands over 22 km away, so that neither can take the other
    // in and the loss shows in its own strength.
    ScenRealForce* lone = Unit(hqEstab, 15, {20000, 20000});
    ScenRealForce* company = Unit(Estab(100), 100, {4100, 4000});
    // This subordinate is what sets the HQ apart from the lone unit, which has the same
    // establishment and the same 15 men.
    hq->AddSubordinate(company);
    EXPECT_FALSE(Disband(*hq));
    EXPECT_EQ(hq->GetPersonnel(), 15) << "0.15 is above half of a fifth";
    EXPECT_FALSE(Disband(*lone));
    EXPECT_LT(lone->GetPersonnel(), 15) << "without subordinates a fifth holds";

    // Tanks but no AFV left: a fifth times 1.5 is 0.3. Each keeps its men
    // manning something so that it is not unarmed.
    EstabForce* tanks = Estab(100, kEstabRoleLine, kEstabArmArmour);
    // The two straddle the raised limit: 31 of 100 is just above 0.3 and 29 just below. Against a
    // plain fifth both would go on.
    ScenRealForce* above = Unit(tanks, 31, {30000, 30000});
    ScenRealForce* below = Unit(tanks, 29, {40000, 40000});
    SeedRandom(9);
    Disband(*above);
    Disband(*below);
    EXPECT_EQ(above->GetPersonnel(), 31);
    EXPECT_LT(below->GetPersonnel(), 29);
    // Two tanks and two men carry a tank unit on whatever its losses.
    ScenRealForce* crews = Unit(tanks, 2, {50000, 50000});
    // Two men of 100 are 0.02, far below even the plain fifth, so the tanks must be what carries
    // the unit on.
    ScenForceTestAccess::SetAfvCount(*crews, 2);
    EXPECT_FALSE(Disband(*crews));
    EXPECT_EQ(crews->GetPersonnel(), 2);
}

TEST_F(TaskDoctrineCheckDisbandTest, ABrokenUnitMergesIntoTheSameTypeNearbyAndLeavesNothingQueued)
{
    EstabForce* estab = Estab(100);
    ScenRealForce* broken = Unit(estab, 15);
    // Every other unit here would be a wrong choice for its own reason. This one has a smaller
    // share than the 60-man unit but is 26 km off, the 90-man one is nearer but fuller, and the
    // 40-man one is weakest but retreating.
    ScenRealForce* far = Unit(estab, 50, {30000, 4000});
    ScenRealForce* weaker = Unit(estab, 60, {5000, 4000});
    ScenRealForce* stronger = Unit(estab, 90, {4500, 4000});
    ScenRealForce* retreating = Unit(estab, 40, {4200, 4000});
    retreating->SetRoutStatus(kScenRoutRetreating);

    ScenTask* task = broken->GetTask();
    // Held so that the task outlives its removal with the unit and can still be asked for its
    // database at the end. The event below is held for the same reason.
    const CPtr<ScenTask> taskHeld(task);
    ScenReassessTaskEvent* next = ScenReassessTaskEvent::Post(*broken, world.scenario->GetCurrentTime() +
                                                                          FPDuration::FromMinutes(10));
    const CPtr<ScenEvent> nextHeld(next);
    // Without this, an empty queue after the merge would prove nothing.
    ASSERT_TRUE(broken->HasQueuedEvent(next));

    EXPECT_TRUE(Disband(*broken));
    EXPECT_FALSE(broken->IsOnMap());
    EXPECT_EQ(broken->GetRemovalReason(), kScenRemovalDisbanded);
    // The 15 survivors join the 60 men already there.
    EXPECT_EQ(weaker->GetPersonnel(), 75) << "the smaller share of its establishment takes the men";
    EXPECT_EQ(stronger->GetPersonnel(), 90);
    EXPECT_EQ(far->GetPersonnel(), 50);
    EXPECT_EQ(retreating->GetPersonnel(), 40);

    // Nothing the unit had waiting can run on it any more.
    EXPECT_TRUE(broken->GetEvents().empty());
    EXPECT_EQ(next->GetDatabase(), nullptr);
    EXPECT_EQ(broken->GetTask(), nullptr);
    EXPECT_EQ(task->GetDatabase(), nullptr);
}

TEST_F(TaskDoctrineCheckDisbandTest, AStaticUnitIsNeverMergedAndLosesMenInstead)
{
    EstabForce* estab = Estab(100, kEstabRoleStatic);
    ScenRealForce* broken = Unit(estab, 15);
    // Same establishment, 100 m away and well under strength: for a line unit this would be a fit
    // target, so the static role alone rules the merge out.
    ScenRealForce* neighbour = Unit(estab, 60, {4100, 4000});
    EXPECT_FALSE(Disband(*broken));
    EXPECT_TRUE(broken->IsOnMap());
    EXPECT_LT(broken->GetPersonnel(), 15);
    EXPECT_EQ(neighbour->GetPersonnel(), 60);
}

TEST_F(TaskDoctrineCheckDisbandTest, MergeTargetsGoUnderThePreferredSuperiorFirstThenWeakestThenOldest)
{
    EstabForce* estab = Estab(100);
    ScenRealForce* superior = Unit(Estab(100, kEstabRoleHQ), 100, {0, 0});
    ScenRealForce* a = Unit(estab, 50, {1, 0});
    ScenRealForce* b = Unit(estab, 30, {2, 0});
    ScenRealForce* c = Unit(estab, 30, {3, 0});
    // The younger of the two weakest comes first, so picking b shows that age breaks the tie and
    // not the place in the list. The shares are 0.5 for a and 0.3 for b and c.
    std::vector<ScenRealForce*> list = {c, a, b};
    EXPECT_EQ(TaskDoctrine::PickMergeTarget(list, nullptr, false), b) << "same share: the older";
    a->SetSuperior(superior);
    list = {c, a, b};
    // Belonging to the superior outweighs the share: a is taken at 0.5 although b and c stand at
    // 0.3.
    EXPECT_EQ(TaskDoctrine::PickMergeTarget(list, superior, false), a);
    // With the flag set the second superior is compared instead. No unit matches, so the choice
    // falls back to the weakest and then the oldest.
    EXPECT_EQ(TaskDoctrine::PickMergeTarget(list, superior, true), b) << "a's second superior is not it";
    list.clear();
    EXPECT_EQ(TaskDoctrine::PickMergeTarget(list, superior, true), nullptr);
}

TEST_F(TaskDoctrineCheckDisbandTest, AttritionIsHeavierUnderEnemyFireAndWithoutFightingEquipment)
{
    const struct
    {
        const char* name;
        bool enemyFireAhead;
        CPodFloat equipment;
        std::int32_t leastLost;
        std::int32_t mostLost;
    } cases[] = {
        {"quiet ground", false, CPodFloat(1), 1, 5},
        {"under enemy fire", true, CPodFloat(1), 10, 20},
        {"under enemy fire with almost nothing to fight with", true, CPodFloat(0.05), 50, 100},
    };
    // Readiness 0.25..0.75 across seeds keeps every share within its band.
    for (const auto& c : cases) {
        for (const std::uint32_t seed : {1U, 2U, 3U, 4U}) {
            SCOPED_TRACE(c.name);
            // Unarmed, so that no unit takes it in.
            ScenRealForce* unit = Unit(Estab(100), 100 - 1);
            ScenForceTestAccess::SetWeaponCounts(*unit, 0, 0);
            unit->SetInfantryWeaponRatio(c.equipment);
            ScenSideIntel& intel = world.side->GetSideIntel();
            const GridLoc cell(unit->GetLocation());
            // Written for every unit, with 0 on quiet ground, because all units of the test stand
            // on the same cell and share one side's intelligence.
            intel.SetLayerValue(7, cell, c.enemyFireAhead ? 50 : 0);
            intel.SetLayerValue(0, cell, 20);
            SeedRandom(seed);
            Disband(*unit);
            const std::int32_t lost = 99 - unit->GetPersonnel();
            // The lower bound is a percentage of the 99 men, rounded down: 1, 10 and 50 give 0, 9
            // and 49. The upper bound is a plain number of men.
            EXPECT_GE(lost, c.leastLost * 99 / 100);
            EXPECT_LE(lost, c.mostLost);
        }
    }
}
} // namespace
