// A step of an artillery unit's bombardment: the crews its weapon groups
// find, the slow start of a reinforcement, the tally of the heaviest shell
// and how big the shelling looks, the step itself on the ground, and its
// stored form.

#include "events/TaskEventTestWorld.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabRangePoint.h"
#include "estab/EstabWeapon.h"
#include "events/ScenBombardEvent.h"
#include "forces/ScenUnitAmmo.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/FPAnimation.h"
#include "foundation/Random.h"
#include "pod/PodPointerTestSupport.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenForceInArea.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenVersions.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kBombardTestSeed = 7331;

EstabWeapon* AddWeapon(CPodDatabase& database, std::int32_t type, std::int32_t calibre)
{
    auto* weapon = new EstabWeapon();
    database.AddObject(weapon);
    weapon->SetWeaponType(type);
    weapon->SetCalibre(CPodFloat(calibre));
    return weapon;
}

TEST(ScenBombardShellsTest, TheTallyEndsWithTheHeaviestKindAndWhatFollowedIt)
{
    ScenTestEstab estab;
    EstabWeapon* mortar = AddWeapon(estab.database, kEstabWeaponMortar, 81);
    EstabWeapon* light = AddWeapon(estab.database, kEstabWeaponGun, 37);
    EstabWeapon* field = AddWeapon(estab.database, kEstabWeaponGun, 75);
    EstabWeapon* heavy = AddWeapon(estab.database, kEstabWeaponGun, 105);
    EstabWeapon* rockets = AddWeapon(estab.database, kEstabWeaponRocketLauncher, 150);
    EstabWeapon* rifle = AddWeapon(estab.database, kEstabWeaponSmallArm, 8);
    struct Fired
    {
        const EstabWeapon* weapon;
        std::int32_t rounds;
    };
    struct Case
    {
        const char* name;
        std::vector<Fired> fired;
        std::int32_t kind;
        std::int32_t count;
    } const cases[] = {
        {"nothing fired", {}, 4, 0},
        {"mortars only", {{mortar, 7}}, 4, 7},
        {"a 105 mm gun, then a mortar", {{heavy, 6}, {mortar, 9}}, 7, 15},
        {"a mortar, then a 105 mm gun", {{mortar, 9}, {heavy, 6}}, 7, 6},
        {"37 mm, then 75 mm", {{light, 5}, {field, 3}}, 6, 3},
        {"75 mm, then 37 mm", {{field, 3}, {light, 5}}, 6, 8},
        {"rockets outweigh every gun", {{heavy, 6}, {rockets, 2}, {field, 4}}, 8, 6},
        {"small arms are not counted", {{mortar, 2}, {rifle, 50}}, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t kind = ScenBombardEvent::kShellMortar;
        std::int32_t count = 0;
        for (const Fired& f : c.fired)
            ScenBombardEvent::TallyShells(*f.weapon, f.rounds, kind, count);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(count, c.count);
    }
}

TEST(ScenBombardShellsTest, SizeBandByKindAndCount)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t count;
        std::int32_t band;
    } const cases[] = {
        {6, 12, 2}, {6, 11, 1}, {6, 6, 1}, {6, 5, 0},   {4, 4, 0},  {4, 5, 1},   {4, 10, 2},
        {5, 11, 0}, {5, 23, 1}, {5, 24, 2}, {7, 3, 0},  {7, 8, 2},  {8, 7, 1},   {3, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", count " << c.count);
        EXPECT_EQ(BombardmentSizeBand(c.kind, c.count), c.band);
    }
}

TEST(ScenBombardCrewsTest, EarlierGroupsTakeTheirCrewsFirst)
{
    std::int32_t crews = 60;
    EXPECT_EQ(ScenBombardEvent::TakeCrews(crews, 80), CPodFloat(0.75));
    EXPECT_EQ(crews, 0);
    EXPECT_EQ(ScenBombardEvent::TakeCrews(crews, 12), CPodFloat());
    crews = 30;
    EXPECT_EQ(ScenBombardEvent::TakeCrews(crews, 12), CPodFloat(1));
    EXPECT_EQ(crews, 18);
    // A weapon that needs no crew is always manned.
    EXPECT_EQ(ScenBombardEvent::TakeCrews(crews, 0), CPodFloat(1));
    EXPECT_EQ(crews, 18);
}

