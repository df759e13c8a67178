/*
 * Checks the fire step as a stored event and as a step that runs: its registration and defaults,
 * its exertion, height and suppression rules, its record in a file, and what it does without a
 * target or weapons. The storage tests turn an event into bytes, write and reopen the file, and
 * compare the bytes again, using values chosen so that a lost member shows. Reopening yields
 * objects that are looked up by ID, so IDs and plain values are noted beforehand. The firing tests
 * run the step on a small world and read the result from ammunition, personnel and the last
 * firing.
 */
#include "FireTestWorld.h"

#include "../forces/ForceTestWorld.h"
#include "../map/MapTestSupport.h"

#include "combat/ScenFireResolutionEvent.h"
#include "events/ScenEventRunner.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using ResolutionPoint = FPPoint<std::int32_t>;
// The ticks that make up one minute here: the runner is given the tick, from 1 to 42, together
// with this total, and the tests move the clock on only after the last one.
constexpr std::int32_t kResolutionTicks = 42;

// The stored form of an event as the current version writes it.
std::vector<std::uint8_t> ResolutionRecord(ScenFireResolutionEvent& event)
{
    // Serialize works in both directions, and an archive made without bytes collects what is
    // written. That is why the event is not const: the same method fills it when reading.
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    event.Serialize(out);
    return out.Bytes();
}

// Every member the record holds and no step reads, none at its default.
ScenFireResolutionEvent::Unread ResolutionUnread()
{
    ScenFireResolutionEvent::Unread unread;
    unread.pictureClassID = ScenClassId::kScenIntelEnemyForce;
    unread.pictureObjectID = 4321;
    unread.secondPoint = ResolutionPoint(1234, -56);
    unread.firstCount = 3;
    unread.secondCount = -4;
    unread.value = CPodFloat::FromRaw(777);
    // The flag test finds this byte in the record by its place and asserts that it is 1, so
    // changing the value here breaks that test.
    unread.firstFlag = 1;
    unread.secondFlag = 0;
    unread.thirdCount = 9;
    return unread;
}

// The fire world's riflemen at the fire world's target, through a fire step
// that a file brought along: due the next minute and posted.
struct ResolutionStep
{
    // Thirty one-man rifles and 500 rounds let the step fire without running short of either. The
    // pointers are borrowed from the world and are not deleted here.
    ResolutionStep()
    {
        rifle = w.Weapon(kEstabWeaponSmallArm, 0.5, 0, 1000, 1, 2.0);
        FireTestWorld::Equip(*w.firer, {{rifle, 30}});
        w.GiveRounds(*w.firer, 500);
        event = w.world.MakeStep<ScenFireResolutionEvent>(*w.firer);
        event->SetTarget(w.target);
        event->SetTargetPoint(w.target->GetLocation());
    }
    FireTestWorld w;
    EstabWeapon* rifle = nullptr;
    ScenFireResolutionEvent* event = nullptr;
};

void ResolutionSetHeight(ScenRealForce& unit, std::int32_t height)
{
    // The height belongs to the map cell under the unit, so two units in one cell would share it.
    // ASSERT_NE needs a void function and leaves just this helper when it fails; the calling test
    // goes on.
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ASSERT_NE(terrain, nullptr);
    terrain->SetCellHeight(terrain->GetCellIndexAt(unit.GetLocation()), height);
}
} // namespace

TEST(ScenFireResolutionEventTest, IsRegisteredAsAFireStepOfItsOwn)
{
    // The registry makes the object from its class ID alone and hands it back as the base type.
    // Nothing else holds it, so the test deletes it at the end.
    CPodPersistent* made = CPodClassRegistry::Get()->Create(ScenClassId::kScenFireResolutionEvent);
    auto* event = dynamic_cast<ScenFireResolutionEvent*>(made);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetClass().GetName(), std::string("ScenFireResolutionEvent"));
    EXPECT_EQ(event->GetClass().GetParentClassID(), ScenClassId::kScenTaskEvent);
    EXPECT_EQ(event->GetEventType(), 7);
    EXPECT_EQ(event->GetWeight(), CPodFloat(1));
    EXPECT_EQ(event->GetTargetPoint(), FPNullPoint);
    EXPECT_EQ(event->GetUnread(), ScenFireResolutionEvent::Unread());
    // Comparing with a fresh Unread would pass whatever its defaults are, so the null point is
    // checked by itself.
    EXPECT_EQ(event->GetUnread().secondPoint, FPNullPoint);
    delete made;
}

