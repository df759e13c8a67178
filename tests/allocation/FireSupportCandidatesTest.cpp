// Which guns a headquarters can count on to fire for a task, and how much.

#include "allocation/FireSupportCandidates.h"

#include "scenario/ScenSideTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "estab/EstabForce.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds small command trees of headquarters and batteries, then checks which guns are collected
// as fire support and with what weight. The helpers depend on each other: Battery and Headquarters
// both go through Unit, and Battery also uses Task to put its guns on call. A test then wraps the
// forces in a force group and passes that to the collecting functions. Expected weights are
// recomputed from a battery's own stores, the commander's judgement bonus and, one level up, the
// command level factor. All units belong to the fixture's own side and take their establishments
// from one shared sample builder.
class FireSupportCandidatesTest : public ScenSideTestWorld
{
protected:
    // The sample records are built here, before a test body asks the builder for a headquarters or
    // a battery. The builder itself already exists, as members are constructed before this body
    // runs.
    FireSupportCandidatesTest()
    {
        builder.Build();
        // Late enough that every battery's fire-mission interval has passed.
        SetMinute(600);
    }

    ScenRealForce* Unit(const std::string& name, EstabForce* estab, const Point& at, ScenRealForce* superior,
                        CPodFloat judgement = CPodFloat(0.5))
    {
        ScenRealForce* unit = AddUnit(own, at);
        unit->SetName(name);
        unit->SetEstab(estab);
        auto* commander = new ScenCommander();
        fixture.database->AddObject(commander);
        commander->SetJudgement(judgement);
        unit->SetCommander(commander);
        // The link is set in both directions: the superior lists the unit, and the unit names the
        // superior as its first and second superior. A null superior leaves the unit at the top of
        // its tree.
        if (superior != nullptr) {
            superior->AddSubordinate(unit);
            unit->SetSuperior(superior);
            unit->SetSecondSuperior(superior);
        }
        return unit;
    }

    ScenRealForce* Headquarters(const std::string& name, ScenRealForce* superior, CPodFloat judgement)
    {
        return Unit(name, builder.GetHeadquarters(), Centre(1, 1), superior, judgement);
    }

    // A battery standing by on call, deployed, with its guns and, unless
    // told otherwise, its shells.
    ScenRealForce* Battery(const std::string& name, ScenRealForce* superior, bool withShells = true)
    {
        EstabForce* estab = builder.GetArtilleryBattery();
        ScenRealForce* battery = Unit(name, estab, Centre(2, 2), superior);
        CPodVector<ScenUnitEquipment> equipment;
        for (const EstabUnitEquipment& entry : estab->GetEquipmentList())
            equipment.emplace_back(entry.GetEquipment(), entry.GetCount());
        battery->SetEquipment(equipment);
        CPodVector<ScenUnitAmmo> ammo;
        // Without shells the ammunition entries stay in the list with a quantity of 0, so such a
        // battery differs from a full one only in its stock, not in its guns or its kinds of
        // ammunition.
        for (const EstabUnitAmmo& entry : estab->GetAmmoList())
            ammo.emplace_back(entry.GetAmmo(), withShells ? entry.GetQuantity() : 0);
        battery->SetAmmo(ammo);
        battery->RecomputeEquipment();
        battery->SetDeployment(kScenDeploymentDeployed);
        ScenTask* standing = Task(battery, TaskType::kOnCallSupport);
        // Task only points the task at the force; the force must be given the task as well, or the
        // battery would have no current task to be on call with.
        battery->SetTask(standing);
        // Checks the set-up itself, so that a battery missing from a result is not mistaken for a
        // collecting error. EXPECT is used because ASSERT returns without a value, which a
        // function returning a pointer does not allow.
        EXPECT_TRUE(battery->IsOnCallSupportReady()) << name;
        return battery;
    }

    // What a battery's stores are worth on their own.
    static CPodFloat Stores(ScenRealForce* battery)
    {
        // A group holding only this battery gives its stock level undiluted by other members. The
        // level is returned by value, so it outlives the local group.
        ScenForceGroup alone;
        alone.SetRootForce(battery);
        return alone.GetValues(false)->stockBLevel;
    }

    // Mirrors the expected weight: stores times multiplier, held to 0 to 1. Clamp changes its
    // middle argument in place. Full stores of 1.0 with a multiplier of 1.12 would therefore still
    // weigh 1.0.
    static CPodFloat Weight(CPodFloat stores, CPodFloat multiplier)
    {
        CPodFloat weight = stores * multiplier;
        Clamp(CPodFloat(0), weight, CPodFloat(1));
        return weight;
    }