class ScenBombardEventTest : public ::testing::Test
{
protected:
    // A battery of four 105 mm guns with a stock of shells, and the enemy
    // target's footprint around its task's location.
    ScenRealForce* AddBattery(std::int32_t shells)
    {
        ammo = new EstabAmmo();
        world.estab.database.AddObject(ammo);
        gun = AddWeapon(world.estab.database, kEstabWeaponGun, 105);
        gun->SetCrew(6);
        gun->SetReliability(CPodFloat(1));
        EstabFireTable table = gun->GetTable(kEstabTableBombard);
        table.SetAmmo(ammo);
        table.SetRate(0, CPodFloat(4));
        table.SetRate(1, CPodFloat(4));
        table.SetRate(2, CPodFloat(4));
        table.SetBurstRadius(30);
        table.SetShellWeight(CPodFloat(15));
        table.SetPoint(0, EstabRangePoint{10000, CPodFloat(1), CPodFloat()});
        gun->SetTable(kEstabTableBombard, table);

        ScenRealForce* battery = world.AddUnit(TaskType::kBombard, {1000, 1000});
        battery->SetPersonnel(100);
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(gun, 4);
        battery->SetEquipment(equipment);
        CPodVector<ScenUnitAmmo> stock;
        stock.emplace_back(ammo, shells);
        battery->SetAmmo(stock);
        battery->SetCohesion(CPodFloat(1));
        battery->GetTask()->SetLocation(FPPoint<std::int32_t>(3000, 3000));
        return battery;
    }

    TaskEventTestWorld world;
    EstabAmmo* ammo = nullptr;
    EstabWeapon* gun = nullptr;
};

TEST_F(ScenBombardEventTest, AReinforcementStartsSlowAndItsMarkClearsAfterAnHour)
{
    ScenRealForce* unit = world.AddUnit(TaskType::kBombard);
    const FPDateTime arrived = world.Now();
    unit->SetArrivalTime(arrived);
    unit->SetBombardedMark(true);
    struct Case
    {
        std::int32_t minutes;
        std::int32_t raw;
        bool markAfter;
    } const cases[] = {
        {0, 1229, true},      // 0.3 on arrival
        {30, 2662, true},     // 0.65 half an hour on
        {60, 4096, true},     // full after an hour, still marked
        {61, 4096, false},    // the first step after the hour clears the mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(ScenBombardEvent::GetArrivalFactor(*unit, arrived + FPDuration(c.minutes)).GetRaw(), c.raw);
        EXPECT_EQ(unit->GetBombardedMark(), c.markAfter);
    }
    // Unmarked units fire at full rate, whenever they arrived.
    EXPECT_EQ(ScenBombardEvent::GetArrivalFactor(*unit, arrived), CPodFloat(1));
}

TEST_F(ScenBombardEventTest, AStepShellsTheUnitsAtTheTaskLocation)
{
    ScenRealForce* battery = AddBattery(200);
    ScenRealForce* target = world.AddUnit(TaskType::kDefend, {3000, 3000});
    target->SetPersonnel(300);
    ScenRealForce* elsewhere = world.AddUnit(TaskType::kDefend, {6000, 6000});
    elsewhere->SetPersonnel(300);
    auto* step = world.MakeStep<ScenBombardEvent>(*battery);

    SeedRandom(kBombardTestSeed);
    const std::uint64_t before = GetRandomDrawCount();
    TaskEventTestWorld::Run(*step);
    // Four as in a step without shells, then the target's salvo and
    // casualty draws and the one draw of the shock its losses bring.
    EXPECT_EQ(GetRandomDrawCount() - before, 4u + 3u);

    const std::int32_t left = battery->GetAmmoQuantity(ammo);
    EXPECT_LT(left, 200);
    EXPECT_GT(left, 200 - 17) << "four guns at four rounds a minute at most";
    EXPECT_LT(target->GetPersonnel(), 300);
    EXPECT_EQ(target->GetLastBombardedTime(), world.Now());
    EXPECT_EQ(elsewhere->GetPersonnel(), 300);
    EXPECT_EQ(battery->GetLastFireTime(), world.Now());
}