TEST(ScenFireResolutionEventTest, ExertionByRateOfFireAsTheDirectFireStep)
{
    ResolutionStep step;
    const struct
    {
        std::int32_t rof;
        // In 4096ths these are 0.45, 0.6 and 0.75 for rates of 0, 1 and 2. A rate of 5 gets the
        // 0.6 of rate 1 and not the highest value.
        std::int32_t raw;
    } cases[] = {{0, 1843}, {1, 2458}, {2, 3072}, {5, 2458}};
    for (const auto& c : cases) {
        step.w.firer->GetTask()->SetROF(c.rof);
        EXPECT_EQ(step.event->GetExertionFactor().GetRaw(), c.raw) << c.rof;
    }
}

TEST(ScenFireResolutionEventTest, HeightFactorByTheGroundAndTheTargetsRout)
{
    FireTestWorld w;
    const ResolutionPoint from = w.firer->GetLocation();
    const ResolutionPoint to = w.target->GetLocation();
    ResolutionSetHeight(*w.target, 100);
    const struct
    {
        std::int32_t firerHeight;
        // The target's ground stays at 100. A firer above it gets 1.2 (4915), one level with it 1
        // and one a single metre lower already 0.8 (3277).
        std::int32_t raw;
    } grounds[] = {{150, 4915}, {100, 4096}, {99, 3277}};
    for (const auto& g : grounds) {
        ResolutionSetHeight(*w.firer, g.firerHeight);
        EXPECT_EQ(ScenFireResolutionEvent::GetHeightFactor(from, to).GetRaw(), g.raw) << g.firerHeight;
    }
    const CPodFloat above = CPodFloat::FromRaw(4915);
    const struct
    {
        std::int32_t rout;
        // The rout multiplies the height factor and the product is cut to a whole raw value.
        // Retreating is 1.1: 4915 x 4506 / 4096 gives 5406. Routing is 1.3 and gives 6389, rout
        // recovery 1.2 and 5897. The other three states leave 4915 as it was.
        std::int32_t raw;
    } routs[] = {{kScenRoutNormal, 4915},
                 {kScenRoutHalted, 4915},
                 {kScenRoutRetreating, (4915 * 4506) >> 12},
                 {kScenRoutRouting, 6389},
                 {kScenRoutRetreatRecovery, 4915},
                 {kScenRoutRoutRecovery, (4915 * 4915) >> 12}};
    for (const auto& r : routs)
        EXPECT_EQ(ScenFireResolutionEvent::ApplyRoutToHeight(above, r.rout).GetRaw(), r.raw) << r.rout;
}

TEST(ScenFireResolutionEventTest, SuppressionWeighsTheMenByHowTheyStandAndNeedsSomeone)
{
    FireTestWorld w;
    ScenFireTally tally;
    tally.effectScore = 400;
    // Nobody to weigh the effect by: the suppression stays as it was.
    w.target->SetSuppression(CPodFloat(0.25));
    ScenFireResolutionEvent::Suppress(*w.target, tally);
    EXPECT_EQ(w.target->GetSuppression(), CPodFloat(0.25));

    // 400 / (10 x 40) on foot and 400 / (10 x 4 x 10) in open vehicles are the
    // same share; closed crews weigh six times.
    const auto suppressed = [&w](std::int32_t onFoot, std::int32_t open, std::int32_t closed) {
        // Suppression left by an earlier call would mix into the next reading, so every case
        // starts from none.
        w.target->SetSuppression(CPodFloat());
        ScenFireTally t;
        t.effectScore = 400;
        t.exposedMen = onFoot;
        t.openTopOccupants = open;
        t.closedCrews = closed;
        ScenFireResolutionEvent::Suppress(*w.target, t);
        return w.target->GetSuppression();
    };
    const CPodFloat onFoot = suppressed(40, 0, 0);
    EXPECT_GT(onFoot, CPodFloat());
    EXPECT_EQ(suppressed(0, 10, 0), onFoot);
    EXPECT_LT(suppressed(0, 0, 10), onFoot);
    // Never beyond 0.9 in the open.
    tally.effectScore = 1000000;
    // One man on foot against a score of a million is a share far beyond full, which drives the
    // result to its limit. The test asks for a range, 0.75 to 0.9, and not an exact figure.
    tally.exposedMen = 1;
    ScenFireResolutionEvent::Suppress(*w.target, tally);
    EXPECT_LE(w.target->GetSuppression(), CPodFloat(0.9));
    EXPECT_GE(w.target->GetSuppression(), CPodFloat(0.75));
}

