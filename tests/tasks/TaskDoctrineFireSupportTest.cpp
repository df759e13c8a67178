// A threatened unit's call for fire: how much each threat is worth, how the
// supporting artillery is shared out and tasked, the fire mode of a mission,
// and where and whether air strikes are asked for.

#include "combat/FireTestWorld.h"

#include "estab/EstabService.h"
#include "events/ScenStrikeEvent.h"
#include "forces/ScenForceTestAccess.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenSide.h"
#include "tasks/TaskDoctrine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Record = TaskDoctrine::FireSupportRecord;

class TaskDoctrineFireSupportTest : public ::testing::Test
{
protected:
    TaskDoctrineFireSupportTest()
    {
        // The seed 0 draws 0 every time: every chance is taken.
        SeedRandom(0);
        own = Side();
        enemy = Side();
        requester = w.Unit(TaskType::kDefend, Point(3000, 3000));
        Join(*requester);
        requester->GetTask()->SetLocation(requester->GetLocation());
    }
    ~TaskDoctrineFireSupportTest() override { SeedRandom(1); }

    ScenSide* Side()
    {
        auto* side = new ScenSide();
        w.world.fixture.database->AddObject(side);
        w.world.fixture.scenario->AddSide(side);
        return side;
    }

    void Join(ScenRealForce& unit)
    {
        unit.SetSide(own);
        own->AddForce(&unit);
    }

    // The requester's side's picture of an enemy unit of ten men, standing
    // deployed on a defence.
    ScenIntelEnemyForce* Threat(Point at, std::int32_t kind = TaskType::kDefend)
    {
        auto* picture = new ScenIntelEnemyForce();
        w.world.fixture.database->AddObject(picture);
        picture->SetOwnerSide(own);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetKind(kind);
        picture->SetPersonnel(10);
        picture->SetDeployment(kScenDeploymentDeployed);
        picture->SetLastSeenTime(w.world.Now());
        picture->SetQuality(CPodFloat(1));
        return picture;
    }

    // A deployed battery of the side under a Bombard task of its own, whose
    // guns reach from minRange to 8000 m with the bombard firepower given.
    ScenRealForce* Battery(Point at, std::int32_t minRange, std::int16_t firepower)
    {
        ScenRealForce* unit = w.Unit(TaskType::kBombard, at);
        Join(*unit);
        unit->GetTask()->SetLocation(at);
        unit->SetDeployment(kScenDeploymentDeployed);
        unit->SetFatigue(CPodFloat(0));
        EstabWeapon* gun = w.builder.AddWeapon("Test howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, 800, true);
        EstabSampleBuilder::SetFireTable(*gun, kEstabTableBombard, w.ammo, 10, CPodFloat(1), minRange, 50,
                                         {{0, 0.5, 1}, {8000, 0.5, 1}});
        EstabForce* estab = w.world.AddEstab(kEstabRoleSupport);
        estab->SetService(Service());
        estab->GetCapability(TaskType::kBombard).SetEnabled(true);
        estab->SetEquipmentCount(gun, 4);
        estab->ComputeFirepower();
        unit->SetEstab(estab);
        ScenForceTestAccess::SetBombardFirepower(*unit, 1, firepower);
        return unit;
    }

    // Fire shifts at 500 m a minute, in 5 minutes at most; a mission takes
    // 1 to 5 minutes to set up.
    EstabService* Service()
    {
        if (m_service == nullptr) {
            m_service = new EstabService();
            w.world.estab.database.AddObject(m_service);
            for (const auto& [figure, value] : {std::pair{3, 5}, {4, 500}, {5, 5}, {6, 1}})
                m_service->SetFigure(figure, value);
        }
        return m_service;
    }

    static std::vector<CPtr<ScenIntelEnemyForce>> List(std::initializer_list<ScenIntelEnemyForce*> threats)
    {
        return std::vector<CPtr<ScenIntelEnemyForce>>(threats.begin(), threats.end());
    }

    bool Request(const std::vector<CPtr<ScenIntelEnemyForce>>& threats, std::vector<Record>& supports,
                 std::int32_t strikes, std::int32_t radius = 4000)
    {
        TaskDoctrine* doctrine = TaskDoctrine::GetDoctrine(TaskType::kDefend);
        return doctrine->RequestFireSupport(*requester->GetTask(), threats, supports, strikes, radius);
    }

    // The computer's waiting sorties of the side.
    void Sorties(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i)
            own->GetAirSorties2().push_back(w.world.Now() + FPDuration(30));
    }