// Keeps what the simulation hands the map.
class RecordingAnimation final : public FPAnimation
{
public:
    RecordingAnimation() { SetFPAnimation(this); }
    ~RecordingAnimation() override { ClearFPAnimation(this); }
    void AddFiring(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& target, std::int32_t size,
                   std::int32_t group, bool sound) override
    {
        firings.push_back({from, target, size, group, sound});
    }
    void AddBombardment(const FPPoint<std::int32_t>& point, std::int32_t spread, std::int32_t group) override
    {
        bombardments.push_back({{}, point, spread, group, false});
    }
    struct Effect
    {
        FPPoint<std::int32_t> from;
        FPPoint<std::int32_t> point;
        std::int32_t size;
        std::int32_t group;
        bool sound;
    };
    std::vector<Effect> firings;
    std::vector<Effect> bombardments;
};

// This machine's player is the one the test names.
class OneLocalPlayer final : public ScenHumanPlayer::Host
{
public:
    explicit OneLocalPlayer(const ScenHumanPlayer* player) : m_player(player) { ScenHumanPlayer::SetHost(this); }
    ~OneLocalPlayer() override { ScenHumanPlayer::SetHost(nullptr); }
    bool IsLocalPlayer(const ScenHumanPlayer& player) const override { return &player == m_player; }

private:
    const ScenHumanPlayer* m_player;
};

TEST_F(ScenBombardEventTest, TheShellsAreSeenFallingAndOnlyThisMachinesPlayerSeesItsGunsFire)
{
    RecordingAnimation animation;
    ScenRealForce* battery = AddBattery(200);
    world.AddUnit(TaskType::kDefend, {3000, 3000})->SetPersonnel(300);
    SeedRandom(kBombardTestSeed);
    TaskEventTestWorld::Run(*world.MakeStep<ScenBombardEvent>(*battery));
    // Four 105 mm guns: heavy shells, a dozen or more of them the largest look.
    const std::int32_t fired = 200 - battery->GetAmmoQuantity(ammo);
    ASSERT_EQ(animation.bombardments.size(), 1U);
    EXPECT_EQ(animation.bombardments[0].point, FPPoint<std::int32_t>(3000, 3000));
    EXPECT_EQ(animation.bombardments[0].group, ScenBombardEvent::kShellHeavyGun);
    EXPECT_EQ(animation.bombardments[0].size, BombardmentSizeBand(ScenBombardEvent::kShellHeavyGun, fired));
    EXPECT_TRUE(animation.firings.empty()) << "nobody at this machine commands the battery";

    // The battery of this machine's player: its guns are seen firing, silently.
    auto* command = new ScenCommand();
    world.fixture.database->AddObject(command);
    auto* player = new ScenHumanPlayer();
    world.fixture.database->AddObject(player);
    player->SetCommand(command);
    battery->SetCommand(command);
    const OneLocalPlayer local(player);
    TaskEventTestWorld::Run(*world.MakeStep<ScenBombardEvent>(*battery));
    ASSERT_EQ(animation.firings.size(), 1U);
    EXPECT_EQ(animation.firings[0].from, battery->GetLocation());
    EXPECT_EQ(animation.firings[0].point, FPPoint<std::int32_t>(3000, 3000));
    EXPECT_EQ(animation.firings[0].size, animation.bombardments[1].size);
    EXPECT_FALSE(animation.firings[0].sound);

    // A step without shells shows nothing.
    battery->SetAmmoQuantity(ammo, 0);
    TaskEventTestWorld::Run(*world.MakeStep<ScenBombardEvent>(*battery));
    EXPECT_EQ(animation.bombardments.size(), 2U);
    EXPECT_EQ(animation.firings.size(), 1U);
}