// The fixture: a file holding the event, read, written and read again.
TEST(ScenFireResolutionEventTest, AFileKeepsEveryStoredMemberByteForByteAndTheStepRunsOnceAtItsTime)
{
    ResolutionStep step;
    FireTestWorld& w = step.w;
    step.event->SetWeight(CPodFloat(0.75));
    step.event->SetTargetPoint(ResolutionPoint(3650, 2990));
    step.event->SetUnread(ResolutionUnread());
    w.world.fixture.scenario->PostEvent(step.event);
    const std::vector<std::uint8_t> written = ResolutionRecord(*step.event);
    // The pointers of the world belong to the state before the file is reopened. After that the
    // event and the firer are found again through these IDs.
    const std::int32_t eventID = step.event->GetObjectID();
    const std::int32_t firerID = w.firer->GetObjectID();
    const std::int32_t targetID = w.target->GetObjectID();
    const FPDateTime due = step.event->GetTime();
    ASSERT_EQ(due, w.world.Now() + FPDuration(1));

    ScenFireResolutionEvent* loaded = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The map is taken off before the file is written and put back before the step runs. The
        // second round writes what the first one read, so a member that survives a single reading
        // but is not written again shows up too.
        w.world.fixture.scenario->SetMap(nullptr);
        ScenTestFile file;
        ASSERT_TRUE(w.world.fixture.WriteAndReopen(file.GetPath()));
        loaded = dynamic_cast<ScenFireResolutionEvent*>(
            w.world.fixture.database->GetObject(ScenFireResolutionEvent::GetStaticClassID(), eventID));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(ResolutionRecord(*loaded), written);
        EXPECT_EQ(loaded->GetUnread(), ResolutionUnread());
        ASSERT_NE(loaded->GetTarget(), nullptr);
        EXPECT_EQ(loaded->GetTarget()->GetObjectID(), targetID);
        EXPECT_EQ(loaded->GetTargetPoint(), ResolutionPoint(3650, 2990));
        EXPECT_EQ(loaded->GetWeight(), CPodFloat(0.75));
        EXPECT_EQ(loaded->GetTime(), due);
        EXPECT_TRUE(w.world.fixture.scenario->GetEvents().Contains(loaded));
    }

    // Not before its minute, then once.
    ScenScenario& scenario = *w.world.fixture.scenario;
    scenario.SetMap(w.world.map.map);
    auto* firer = dynamic_cast<ScenRealForce*>(
        w.world.fixture.database->GetObject(ScenRealForce::GetStaticClassID(), firerID));
    ASSERT_NE(firer, nullptr);
    const std::int32_t rounds = firer->GetAmmoQuantity(w.ammo);
    ScenEventRunner runner;
    // The clock still stands a minute before the due time. All 42 ticks pass and the event must
    // stay queued, with nothing executed.
    for (std::int32_t tick = 1; tick <= kResolutionTicks; ++tick)
        runner.RunTick(scenario, tick, kResolutionTicks);
    EXPECT_TRUE(scenario.GetEvents().Contains(loaded));
    EXPECT_EQ(runner.GetExecutedCount(), 0);
    scenario.SetCurrentTime(due);
    std::int64_t fired = 0;
    for (int minute = 0; minute < 2; ++minute) {
        for (std::int32_t tick = 1; tick <= kResolutionTicks; ++tick) {
            // The watch matches by ID and counts finished runs only, so other events in these two
            // minutes do not add to the count.
            runner.SetEventWatch([&fired, eventID](ScenEvent& event, bool done) {
                if (done && event.GetObjectID() == eventID)
                    ++fired;
            });
            runner.RunTick(scenario, tick, kResolutionTicks);
        }
        // The first pass runs at the due time and the second a minute later, where a step left in
        // the queue would run again and make the count 2.
        scenario.SetCurrentTime(due + FPDuration(minute + 1));
    }
    EXPECT_EQ(fired, 1);
    // The step is gone from the database once it has run, so the loaded pointer must not be used
    // from here on.
    EXPECT_EQ(w.world.fixture.database->GetObject(ScenFireResolutionEvent::GetStaticClassID(), eventID), nullptr);
    EXPECT_EQ(firer->GetLastFireTime(), due);
    EXPECT_LT(firer->GetAmmoQuantity(w.ammo), rounds) << "the riflemen fired";
}