    std::vector<Point> StrikePoints()
    {
        std::vector<Point> points;
        for (CPodObjectIterator<ScenStrikeEvent> it(w.world.fixture.database.get()); !it.AtEnd(); it.Next())
            if (ScenStrikeEvent* event = it.Current();
                event != nullptr && w.world.fixture.scenario->GetEvents().Contains(event))
                points.push_back(event->GetTarget());
        return points;
    }

    FireTestWorld w;
    ScenSide* own = nullptr;
    ScenSide* enemy = nullptr;
    ScenRealForce* requester = nullptr;
    EstabService* m_service = nullptr;
};

TEST_F(TaskDoctrineFireSupportTest, ClosenessFallsWithDistanceAndNeverBelowATenth)
{
    const struct
    {
        std::int32_t distance;
        std::int32_t radius;
        double closeness;
    } cases[] = {
        {0, 4000, 1.0},    {2000, 4000, 0.5}, {3000, 4000, 0.25}, {3800, 4000, 0.1},
        {4000, 4000, 0.1}, {9000, 4000, 0.1}, {-50, 4000, 1.0},
        // No search radius: nothing to be near within, and no division by 0.
        {100, 0, 0.1},     {0, 0, 0.1},       {100, -10, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.distance << " m of " << c.radius);
        EXPECT_NEAR(TaskDoctrine::GetThreatCloseness(c.distance, c.radius).ToDouble(), c.closeness, 0.001);
    }
}

TEST_F(TaskDoctrineFireSupportTest, TaskTypesWeighFireSupportAndAnObjectiveMakesATaskAttack)
{
    const struct
    {
        std::int32_t type;
        bool objective;
        double weight;
        bool offensive;
    } cases[] = {
        {TaskType::kProbe, false, 1.5, true},    {TaskType::kAttack, false, 2, true},
        {TaskType::kSecureCrossing, false, 2, true}, {TaskType::kAssault, false, 3, true},
        {TaskType::kSecure, false, 1, false},    {TaskType::kDefend, false, 1.25, false},
        {TaskType::kDenyCrossing, false, 1.25, false}, {TaskType::kMove, false, 0.75, false},
        {TaskType::kMove, true, 1, true},        {TaskType::kDefend, true, 1.25, true},
        {TaskType::kAttack, true, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << (c.objective ? " with an objective" : ""));
        const TaskDoctrine::FireSupportPosture posture = TaskDoctrine::GetFireSupportPosture(c.type, c.objective);
        EXPECT_NEAR(posture.weight.ToDouble(), c.weight, 0.001);
        EXPECT_EQ(posture.offensive, c.offensive);
    }
}

