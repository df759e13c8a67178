// Whether a unit can fire or bombard now and why not, the fire step it
// posts, and whom it fires at among the enemies it sees.

#include "combat/FireTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenVisibleThreats.h"
#include "tasks/ScenFireStatus.h"
#include "tasks/TaskDoctrine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Drives TaskDoctrine's firing decisions on one firer and one target taken from a shared world. A
// test arms the firer and gives it rounds, then either asks CanFireAt or CanBombard directly and
// reads the status code, or lists enemy pictures as threats and lets EngageThreats pick one. What
// was picked is read back from the fire event on the firer's task. Because a picture is kept apart
// from its real unit, tests can move the two away from each other. Where chance plays a part, the
// random generator is seeded, or its draws counted, so that results repeat.
class TaskDoctrineFireTest : public ::testing::Test
{
protected:
    // Gives the unit an establishment holding the weapons, so that it has the
    // firepower to fire, and the weapons themselves.
    void Arm(ScenRealForce& unit, std::initializer_list<std::pair<EstabWeapon*, std::int32_t>> weapons,
             bool artillery = false)
    {
        EstabForce* estab = w.world.AddEstab(artillery ? kEstabRoleSupport : kEstabRoleLine);
        estab->SetFullStrength(100);
        estab->GetCapability(TaskType::kBombard).SetEnabled(artillery);
        CPodVector<ScenUnitEquipment> equipment;
        for (const auto& [weapon, count] : weapons) {
            estab->SetEquipmentCount(weapon, count);
            equipment.emplace_back(weapon, count);
        }
        // Comes after the loop so that all the weapon counts are entered before the firepower is
        // worked out from them.
        estab->ComputeFirepower();
        unit.SetEstab(estab);
        unit.SetEquipment(equipment);
        unit.RecomputeEquipment();
    }

    // The firer's side's picture of the enemy unit, where it is believed to
    // stand, seen now and listed as a threat.
    ScenIntelEnemyForce* Picture(ScenRealForce& enemy, Point at)
    {
        auto* picture = new ScenIntelEnemyForce();
        w.world.fixture.database->AddObject(picture);
        picture->SetRealForce(&enemy);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        // With no frontage or depth the picture is a single point, so its location alone decides
        // whether it touches the firer.
        picture->SetFrontage(0);
        picture->SetDepth(0);
        picture->SetLastSeenTime(w.world.Now());
        picture->SetQuality(CPodFloat(1));
        // Threats are added in call order, and the test of touching enemies relies on that order.
        w.firer->GetVisibleThreats().AddThreat(ScenUnitThreat(w.firer, picture));
        return picture;
    }

    // A fire step posted by the doctrine (not the world's own unposted one).
    ScenFireEvent* PostedFire() const
    {
        // The cast gives null when the task has no event or one of another kind, so callers get
        // null both for no fire step and for the world's own.
        auto* fire = dynamic_cast<ScenFireEvent*>(w.firer->GetTask()->GetTaskEvent());
        return fire != w.event ? fire : nullptr;
    }

    FireTestWorld w;
};

TEST_F(TaskDoctrineFireTest, EveryStatusHasItsText)
{
    // Indexed by status code, so the order here must follow the codes, with at least kCount
    // entries for the loop to read. EXPECT_STREQ compares letter for letter.
    const std::vector<const char*> names = {
        "Can Fire",     "No Targets",  "Friendlies In Way", "Not Deployed", "Reloading",
        "Not Registered", "Out Of Ammo", "Out Of Range",    "Not Capabable", "No LOS",
        "Suppressed",   "Too Close",   "Out of Ammo - single shot"};
    for (std::int32_t code = 0; code < ScenFireStatus::kCount; ++code)
        EXPECT_STREQ(ScenFireStatus::GetName(code), names[static_cast<std::size_t>(code)]);
    // Codes just below and just past the range give an empty string, not a null pointer, which
    // EXPECT_STREQ would tell apart.
    EXPECT_STREQ(ScenFireStatus::GetName(-1), "");
    EXPECT_STREQ(ScenFireStatus::GetName(ScenFireStatus::kCount), "");
}

TEST_F(TaskDoctrineFireTest, AUnitReloadsUntilTheMinuteAfterItFired)
{
    EstabWeapon* rifle = w.Weapon(kEstabWeaponSmallArm, 0.5, 1);
    Arm(*w.firer, {{rifle, 10}});
    w.GiveRounds(*w.firer, 100);
    ScenTask& task = *w.firer->GetTask();
    std::int32_t status = ScenFireStatus::kCanFire;

    w.firer->SetLastFireTime(w.world.Now());
    EXPECT_FALSE(TaskDoctrine::CanFireAt(task, status, w.target, w.target->GetLocation()));
    EXPECT_EQ(status, ScenFireStatus::kReloading);

    // One minute back is already enough. The status is reset first because a successful CanFireAt
    // leaves it alone, and kReloading would otherwise linger from the call above.
    w.firer->SetLastFireTime(w.world.Now() - FPDuration(1));
    status = ScenFireStatus::kCanFire;
    EXPECT_TRUE(TaskDoctrine::CanFireAt(task, status, w.target, w.target->GetLocation()));
    EXPECT_EQ(status, ScenFireStatus::kCanFire) << "written only on a failure";
}