TEST(ScenFireResolutionEventTest, FlagBytesAndAPictureThatNamesNothingAreKeptAsTheFileGaveThem)
{
    ForceTestWorld world;
    auto* event = world.Add<ScenFireResolutionEvent>();
    ScenFireResolutionEvent::Unread unread = ResolutionUnread();
    // No such picture in the file: its reference is kept, never looked up.
    unread.pictureObjectID = 999999;
    event->SetUnread(unread);
    const std::int32_t id = event->GetObjectID();
    const std::vector<std::uint8_t> written = ResolutionRecord(*event);
    // The record starts the object's stored data; its first flag's byte
    // comes before the second flag and the int32 third count.
    const std::size_t flagAt = written.size() - 6;
    // Six bytes from the end: one for each of the two flags and four for the third count. Finding
    // the 1 set in ResolutionUnread confirms the place; a member added behind it would move it.
    ASSERT_EQ(written[flagAt], 1);
    world.WriteAndReopen(ScenVersions::kScenVersionCurrent,
                         [id, flagAt](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
        if (classID == ScenFireResolutionEvent::GetStaticClassID() && objectID == id) {
            ASSERT_GT(bytes.size(), flagAt);
            // With 7, neither 0 nor 1, a flag read into a bool and written back would come out as
            // 1. The byte has to survive as it is.
            bytes[flagAt] = 7;
        }
    });
    auto* loaded = world.Get<ScenFireResolutionEvent>(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetUnread().firstFlag, 7);
    EXPECT_EQ(loaded->GetUnread().pictureObjectID, 999999);
    std::vector<std::uint8_t> expected = written;
    expected[flagAt] = 7;
    EXPECT_EQ(ResolutionRecord(*loaded), expected);
}

TEST(ScenFireResolutionEventTest, ATruncatedRecordIsRefusedAndTheRestOfTheFileLoads)
{
    {
        ScenFireResolutionEvent event;
        event.SetUnread(ResolutionUnread());
        const std::vector<std::uint8_t> whole = ResolutionRecord(event);
        // Cuts before the first byte, early on, in the middle and one byte short of the end, so a
        // record missing just its last byte must fail like an empty one.
        for (std::size_t keep : {std::size_t{0}, std::size_t{9}, whole.size() / 2, whole.size() - 1}) {
            SCOPED_TRACE(keep);
            MapTestArchive in(ScenVersions::kScenVersionCurrent,
                              std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep)));
            ScenFireResolutionEvent read;
            read.Serialize(in);
            EXPECT_TRUE(in.HasFailed());
        }
    }
    ForceTestWorld world;
    auto* event = world.Add<ScenFireResolutionEvent>();
    event->SetUnread(ResolutionUnread());
    ScenRealForce* unit = world.AddUnit(nullptr, 40);
    const std::int32_t id = event->GetObjectID();
    const std::int32_t unitID = unit->GetObjectID();
    // The stored data holds the record from its start: cut into its last count.
    const std::size_t cut = ResolutionRecord(*event).size() - 3;
    // Three bytes off the end leave one of the third count's four. The record then ends inside a
    // number and not neatly between two members.
    world.WriteAndReopen(ScenVersions::kScenVersionCurrent,
                         [id, cut](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
        if (classID == ScenFireResolutionEvent::GetStaticClassID() && objectID == id)
            bytes.resize(cut);
    });
    // The damaged event is left out altogether instead of being loaded half filled, while the unit
    // stored beside it keeps its 40 men.
    EXPECT_EQ(world.Get<ScenFireResolutionEvent>(id), nullptr);
    ASSERT_NE(world.GetUnit(unitID), nullptr);
    EXPECT_EQ(world.GetUnit(unitID)->GetPersonnel(), 40);
}