TEST_F(TaskDoctrineFireSupportTest, AThreatsPriorityWeighsItsStateAndDugInThreatsCountLessAgainstADefence)
{
    const TaskDoctrine::FireSupportPosture defence = TaskDoctrine::GetFireSupportPosture(TaskType::kDefend, false);
    const TaskDoctrine::FireSupportPosture attack = TaskDoctrine::GetFireSupportPosture(TaskType::kAttack, false);
    EstabForce* tanks = w.world.AddEstab(kEstabRoleLine);
    tanks->SetTargetClass(kEstabTargetHard);
    const struct
    {
        const char* name;
        std::int32_t deployment;
        std::int32_t kind;
        std::int32_t rout;
        bool hard;
        std::int32_t size;
        CPodFloat visibility;
        bool attacking;
        double priority;
    } cases[] = {
        // 3000 m of 4000 is a closeness of 0.25; a defence weighs 1.25, a
        // threat that is not assaulting counts half.
        {"deployed, against a defence", kScenDeploymentDeployed, TaskType::kDefend, 0, false, 10, CPodFloat(1), false,
         0.15625},
        {"dug in, against a defence", kScenDeploymentDugIn, TaskType::kDefend, 0, false, 10, CPodFloat(1), false,
         0.1171875},
        {"entrenched, against a defence", kScenDeploymentEntrenched, TaskType::kDefend, 0, false, 10, CPodFloat(1),
         false, 0.078125},
        {"fortified, against a defence", kScenDeploymentFortified, TaskType::kDefend, 0, false, 10, CPodFloat(1),
         false, 0.0390625},
        {"deployed, against an attack", kScenDeploymentDeployed, TaskType::kDefend, 0, false, 10, CPodFloat(1), true,
         0.25},
        {"dug in, against an attack", kScenDeploymentDugIn, TaskType::kDefend, 0, false, 10, CPodFloat(1), true, 0.25},
        {"fortified, against an attack", kScenDeploymentFortified, TaskType::kDefend, 0, false, 10, CPodFloat(1),
         true, 0.25},
        {"assaulting", kScenDeploymentDeployed, TaskType::kAssault, 0, false, 10, CPodFloat(1), false, 0.3125},
        {"reorganising", kScenDeploymentDeployed, TaskType::kReorg, 0, false, 10, CPodFloat(1), false, 0.3125},
        {"undeployed", kScenDeploymentUndeployed, TaskType::kDefend, 0, false, 10, CPodFloat(1), false, 0.234375},
        {"retreating", kScenDeploymentDeployed, TaskType::kDefend, kScenRoutRetreating, false, 10, CPodFloat(1), false,
         0.1171875},
        {"routing", kScenDeploymentDeployed, TaskType::kDefend, kScenRoutRouting, false, 10, CPodFloat(1), false,
         0.078125},
        {"armour", kScenDeploymentDeployed, TaskType::kDefend, 0, true, 10, CPodFloat(1), false, 0.1046875},
        {"150 strong", kScenDeploymentDeployed, TaskType::kDefend, 0, false, 150, CPodFloat(1), false, 0.234375},
        {"201 strong", kScenDeploymentDeployed, TaskType::kDefend, 0, false, 201, CPodFloat(1), false, 0.3125},
        {"in the dark", kScenDeploymentDeployed, TaskType::kDefend, 0, false, 10, CPodFloat(0.4), false, 0.0625},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenIntelEnemyForce* threat = Threat(Point(6000, 3000), c.kind);
        threat->SetDeployment(c.deployment);
        threat->SetRoutStatus(c.rout);
        if (c.hard)
            threat->SetEstab(tanks);
        const CPodFloat p = TaskDoctrine::GetThreatPriority(*threat, 3000, 4000, c.visibility,
                                                            c.attacking ? attack : defence, c.size);
        EXPECT_NEAR(p.ToDouble(), c.priority, 0.001);
    }
    // However weighty, a priority stays a chance.
    ScenIntelEnemyForce* massed = Threat(Point(3100, 3000), TaskType::kAssault);
    massed->SetDeployment(kScenDeploymentUndeployed);
    EXPECT_EQ(TaskDoctrine::GetThreatPriority(*massed, 100, 4000, CPodFloat(1), attack, 500), CPodFloat(1));
}

TEST_F(TaskDoctrineFireSupportTest, AThreatsSizeIsItsMenOrTheEnemyInItsCellOrTenTimesItsArmour)
{
    ScenIntelEnemyForce* threat = Threat(Point(6000, 3000));
    EXPECT_EQ(TaskDoctrine::GetThreatSize(*threat, 0, 0), 10);
    EXPECT_EQ(TaskDoctrine::GetThreatSize(*threat, 40, 0), 40);
    EXPECT_EQ(TaskDoctrine::GetThreatSize(*threat, 40, 5), 50);
}

TEST_F(TaskDoctrineFireSupportTest, FurtherSupportersAreDrawnAtATenthOnceTheThreatsSizeIsCovered)
{
    const struct
    {
        std::int32_t allotted;
        std::int32_t firepower;
        std::int32_t size;
        double factor;
    } cases[] = {
        {0, 5, 10, 1.0},   // the first supporter counts double, within 1
        {0, 40, 10, 0.5},  // it alone would bring four times the size
        {5, 4, 10, 1.0},   {5, 35, 10, 0.25}, {10, 5, 10, 0.1}, {30, 5, 10, 0.1},
        // A threat of no size: never divided by.
        {0, 5, 0, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.allotted << " + " << c.firepower << " on " << c.size);
        EXPECT_NEAR(TaskDoctrine::GetSupportDrawFactor(c.allotted, c.firepower, c.size).ToDouble(), c.factor, 0.001);
    }
}