TEST_F(TaskDoctrineFireTest, SpentWeaponsSayWhetherOnlySingleShotsAreLeftEmpty)
{
    EstabWeapon* rocket = w.Weapon(kEstabWeaponRPG, 0.5, 100);
    EstabWeapon* rifle = w.Weapon(kEstabWeaponSmallArm, 0.5, 1);
    // An armoured target: every weapon tries its anti-armour table.
    EstabForce* tanks = w.world.AddEstab(kEstabRoleLine);
    // Set on the target's establishment, because the class of the target decides which fire table
    // the weapons use.
    tanks->SetTargetClass(kEstabTargetHard);
    w.target->SetEstab(tanks);
    struct Case
    {
        const char* name;
        bool withRifle;
        std::int32_t status;
    } const cases[] = {
        {"only rockets", false, ScenFireStatus::kOutOfAmmoSingleShot},
        {"rockets and a rifle", true, ScenFireStatus::kOutOfAmmo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withRifle)
            Arm(*w.firer, {{rocket, 2}, {rifle, 10}});
        else
            Arm(*w.firer, {{rocket, 2}});
        // Follows Arm, so that the weapons just issued are the ones left without rounds. One
        // weapon that is not single shot is enough to turn the answer into plain kOutOfAmmo.
        w.GiveRounds(*w.firer, 0);
        std::int32_t status = ScenFireStatus::kCanFire;
        EXPECT_FALSE(TaskDoctrine::CanFireAt(*w.firer->GetTask(), status, w.target, w.target->GetLocation()));
        EXPECT_EQ(status, c.status);
    }
    // With rounds but the target beyond every weapon's reach.
    w.GiveRounds(*w.firer, 100);
    // The firer still holds the rockets and the rifle from the last case, so with rounds restored
    // only the distance can stop it.
    w.target->SetLocation(Point(3000, 6000));
    std::int32_t status = ScenFireStatus::kCanFire;
    EXPECT_FALSE(TaskDoctrine::CanFireAt(*w.firer->GetTask(), status, w.target, w.target->GetLocation()));
    EXPECT_EQ(status, ScenFireStatus::kOutOfRange);
}

TEST_F(TaskDoctrineFireTest, DeployedArtilleryStillToRegisterCannotBombard)
{
    EstabWeapon* gun = w.builder.AddWeapon("Test howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, 800, true);
    EstabSampleBuilder::SetFireTable(*gun, kEstabTableBombard, w.ammo, 10, CPodFloat(1), 500, 50,
                                     {{0, 0.5, 1}, {8000, 0.5, 1}});
    Arm(*w.firer, {{gun, 4}}, true);
    w.GiveRounds(*w.firer, 100);
    w.firer->SetDeployment(kScenDeploymentDeployed);
    ScenTask& task = *w.firer->GetTask();
    task.SetType(TaskType::kBombard);
    task.SetLocation(Point(3000, 6000));
    // A support duration above zero is what makes a deployed gun answer kNotRegistered; setting it
    // to zero below lifts that bar with nothing else changed.
    task.SetSupportDuration(FPDuration(5));
    std::int32_t status = ScenFireStatus::kCanFire;
    EXPECT_FALSE(TaskDoctrine::CanBombard(task, status));
    EXPECT_EQ(status, ScenFireStatus::kNotRegistered);

    task.SetSupportDuration(FPDuration());
    // The status still holds kNotRegistered here, so the next check shows that CanBombard writes
    // kCanFire on success, whereas CanFireAt leaves the status alone.
    EXPECT_TRUE(TaskDoctrine::CanBombard(task, status));
    EXPECT_EQ(status, ScenFireStatus::kCanFire);

    // Undeployed it says so; inside the minimum range it is too close.
    w.firer->SetDeployment(kScenDeploymentUndeployed);
    EXPECT_FALSE(TaskDoctrine::CanBombard(task, status));
    EXPECT_EQ(status, ScenFireStatus::kNotDeployed);
    // The unit is still undeployed, yet the answer changes to kTooClose: the minimum range takes
    // precedence over deployment.
    task.SetLocation(Point(3000, 3300));
    EXPECT_FALSE(TaskDoctrine::CanBombard(task, status));
    EXPECT_EQ(status, ScenFireStatus::kTooClose);
}

TEST_F(TaskDoctrineFireTest, TouchingEnemiesAreFiredAtWithoutADrawInListOrder)
{
    EstabWeapon* rifle = w.Weapon(kEstabWeaponSmallArm, 0.5, 1);
    Arm(*w.firer, {{rifle, 10}});
    w.GiveRounds(*w.firer, 100);
    // Two pictures whose footprints touch the firer's (a far one listed
    // between them), each near where its unit stands.
    ScenRealForce* second = w.Unit(TaskType::kDefend, Point(3000, 3100));
    ScenRealForce* far = w.Unit(TaskType::kDefend, Point(3000, 5000));
    w.target->SetLocation(Point(3050, 3000));
    // The far picture goes in first, so taking simply the head of the list would fail. Both later
    // ones touch the firer, and w.target must win by being listed before second.
    Picture(*far, far->GetLocation());
    Picture(*w.target, Point(3050, 3000));
    Picture(*second, second->GetLocation());
    std::vector<ScenIntelEnemyForce*> threats;
    w.firer->GetVisibleThreats().GetThreatEnemies(threats);
    ASSERT_EQ(threats.size(), 3U);
    // Counted just before the call and compared at the end, so a single random draw inside
    // EngageThreats would fail the test.
    const std::uint64_t draws = GetRandomDrawCount();
    ASSERT_TRUE(TaskDoctrine::EngageThreats(*w.firer->GetTask(), threats));
    ScenFireEvent* fire = PostedFire();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetTarget(), w.target) << "the first touching picture, fired at its unit";
    EXPECT_EQ(fire->GetTargetPoint(), Point(3050, 3000));
    EXPECT_EQ(fire->GetWeight(), CPodFloat(1));
    EXPECT_EQ(fire->GetTime(), w.world.Now() + FPDuration(1));
    EXPECT_EQ(GetRandomDrawCount(), draws);
}