    template <class T>
    T* Add()
    {
        T* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    // A current task of the type where the force stands, in a group of its own.
    ScenTask* Task(ScenRealForce* force, std::int32_t type)
    {
        // The location is copied from the force, so the force must already be placed when this is
        // called. The task is not set on the force here; callers that need it do so themselves.
        auto* task = Add<ScenTask>();
        auto* group = Add<ScenForceGroup>();
        group->SetRootForce(force);
        task->SetForceGroup(group);
        task->SetForce(force);
        task->SetType(type);
        task->SetLocation(force->GetLocation());
        task->SetStatus(TaskStatus::kCurrent);
        task->SetStart(Now(0));
        task->SetEnd(Now(2000));
        return task;
    }

    // The sample records go into the world's establishment database.

    EstabSampleBuilder builder{estabDatabase};
};

TEST_F(FireSupportCandidatesTest, ASureCommanderNeverDrawsAndCountsOnEveryGun)
{
    ScenRealForce* hq = Headquarters("HQ", nullptr, CPodFloat(0.4));
    ScenRealForce* first = Battery("First", hq);
    ScenRealForce* second = Battery("Second", hq);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(hq);
    const CPodFloat stores = Stores(first);
    // With empty stores every expected weight would be 0 and the comparison below would hold
    // whatever the bonus was.
    ASSERT_GT(stores, CPodFloat(0));

    FireSupportCandidates candidates;
    const std::uint64_t draws = GetRandomDrawCount();
    // The last argument limits the search to the head of the group; with false the superiors'
    // missions are searched too.
    CollectFireSupportForTask(nullptr, group, candidates, false, true);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    ASSERT_EQ(candidates.size(), 2U);
    EXPECT_EQ(candidates[0].unit.Get(), first);
    EXPECT_EQ(candidates[1].unit.Get(), second);
    // Judgement 0.4 gives a bonus of 0.12 at the head's own level.
    EXPECT_EQ(candidates[0].weight, Weight(stores, CPodFloat(1) + GetCommanderSupportBonus(CPodFloat(0.4))));
    // Standing by on a current on-call task does not count as being in use.
    EXPECT_FALSE(candidates[0].inUse);
}

TEST_F(FireSupportCandidatesTest, ADoubtingCommanderDrawsOncePerGunAndTheDrawSetsTheBonusWay)
{
    ScenRealForce* hq = Headquarters("HQ", nullptr, CPodFloat(0.25));
    ScenRealForce* first = Battery("First", hq);
    Battery("Second", hq);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(hq);
    const CPodFloat stores = Stores(first);
    const CPodFloat bonus = GetCommanderSupportBonus(CPodFloat(0.25));
    struct Case
    {
        const char* name;
        std::int32_t firstDrawRaw;
        CPodFloat multiplier;
    };
    // One half is raw 2048 of 4096, so the two draws lie on either side of the threshold.
    // Judgement 0.25 gives a bonus of 0.15, hence multipliers of 0.85 and 1.15.
    const Case cases[] = {
        {"a draw below one half counts the gun out", 2047, CPodFloat(1) - bonus},
        {"one half or more counts it in", 2048, CPodFloat(1) + bonus},
    };
    const std::int32_t seed = GetRandomSeed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t drawsFirst = SeedDrawingFirst(c.firstDrawRaw);
        // Seeding comes directly before the collecting call, so the chosen first draw is the one
        // that decides for the first battery.
        SeedRandom(static_cast<int>(drawsFirst));
        FireSupportCandidates candidates;
        const std::uint64_t draws = GetRandomDrawCount();
        CollectFireSupportForTask(nullptr, group, candidates, false, true);
        // Two batteries, two draws. Only the first weight is compared below, because only the
        // first draw is fixed by the case.
        EXPECT_EQ(GetRandomDrawCount(), draws + 2);
        ASSERT_EQ(candidates.size(), 2U);
        EXPECT_EQ(candidates[0].weight, Weight(stores, c.multiplier));
    }
    // Puts back the seed read before the loop, so that later tests do not carry on from the last
    // case's seed.
    SeedRandom(seed);
}

TEST_F(FireSupportCandidatesTest, AGroupWithoutStoresWeighsNothing)
{
    ScenRealForce* hq = Headquarters("HQ", nullptr, CPodFloat(0.9));
    ScenRealForce* empty = Battery("Empty", hq, false);
    ASSERT_EQ(Stores(empty), CPodFloat(0));
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(hq);
    FireSupportCandidates candidates;
    CollectFireSupportForTask(nullptr, group, candidates, false, true);
    // A battery with empty stores is still listed; only its weight falls to 0, since the bonus
    // multiplies the stores and adds nothing of its own.
    ASSERT_EQ(candidates.size(), 1U);
    EXPECT_EQ(candidates[0].weight, CPodFloat(0));
}