TEST_F(TaskDoctrineFireSupportTest, ArtilleryIsAllottedUntilFourTimesTheThreatsSizeIsOnIt)
{
    ScenIntelEnemyForce* threat = Threat(Point(5500, 3000));
    std::vector<Record> supports;
    for (std::int32_t i = 0; i < 5; ++i)
        supports.push_back({Battery(Point(1000, 1000 + 500 * i), 500, 15), false, CPodFloat(1)});
    // Firepower of 15, 30, then 45: the third battery brings it past 40.
    EXPECT_TRUE(Request(List({threat}), supports, 0));
    for (std::size_t i = 0; i < supports.size(); ++i) {
        SCOPED_TRACE(i);
        const bool tasked = i < 3;
        EXPECT_EQ(supports[i].inUse, tasked);
        const ScenTask* mission = supports[i].unit->GetTask();
        EXPECT_EQ(mission->GetTarget(), tasked ? threat : nullptr);
        EXPECT_EQ(mission->GetSupportRequestFlag(), tasked);
        if (tasked) {
            // Five minutes to shift the fire over more than 2500 m; the
            // least set-up of a minute, at no fatigue, rounds away.
            EXPECT_EQ(mission->GetSupportDuration(), FPDuration(5)) << "a new target is not yet registered";
            EXPECT_EQ(mission->GetROF(), RateOfFire::kNormal) << "a defending threat 2500 m away";
        }
    }
    // With every battery taken, none is left over.
    std::vector<Record> one{{Battery(Point(1000, 1000), 500, 100), false, CPodFloat(1)}};
    EXPECT_FALSE(Request(List({threat}), one, 0));
}