TEST_F(TaskDoctrineFireTest, APictureFarFromItsUnitIsShelledAsGround)
{
    EstabWeapon* rifle = w.Weapon(kEstabWeaponSmallArm, 0.5, 1);
    Arm(*w.firer, {{rifle, 10}});
    w.GiveRounds(*w.firer, 100);
    // Touching the firer, but 250 m from where the unit really stands.
    w.target->SetLocation(Point(3250, 3000));
    // The picture decides whether the firer engages and where the fire lands; the 250 m gap to the
    // real unit only removes the unit as target.
    Picture(*w.target, Point(3000, 3000));
    std::vector<ScenIntelEnemyForce*> threats;
    w.firer->GetVisibleThreats().GetThreatEnemies(threats);
    SeedRandom(3);
    ASSERT_TRUE(TaskDoctrine::EngageThreats(*w.firer->GetTask(), threats));
    ScenFireEvent* fire = PostedFire();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetTarget(), nullptr) << "no unit is aimed at";
    EXPECT_EQ(fire->GetTargetPoint(), Point(3000, 3000));
}

TEST_F(TaskDoctrineFireTest, AStalePictureIsNeverAChanceCandidate)
{
    EstabWeapon* rifle = w.Weapon(kEstabWeaponSmallArm, 0.5, 1);
    Arm(*w.firer, {{rifle, 10}});
    w.GiveRounds(*w.firer, 100);
    ScenIntelEnemyForce* picture = Picture(*w.target, w.target->GetLocation());
    picture->SetLastSeenTime(w.world.Now() - FPDuration(6));
    // The list is built by hand, so the age limit has to be applied by EngageThreats itself.
    std::vector<ScenIntelEnemyForce*> threats{picture};
    // One seed without fire could be mere bad luck, so thirty are tried. A step posted under any
    // of them would fail the check.
    for (int seed = 1; seed <= 30; ++seed) {
        SeedRandom(seed);
        TaskDoctrine::EngageThreats(*w.firer->GetTask(), threats);
        EXPECT_EQ(PostedFire(), nullptr) << "seed " << seed;
    }
    // Five minutes old, it is fired at on some draw.
    picture->SetLastSeenTime(w.world.Now() - FPDuration(5));
    bool fired = false;
    // Stops at the first seed that fires. Five minutes is therefore still within the age limit,
    // while six is beyond it.
    for (int seed = 1; seed <= 30 && !fired; ++seed) {
        SeedRandom(seed);
        TaskDoctrine::EngageThreats(*w.firer->GetTask(), threats);
        fired = PostedFire() != nullptr;
    }
    EXPECT_TRUE(fired);
}

TEST_F(TaskDoctrineFireTest, CandidatesAreChosenInProportionToTheirChances)
{
    SeedRandom(29);
    // The chances add up to 0.8, not 1, so only their ratio counts: 0.6 / 0.2 = 3. Of 4000 choices
    // about 1000 should fall on index 0 and 3000 on index 1.
    const std::vector<CPodFloat> chances = {CPodFloat(0.2), CPodFloat(0.6)};
    int first = 0;
    int second = 0;
    for (int i = 0; i < 4000; ++i)
        (TaskDoctrine::ChooseWeighted(chances) == 0 ? first : second) += 1;
    EXPECT_NEAR(static_cast<double>(second) / first, 3.0, 0.3);
    // One candidate needs no draw.
    const std::uint64_t draws = GetRandomDrawCount();
    // A lone candidate is taken even at a chance of 0.2, since the weights only rank candidates
    // against each other.
    EXPECT_EQ(TaskDoctrine::ChooseWeighted({CPodFloat(0.2)}), 0);
    EXPECT_EQ(GetRandomDrawCount(), draws);
}
} // namespace