TEST_F(FireSupportCandidatesTest, HeadOnlyLooksAtNoSuperiorOtherwiseTheSuperiorsMissionsCount)
{
    ScenRealForce* brigade = Headquarters("Brigade", nullptr, CPodFloat(0.9));
    ScenRealForce* hq = Headquarters("HQ", brigade, CPodFloat(0.9));
    // This local hides the fixture's side of the same name for the rest of the test. The helpers
    // still use the side, as they look the name up in the class.
    ScenRealForce* own = Battery("Own", hq);
    // The brigade's current mission holds a battery of its own in its core.
    ScenRealForce* brigadeGuns = Battery("Brigade guns", brigade);
    ScenTask* brigadeTask = Task(brigade, TaskType::kDefend);
    // The brigade's guns are reached through a chain: the brigade's task, that task's mission
    // plan, and the plan's core group. Each link has to be set for the second search to find them.
    brigade->SetTask(brigadeTask);
    auto* plan = Add<ScenMissionPlan>();
    auto* core = Add<ScenForceGroup>();
    core->SetRootForce(brigade);
    core->AddForce(brigadeGuns);
    plan->SetCoreForceGroup(core);
    plan->SetMissionTask(brigadeTask);
    brigadeTask->SetMissionPlan(plan);

    ScenForceGroup group;
    // The group holds only the headquarters and its own battery, so the brigade's guns can enter a
    // result only by way of the superior.
    group.SetRootForce(hq);
    group.AddForce(own);

    FireSupportCandidates headOnly;
    CollectFireSupportForTask(nullptr, group, headOnly, false, true);
    ASSERT_EQ(headOnly.size(), 1U);
    EXPECT_EQ(headOnly[0].unit.Get(), own);

    FireSupportCandidates upTheChain;
    CollectFireSupportForTask(nullptr, group, upTheChain, false, false);
    ASSERT_EQ(upTheChain.size(), 2U);
    EXPECT_EQ(upTheChain[1].unit.Get(), brigadeGuns);
    // Decided one level up, by the brigade.
    CPodFloat expected = Stores(brigadeGuns) * (CPodFloat(1) + GetCommanderSupportBonus(CPodFloat(0.9))) *
                         GetCommandLevelFactor(1, *brigade);
    // Multiplied in the order stores, bonus, level factor, and clamped only at the end:
    // fixed-point products can round at each step, and the comparison is exact.
    Clamp(CPodFloat(0), expected, CPodFloat(1));
    EXPECT_EQ(upTheChain[1].weight, expected);
    // Both batteries are equipped alike and both commanders have judgement 0.9, so the level
    // factor is what separates the two weights.
    EXPECT_LT(upTheChain[1].weight, upTheChain[0].weight) << "a level up counts for less";
}