TEST_F(TaskDoctrineFireSupportTest, ABatteryIsTaskedOnlyWhereItsGunsReachTheThreat)
{
    ScenIntelEnemyForce* threat = Threat(Point(9500, 3000));
    const struct
    {
        const char* name;
        Point at;
        std::int32_t minRange;
        bool tasked;
    } cases[] = {
        {"3000 m off, a minimum range of 500", Point(6500, 3000), 500, true},
        {"3000 m off, a minimum range of 5000", Point(6500, 3000), 5000, false},
        {"exactly at its minimum range", Point(6500, 3000), 3000, false},
        {"beyond its 8000 m", Point(1000, 3000), 500, false},
        {"exactly at its 8000 m", Point(1500, 3000), 500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Record> supports{{Battery(c.at, c.minRange, 15), false, CPodFloat(1)}};
        Request(List({threat}), supports, 0);
        EXPECT_EQ(supports[0].inUse, c.tasked);
        EXPECT_EQ(supports[0].unit->GetTask()->GetTarget(), c.tasked ? threat : nullptr);
    }
}

TEST_F(TaskDoctrineFireSupportTest, TheFireModeFollowsTheThreatsDistanceAndWhetherItAssaults)
{
    const struct
    {
        const char* name;
        std::int32_t distance;
        bool assaulting;
        std::int32_t rate;
        std::uint32_t shortest;
        std::uint32_t longest;
        std::uint64_t draws;
    } cases[] = {
        // Durations keep whole minutes: 2.5 to 7.5 minutes is 2 to 7.
        {"assaulting, 800 m", 800, true, RateOfFire::kRapid, 2, 7, 3},
        {"assaulting, 2000 m", 2000, true, RateOfFire::kNormal, 5, 14, 2},
        {"assaulting, 3000 m", 3000, true, RateOfFire::kSlow, 4, 5, 1},
        {"defending, 300 m", 300, false, RateOfFire::kRapid, 4, 5, 1},
        {"defending, 400 m", 400, false, RateOfFire::kNormal, 4, 5, 1},
        {"defending, 2850 m", 2850, false, RateOfFire::kNormal, 4, 5, 1},
        {"defending, 2851 m", 2851, false, RateOfFire::kSlow, 4, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t shortest = 99;
        std::uint32_t longest = 0;
        for (int seed = 0; seed < 40; ++seed) {
            SeedRandom(seed * 7919);
            std::int32_t rate = -1;
            FPDuration duration;
            const std::uint64_t before = GetRandomDrawCount();
            TaskDoctrine::ChooseFireMode(c.distance, c.assaulting, rate, duration);
            EXPECT_EQ(GetRandomDrawCount() - before, c.draws);
            EXPECT_EQ(rate, c.rate);
            shortest = std::min(shortest, duration.GetMinutes());
            longest = std::max(longest, duration.GetMinutes());
        }
        EXPECT_GE(shortest, c.shortest);
        EXPECT_LE(longest, c.longest);
        EXPECT_LT(shortest, longest) << "the length is drawn";
    }
}

TEST_F(TaskDoctrineFireSupportTest, WithThreeStrikesAndCertainDrawsOneThreatGetsTwo)
{
    ScenIntelEnemyForce* threat = Threat(Point(6000, 3000));
    Sorties(3);
    std::vector<Record> none;
    Request(List({threat}), none, 3);
    // Attempts 0 and 1 succeed; after the second only one strike is left,
    // and attempt 2 no longer runs.
    EXPECT_EQ(StrikePoints(), (std::vector<Point>{Point(6000, 3000), Point(6000, 3000)}));
    EXPECT_EQ(own->GetAirSorties2().GetSize(), 1);
}

TEST_F(TaskDoctrineFireSupportTest, AMovingThreatIsStruckAheadUnlessOwnTroopsStandThere)
{
    // 12 km/h northward, with the side's strike delay of 5 minutes: 1000 m on.
    const Point ahead(6000, 2000);
    const struct
    {
        const char* name;
        CPodFloat speed;
        Point ownAt;
        std::vector<Point> strikes;
    } cases[] = {
        {"moving, nobody near the point ahead", CPodFloat(12), Point(6000, 2400), {ahead}},
        {"moving, own troops 300 m from the point ahead", CPodFloat(12), Point(6000, 2300), {}},
        {"standing, own troops at its side", CPodFloat(0), Point(6000, 3100), {Point(6000, 3000)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenIntelEnemyForce* threat = Threat(Point(6000, 3000));
        threat->SetMoveRate(c.speed);
        threat->SetFacing(CPodFloat(0));
        EXPECT_EQ(TaskDoctrine::PredictStrikePoint(*threat, own->GetStrikeDelay()),
                  c.speed > CPodFloat(0) ? ahead : Point(6000, 3000));
        ScenRealForce* friendly = w.Unit(TaskType::kDefend, c.ownAt);
        Join(*friendly);
        const std::vector<Point> before = StrikePoints();
        Sorties(1);
        std::vector<Record> none;
        Request(List({threat}), none, 1);
        std::vector<Point> made = StrikePoints();
        made.erase(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(before.size()));
        EXPECT_EQ(made, c.strikes);
        friendly->SetStatus(kScenForceDestroyed);
        own->GetAirSorties2().clear();
    }
}

TEST_F(TaskDoctrineFireSupportTest, TheNearestThreatIsServedFirstAndEqualDistancesGoByObjectID)
{
    ScenIntelEnemyForce* far = Threat(Point(7000, 3000));
    ScenIntelEnemyForce* near = Threat(Point(5000, 3000));
    ScenIntelEnemyForce* firstTwin = Threat(Point(3000, 5000));
    ScenIntelEnemyForce* secondTwin = Threat(Point(3000, 1000));
    ASSERT_LT(firstTwin->GetObjectID(), secondTwin->GetObjectID());
    const struct
    {
        const char* name;
        std::vector<CPtr<ScenIntelEnemyForce>> threats;
        Point struck;
    } cases[] = {
        {"the nearer listed last", List({far, near}), Point(5000, 3000)},
        {"twins, the higher ID listed first", List({secondTwin, firstTwin}), Point(3000, 5000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = StrikePoints().size();
        Sorties(1);
        std::vector<Record> none;
        Request(c.threats, none, 1);
        const std::vector<Point> made = StrikePoints();
        ASSERT_EQ(made.size(), before + 1);
        EXPECT_NE(std::find(made.begin(), made.end(), c.struck), made.end());
    }
}
} // namespace