TEST_F(ScenBombardEventTest, NoShellsMeansNoEffectAndNoFiringTime)
{
    ScenRealForce* battery = AddBattery(0);
    ScenRealForce* target = world.AddUnit(TaskType::kDefend, {3000, 3000});
    target->SetPersonnel(300);
    const FPDateTime firedBefore = battery->GetLastFireTime();
    auto* step = world.MakeStep<ScenBombardEvent>(*battery);

    SeedRandom(kBombardTestSeed);
    const std::uint64_t before = GetRandomDrawCount();
    TaskEventTestWorld::Run(*step);
    // Which guns join in, whether they work and how many rounds (then held
    // to the empty stock), and one of the step's common part: no draw is
    // skipped for want of shells.
    EXPECT_EQ(GetRandomDrawCount() - before, 4u);

    EXPECT_EQ(target->GetPersonnel(), 300);
    EXPECT_EQ(target->GetLastBombardedTime(), FPDateTime(FPZeroDateTime));
    EXPECT_EQ(battery->GetLastFireTime(), firedBefore);
    EXPECT_EQ(battery->GetAmmoQuantity(ammo), 0);
}

TEST_F(ScenBombardEventTest, EachGroupsSquareTakesTheWholeExplosiveAndCountsTheUnitAfresh)
{
    // A unit of 400 x 400 m under two squares: 100 m and 200 m on a side.
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend, {3000, 3000});
    unit->SetPersonnel(50);
    unit->SetFrontage(400);
    unit->SetDepth(400);
    std::vector<ScenForceInArea> list(1);
    list[0].unit = unit;
    list[0].footprint = FPRect<std::int32_t>(2800, 2800, 3200, 3200);
    ScenBlastEffect quiet; // fired nothing: no vehicle or personnel effect
    const CPodFloat explosive(90);

    ApplyAreaEffect(list, quiet, FPRect<std::int32_t>(2950, 2950, 3050, 3050), explosive, false);
    ApplyAreaEffect(list, quiet, FPRect<std::int32_t>(2900, 2900, 3100, 3100), explosive, true);

    // Each square lies wholly on the unit: each brings all 90 kg.
    EXPECT_EQ(list[0].intensity, CPodFloat(180));
    EXPECT_EQ(list[0].areaFraction, CPodFloat(1));
    EXPECT_EQ(list[0].footprintFraction.GetRaw(), 1024); // 200 x 200 of 400 x 400
    EXPECT_EQ(list[0].exposedMen, 50) << "the second square must not count the men twice";
    EXPECT_EQ(unit->GetLastBombardedTime(), world.Now());
}

TEST(ScenBombardStoredFormTest, DurationRoundTripsAfterTheTaskPart)
{
    ScenBombardEvent step;
    EXPECT_EQ(step.GetDuration(), FPDuration(5));
    step.SetDuration(FPDuration(25));
    MemoryArchive out(true, ScenVersions::kScenVersionCurrent);
    step.Serialize(out);
    ScenBombardEvent loaded;
    MemoryArchive in(out.bytes, ScenVersions::kScenVersionCurrent);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetDuration(), FPDuration(25));
    MemoryArchive again(true, ScenVersions::kScenVersionCurrent);
    loaded.Serialize(again);
    EXPECT_EQ(again.bytes, out.bytes);
    EXPECT_EQ(ScenBombardEvent::GetStaticClassID(), 138);
    EXPECT_EQ(step.GetEventType(), 3);
    // Without a task the rate is slow: 0.6 x 1.25.
    EXPECT_EQ(step.GetExertionFactor().GetRaw(), 3072);
}
} // namespace