TEST_F(FireSupportCandidatesTest, TheCommandLevelFactorFallsFromTheHighToTheLowFactorOverTheSpan)
{
    EstabService* service = builder.GetService();
    // The low factor comes first, then the high one. Figure 1 is the span in levels, and figure 2,
    // set for each case below, is the size limit.
    service->SetFactors(CPodFloat(0.1), CPodFloat(0.7));
    service->SetFigure(1, 5);
    ScenRealForce* company = Unit("Company", builder.GetTankCompany(), Centre(1, 1), nullptr);
    // The factors are set on the service, so they affect the company only if this is the service
    // it belongs to.
    ASSERT_EQ(company->GetService(), service);
    ASSERT_EQ(company->GetEstab()->GetSize(), kEstabSizeCompany);
    struct Case
    {
        const char* name;
        std::int32_t sizeLimit;
        std::int32_t levels;
        double factor;
    };
    // Within the span the factor falls evenly: one level up is 0.7 - 0.6 x 1/5 = 0.58, four levels
    // up 0.7 - 0.6 x 4/5 = 0.22. Levels of zero or less give 1.0.
    const Case cases[] = {
        {"its own level", 4, 0, 1.0},
        {"below its own level", 4, -2, 1.0},
        // Smaller than the limit: five levels from 0.7 down to 0.1.
        {"one level up", 4, 1, 0.58},
        {"four levels up", 4, 4, 0.22},
        {"the whole span", 4, 5, 0.1},
        {"beyond the span", 4, 9, 0.1},
        // No force is smaller than the smallest size: 0.01 from one level.
        {"limit at the smallest size, one level", 8, 1, 0.01},
        {"limit at the smallest size, three levels", 8, 3, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->SetFigure(2, c.sizeLimit);
        EXPECT_NEAR(GetCommandLevelFactor(c.levels, *company).ToDouble(), c.factor, 3.0 / 4096);
    }
    // A span of 0 leaves nothing to divide the levels by; one level up then already gets the low
    // factor.
    service->SetFigure(1, 0);
    service->SetFigure(2, 4);
    EXPECT_NEAR(GetCommandLevelFactor(1, *company).ToDouble(), 0.1, 3.0 / 4096) << "a span of none from a file";
}

TEST_F(FireSupportCandidatesTest, TheJudgementBonusRunsFromAFifthToNothing)
{
    EXPECT_EQ(GetCommanderSupportBonus(CPodFloat(0)), CPodFloat(0.2));
    EXPECT_EQ(GetCommanderSupportBonus(CPodFloat(1)), CPodFloat(0));
    // The bonus falls in a straight line, 0.2 x (1 - judgement). One raw step of tolerance is
    // allowed, as 0.1 has no exact fixed-point value.
    EXPECT_NEAR(GetCommanderSupportBonus(CPodFloat(0.5)).ToDouble(), 0.1, 1.0 / 4096);
}

TEST_F(FireSupportCandidatesTest, OnlyDirectUsableHeadquartersOfOtherArmsThanInfantryAreCollected)
{
    EstabForce* armourHQ = builder.AddForce("Armour HQ", kEstabArmArmour, 1, kEstabSizeCompany, kEstabRoleHQ, 1, 1,
                                            100, kEstabMoveTracked, CPodFloat(30), CPodFloat(20));
    EstabForce* infantryHQ = builder.AddForce("Rifle HQ", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleHQ, 1,
                                              1, 100, kEstabMoveFoot, CPodFloat(30), CPodFloat(20));
    ScenRealForce* head = Headquarters("Head", nullptr, CPodFloat(0.5));
    ScenRealForce* wanted = Unit("Armour", armourHQ, Centre(2, 1), head);
    ScenRealForce* rifles = Unit("Rifles", infantryHQ, Centre(3, 1), head);
    // Has the same establishment as the wanted unit, so only its place one level deeper can keep
    // it out.
    ScenRealForce* grandchild = Unit("Grandchild", armourHQ, Centre(4, 1), wanted);
    ScenRealForce* routing = Unit("Routing", armourHQ, Centre(5, 1), head);
    routing->SetRoutStatus(kScenRoutRoutRecovery);
    ScenRealForce* gone = Unit("Gone", armourHQ, Centre(6, 1), head);
    gone->SetStatus(kScenForceDestroyed);
    ScenRealForce* tanks = Unit("Tanks", builder.GetTankCompany(), Centre(7, 1), head);
    ScenForceGroup group;
    group.SetRootForce(head);
    for (ScenRealForce* unit : {wanted, rifles, grandchild, routing, gone, tanks})
        group.AddForce(unit);
    // Confirms that the group put this unit below the wanted one; directly under the head it would
    // be a valid find.
    ASSERT_EQ(group.FindNode(grandchild)->GetParent(), group.FindNode(wanted));

    std::vector<CPodPtr<ScenRealForce>> found;
    CollectDirectNonInfantryHQs(group, found);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].Get(), wanted);
}

TEST_F(FireSupportCandidatesTest, ArtillerySubGroupsAreGatheredUntilAHeadquartersWithoutTask)
{
    ScenRealForce* head = Headquarters("Head", nullptr, CPodFloat(0.5));
    ScenRealForce* first = Battery("First", head);
    // The order of creation matters: this headquarters stands between the two batteries and is
    // never given a task, which makes it the stopping point. The head has no task either, yet does
    // not stop the walk.
    Headquarters("Idle HQ", head, CPodFloat(0.5));
    ScenRealForce* after = Battery("After", head);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(head);
    ScenForceGroup guns;
    CollectArtillerySubGroups(nullptr, group, false, guns);
    EXPECT_TRUE(guns.ContainsForce(first));
    EXPECT_FALSE(guns.ContainsForce(after)) << "the walk stops at the headquarters without a task";

    // A fresh group is used, so that what the first call gathered cannot satisfy these checks.
    ScenForceGroup nested;
    CollectArtillerySubGroups(nullptr, group, true, nested);
    EXPECT_TRUE(nested.ContainsForce(first));
    EXPECT_TRUE(nested.ContainsForce(after)) << "nested, headquarters are passed over";
}
} // namespace