TEST(ScenFireResolutionEventTest, ATargetOffTheMapIsForgottenAndTheFireGoesToThePoint)
{
    ResolutionStep step;
    // A reinforcement is not on the map yet. The step finds this out when it runs, drops the
    // target and keeps the aim point, which is still the place where the unit stood.
    step.w.target->SetStatus(kScenForceReinforcement);
    const std::int32_t rounds = step.w.firer->GetAmmoQuantity(step.w.ammo);
    TaskEventTestWorld::Run(*step.event);
    EXPECT_EQ(step.event->GetTarget(), nullptr);
    EXPECT_TRUE(step.event->IsTargetEmpty());
    // Aimed at the point only, the riflemen fire into the area.
    EXPECT_LT(step.w.firer->GetAmmoQuantity(step.w.ammo), rounds);
    // The point lies on the unit's own location, so its full strength shows that fire into the
    // area does not reach a unit that is off the map.
    EXPECT_EQ(step.w.target->GetPersonnel(), 100);
}

TEST(ScenFireResolutionEventTest, WithoutATargetUnitOnlyTheFireAtMenRuns)
{
    ResolutionStep step;
    EstabWeapon* gun = step.w.Weapon(kEstabWeaponGun, 0.5, 200, 1000, 1, 1.0);
    FireTestWorld::Equip(*step.w.firer, {{step.rifle, 30}, {gun, 2}});
    step.event->SetTarget(nullptr);
    // With no unit named, this point is all the step has to aim at. The world's target is still on
    // the map and must keep its 100 men.
    step.event->SetTargetPoint(ResolutionPoint(3400, 3000));
    const std::int32_t rounds = step.w.firer->GetAmmoQuantity(step.w.ammo);
    TaskEventTestWorld::Run(*step.event);
    EXPECT_LT(step.w.firer->GetAmmoQuantity(step.w.ammo), rounds);
    const ScenFireEvent::Firing& shown = step.event->GetLastFiring();
    ASSERT_TRUE(shown.shown);
    // The gun fired at the area, not at vehicles: the personnel firing kind
    // of a gun of its calibre, not the vehicle fire's.
    EXPECT_NE(shown.kind, 2);
    EXPECT_EQ(step.w.target->GetPersonnel(), 100);
}

TEST(ScenFireResolutionEventTest, AFirerWithoutWeaponsIsShownNotFiringAndNothingElseHappens)
{
    FireTestWorld w;
    auto* event = w.world.MakeStep<ScenFireResolutionEvent>(*w.firer);
    event->SetTarget(w.target);
    event->SetTargetPoint(w.target->GetLocation());
    TaskEventTestWorld::Run(*event);
    // The fire time is set although no round was fired, so it tells that the step ran and not that
    // it shot. Whether there was a shot is read from the last firing's shown flag.
    EXPECT_EQ(w.firer->GetLastFireTime(), w.world.Now());
    EXPECT_FALSE(event->GetLastFiring().shown);
    EXPECT_EQ(w.target->GetPersonnel(), 100);
    EXPECT_EQ(w.target->GetSuppression(), CPodFloat());
}
