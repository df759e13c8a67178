// What each stored value of a unit, a base's depot, a task and its route adds
// to the game-state checksum, changed through the model's own setters; that
// computing it changes nothing; and the dump of its terms.

#include "app/GameTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ForceTestWorld.h"
#include "forces/ScenForceTestAccess.h"
#include "intel/ScenRoute.h"
#include "map/MapTestSupport.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenTestSupport.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenSupplyTransportEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace
{
// What the checksum adds for a reference that is not set. A case that sets such a reference
// expects the new object's term minus this number, because the placeholder drops out as the object
// comes in. The operation plan and the current task do not use it: their cases expect no such
// subtraction.
constexpr std::int64_t kNoObject = 867543854;

// With no objects to add terms, the sum is just the random state it includes, so the result can be
// compared with the seed directly.
TEST(GameStateChecksumTest, AnEmptyScenarioChecksumsToTheRandomState)
{
    GameTestWorld world(0);
    EXPECT_EQ(ComputeGameStateChecksum(*world.fixture.database), GetRandomSeed());
}

TEST(GameStateChecksumTest, ARandomDrawChangesIt)
{
    GameTestWorld world(1);
    const std::int32_t before = ComputeGameStateChecksum(*world.fixture.database);
    // The number drawn is thrown away. What matters is that drawing moves the generator on, and
    // the generator's state is part of the sum.
    RandomInt(10);
    EXPECT_NE(ComputeGameStateChecksum(*world.fixture.database), before);
}

// A route of three points whose 21 statistics words are 1000, 2000, 300, 600,
// 7, 1, 9, 2, 11, 0, 2, 100, 0, 1, 1, 1, 90, 13, 1, 15, 2 in their stored
// order, read from its stored form.
FPRouteOutput ChecksumTestRoute()
{
    // The route is built by writing its stored form and reading it back, so the order and width of
    // each write here must match what FPRouteOutput::Serialize reads. A change to the stored form
    // has to be made here too.
    MapTestArchive writer(ScenVersions::kScenVersionCurrent);
    std::int32_t count = 3;
    writer.SerializeInt32(count);
    // The coordinates are x, y pairs: (100, 200), (200, 200) and (300, 100). Their number has to
    // agree with the count of 3 written just before.
    for (std::int32_t coordinate : {100, 200, 200, 200, 300, 100})
        writer.SerializeInt32(coordinate);
    std::int32_t words[21] = {1000, 2000, 300, 600, 7, 1, 9, 2, 11, 0, 2, 100, 0, 1, 1, 1, 90, 13, 1, 15, 2};
    for (int i = 0; i < 12; ++i)
        writer.SerializeInt32(words[i]);
    // The 13th to 16th words (0, 1, 1, 1) are stored in one byte each, while the words on both
    // sides take a full integer. Writing them at the wrong width would shift the rest of the
    // route.
    for (int i = 12; i < 16; ++i)
        writer.SerializeIntAsByte(words[i]);
    for (int i = 16; i < 21; ++i)
        writer.SerializeInt32(words[i]);
    // No crossing approaches, the leg indices, the stage indices, no code points.
    for (std::int32_t value : {0, 0, 2, FPRouteOutput::kNoIndex, FPRouteOutput::kNoIndex, 0})
        writer.SerializeInt32(value);
    MapTestArchive reader(ScenVersions::kScenVersionCurrent, writer.Bytes());
    FPRouteOutput route;
    route.Serialize(reader);
    // A failed read would leave a route that does not hold the words above, and the tests using it
    // would then compare against the wrong numbers.
    EXPECT_FALSE(reader.HasFailed());
    // The value 9 stands in the words just once, in seventh place, so finding it as the greatest
    // threat shows that the words before it were read in step.
    EXPECT_EQ(route.GetMaxThreat(), 9);
    EXPECT_EQ(route.GetFirstSignificantSecondThreatIndex(), 2);
    return route;
}

// The averages of words 17, 4, 3 over 3 points: 30 + 200 + 100; words 9, 10,
// 20, 21, 11, 18, 19, 7, 6, 5, 6, 2, 17, 3, 4, 1: 4052; the points
// 23x - 41y: -5900 - 3600 + 2800.
constexpr std::int64_t kChecksumTestRouteTerm = 330 + 4052 - 6700;

// The sum is taken modulo 2 to the 32nd, so a negative term is compared in its wrapped form: 330 +
// 4052 - 6700 is -2318, which becomes 4294964978. The route without points also covers the
// averages, where the number of points is the divisor and is 0.
TEST(GameStateChecksumTest, TheRouteTermTakesItsWordsAveragesAndPoints)
{
    EXPECT_EQ(ComputeChecksumRouteTerm(ChecksumTestRoute()), static_cast<std::uint32_t>(kChecksumTestRouteTerm));
    // Without points the averages are 0 and the six unset indices remain.
    EXPECT_EQ(ComputeChecksumRouteTerm(FPRouteOutput()), static_cast<std::uint32_t>(-6 * 9999));
}

// The request rows by state and priority (the total is the depot's own row).
TEST(GameStateChecksumTest, DepotRequestsCountInTheRowsOfTheirStateAndPriority)
{
    // One request and the number of rows it is counted in. Each row a request falls in adds 1, so
    // for a single request the returned sum is that number of rows.
    struct Case
    {
        const char* name;
        // Given as state, then priority: {1, 1} is the despatched state with emergency priority.
        ChecksumSupplyRequest request;
        std::int64_t rows;
    };
    // The first two labels list the priority row along with the state rows. The aborted, arrived
    // and returned labels name state rows alone, and their counts are one higher than the rows
    // named: an arrived request has one named row and expects 2.
    const Case cases[] = {
        {"unprocessed, routine: unprocessed, not arrived, routine", {0, 0}, 3},
        {"despatched, emergency: despatched, not arrived, emergency", {1, 1}, 3},
        {"aborted and waiting: aborted, not arrived", {2, 0}, 3},
        {"aborted and returning: aborted, not arrived", {3, 0}, 3},
        {"arrived and waiting: arrived", {4, 0}, 2},
        {"arrived and returning: arrived", {5, 0}, 2},
        {"returned: returned", {6, 0}, 2},
        {"suspended, unreachable", {7, 0}, 3},
        {"suspended, not required", {10, 0}, 3},
        {"no request: not arrived only", {11, 0}, 2},
        {"suspended for want of transport", {12, 0}, 3},
        {"held as an emergency: open, not suspended", {13, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function takes a list, so the one request is passed as a span of length 1. That
        // keeps the cases apart, with no request's rows mixed into another's count.
        EXPECT_EQ(ComputeChecksumRequestRows(std::span(&c.request, 1)), static_cast<std::uint32_t>(c.rows));
    }
    // An empty list of requests adds nothing, not even a constant.
    EXPECT_EQ(ComputeChecksumRequestRows({}), 0u);
    // The first numbers of the runs add up to 10 + 5 = 15 and count twice, the second numbers to 3
    // + 2 = 5 and count once, which makes 35.
    const ChecksumSupplyRun runs[] = {{10, 3}, {5, 2}};
    EXPECT_EQ(ComputeChecksumSupplyRunRows(runs), 2u * 15u + 5u);
}

// Measures changes instead of whole checksums. A test notes the sum, makes one change through the
// model and compares the difference with the amount the change itself reports. Objects left over
// from earlier cases are in both sums and cancel out, so one world can serve a whole table of
// cases.
class GameStateChecksumTermsTest : public ::testing::Test
{
protected:
    using Change = std::function<std::int64_t()>;

    // The checksum comes back signed, but differences are taken unsigned so that they wrap around
    // instead of overflowing.
    std::uint32_t Sum() { return static_cast<std::uint32_t>(ComputeGameStateChecksum(*world.scenarioDatabase)); }

    // What the change adds to the checksum; the change answers what it should add.
    void ExpectChange(const Change& change)
    {
        // Taken before the change runs. Whatever a case sets up beforehand is therefore part of
        // this sum and must not be in the expected amount.
        const std::uint32_t before = Sum();
        const std::int64_t expected = change();
        // Both sides wrap modulo 2 to the 32nd, so a change that lowers the sum compares
        // correctly: an expected -2 becomes 4294967294, and so does the difference of the two
        // sums.
        EXPECT_EQ(Sum() - before, static_cast<std::uint32_t>(expected));
    }

    // The unit has 100 men, the figure the personnel case starts from. Without an establishment
    // given it is an infantry battalion, which is no supply base, so its depot adds nothing to the
    // sum.
    ScenRealForce* AddUnit(EstabForce* estab = nullptr)
    {
        return world.AddUnit(estab != nullptr ? estab : world.builder.GetInfantryBattalion(), 100);
    }

    // A task whose group is the unit alone.
    ScenTask* AddTask(ScenRealForce* force)
    {
        // The force reaches the task through its group. The group's root is set before the task
        // gets the group, so the task has a force as soon as the two are joined. A task without a
        // force would add its class term alone.
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(force);
        auto* task = world.Add<ScenTask>();
        task->SetForceGroup(group);
        return task;
    }

    // The test framework makes a new fixture object for each test, so each test starts with its
    // own world, while the cases inside one test share it.
    ForceTestWorld world;
};

TEST_F(GameStateChecksumTermsTest, EveryUnitRowAddsItsAmount)
{
    // A case has two stages. The outer function sets the unit up and is not measured. The function
    // it returns makes the measured change and answers the expected amount, which lets it use
    // object IDs that are known only at run time.
    struct Case
    {
        const char* row;
        // Prepares the unit and gives the change to measure.
        std::function<Change(ScenRealForce&)> prepare;
    };
    const auto base = [this] { return world.builder.GetSupplyBase(); };
    const Case cases[] = {
        {"2 current task: an attack instead of none (26)",
         [this](ScenRealForce& unit) -> Change {
             // The task is made and typed during preparation, so what it adds by itself is already
             // in the first sum. The difference is then the unit's row alone, where the task's
             // type takes the place of the 26 that stands for no task.
             auto* task = world.Add<ScenTask>();
             task->SetType(TaskType::kAttack);
             return [&unit, task] {
                 unit.SetTask(task);
                 return std::int64_t{TaskType::kAttack} - 26;
             };
         }},
        {"3 operation plan, twice",
         [this](ScenRealForce& unit) -> Change {
             auto* plan = world.Add<ScenOpPlan>();
             return [&unit, plan] {
                 unit.SetOpPlan(plan);
                 // The full double ID is expected with nothing taken off, so a unit without a plan
                 // adds nothing for this row.
                 return 2 * std::int64_t{plan->GetObjectID()};
             };
         }},
        {"4 and 6 withdrawing: the status and the withdrawing term",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetReactionStatus(kScenReactionWithdrawing);
                 // Row 4 adds the status value itself, here 4, and row 6 a fixed 877 on top, 881
                 // together. The new unit's status before the change counts as 0.
                 return std::int64_t{4 + 877};
             };
         }},
        {"4 and 5 bunkering down",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetReactionStatus(kScenReactionBunkeringDown);
                 // The extra term is the same 877 as for withdrawing, so the two states differ in
                 // the sum just by the status value: 878 here against 881 there.
                 return std::int64_t{1 + 877};
             };
         }},
        {"4 and 8 resting",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetReactionStatus(kScenReactionResting);
                 return std::int64_t{2 + 815};
             };
         }},
        {"4 reorganising: the status alone",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetReactionStatus(kScenReactionReorging);
                 return std::int64_t{3};
             };
         }},
        {"7 current event instead of none",
         [this](ScenRealForce& unit) -> Change {
             auto* event = world.Add<TestTimedEvent>();
             return [&unit, event] {
                 unit.SetCurrentEvent(event);
                 // An event counts as its class ID times its object ID. The event is created in
                 // the preparation, so the measured step is the unit's reference to it and not its
                 // creation.
                 return std::int64_t{event->GetClassID()} * event->GetObjectID() - kNoObject;
             };
         }},
        {"9 establishment: its object ID",
         [this](ScenRealForce& unit) -> Change {
             EstabForce* other = world.builder.GetTankCompany();
             return [&unit, other, this] {
                 unit.SetEstab(other);
                 // Both establishments count by object ID, so the change is the new ID minus the
                 // old one. No depot amount is expected, as neither of the two makes the unit a
                 // base.
                 return std::int64_t{other->GetObjectID()} - world.builder.GetInfantryBattalion()->GetObjectID();
             };
         }},
        {"10 current superior instead of none",
         [this](ScenRealForce& unit) -> Change {
             ScenRealForce* superior = AddUnit();
             return [&unit, superior] {
                 unit.SetSuperior(superior);
                 // The superior's ID is weighted by 92 and replaces the placeholder for no object.
                 // The superior is a unit with rows of its own, which are already counted because
                 // it was added in the preparation.
                 return 92 * std::int64_t{superior->GetObjectID()} - kNoObject;
             };
         }},
        {"11 AFV count",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 ScenForceTestAccess::SetAfvCount(unit, 3);
                 return std::int64_t{3};
             };
         }},
        {"12 an air strike, the latest activity: counted twice",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetLastAirStrikeTime(FPDateTime(5000));
                 // The time counts once as the air strike's own time and once as the latest
                 // activity, as the new unit has no other activity: 5000 + 5000.
                 return std::int64_t{2 * 5000};
             };
         }},
        {"12 a bombardment before the latest activity: counted once",
         [](ScenRealForce& unit) -> Change {
             // The air strike at 5000 is set first so that the bombardment at 4000 cannot become
             // the latest activity. The latest time stays at 5000, and just the bombardment's own
             // 4000 is added.
             unit.SetLastAirStrikeTime(FPDateTime(5000));
             return [&unit] {
                 unit.SetLastBombardedTime(FPDateTime(4000));
                 return std::int64_t{4000};
             };
         }},
        {"12 an anti-armour hit after it: its time and the new latest",
         [](ScenRealForce& unit) -> Change {
             unit.SetLastAirStrikeTime(FPDateTime(5000));
             return [&unit] {
                 unit.SetLastAntiArmourHitTime(FPDateTime(6000));
                 // The hit adds its own time of 6000 and moves the latest activity from 5000 to
                 // 6000, which adds another 1000.
                 return std::int64_t{6000 + 1000};
             };
         }},
        {"12 an anti-personnel hit",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetLastAntiPersonnelHitTime(FPDateTime(300));
                 return std::int64_t{2 * 300};
             };
         }},
        {"12 the last move is no activity",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetLastMoveTime(FPDateTime(300));
                 // The move time is neither a term of its own nor a candidate for the latest
                 // activity. If it were one of these, this fresh unit would show at least 300.
                 return std::int64_t{0};
             };
         }},
        {"13 basics, raw",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetBasicsQuantity(CPodFloat(2));
                 // Raw means the fixed-point number as it is held, with 4096 for 1. A quantity of
                 // 2 adds 8192, so fractions count as well and are not rounded away.
                 return std::int64_t{2 * 4096};
             };
         }},
        {"13 fuel, raw",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetFuelQuantity(CPodFloat(3));
                 return std::int64_t{3 * 4096};
             };
         }},
        {"14 bombardment tally",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.AddBombardCount(7);
                 return std::int64_t{7};
             };
         }},
        {"15 personnel",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetPersonnel(130);
                 return std::int64_t{30};
             };
         }},
        {"15 suppression, raw",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetSuppression(CPodFloat(0.5));
                 return std::int64_t{2048};
             };
         }},
        {"15 location, x + y",
         [](ScenRealForce& unit) -> Change {
             // A known starting place is needed because the row holds the sum of both coordinates:
             // 100 + 100 = 200 before, 1000 + 2500 = 3500 after, a change of 3300.
             unit.SetLocation({100, 100});
             return [&unit] {
                 unit.SetLocation({1000, 2500});
                 return std::int64_t{3500 - 200};
             };
         }},
        {"15 bombarded mark",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetBombardedMark(true);
                 // The step comes to 213, the same as for the player orders and the two threat
                 // flags below.
                 return std::int64_t{123 + 90};
             };
         }},
        {"15 player orders",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetPlayerOrdersFlag(true);
                 return std::int64_t{213};
             };
         }},
        {"15 a bombardment came in (third threat flag)",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 // The setter counts the flags from 0, so flag 2 is the third one and flag 3, in
                 // the next case, the fourth.
                 unit.SetThreatFlag2();
                 return std::int64_t{213};
             };
         }},
        {"15 fourth threat flag",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetThreatFlag3(true);
                 return std::int64_t{213};
             };
         }},
        {"15 halt end",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetHaltedSince(FPDateTime(700));
                 return std::int64_t{700};
             };
         }},
        {"15 status time, unset (-1) before",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetStatusTime(FPDateTime(700));
                 // An unset status time counts as -1, so setting it to 700 moves the sum by 701.
                 // The halt and update times move it by exactly the value set, as they count 0
                 // before.
                 return std::int64_t{701};
             };
         }},
        {"15 update time",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetUpdateTime(FPDateTime(700));
                 return std::int64_t{700};
             };
         }},
        {"15 fire on the men from octant 2, weighted 5",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.AddIncomingAntiPersonnelFire(2, 4);
                 // The strength of the fire is multiplied by a weight that goes with its octant: 4
                 // times 5 is 20. The next case has the fire on the vehicles from another octant,
                 // with 4 times 10.
                 return std::int64_t{4 * 5};
             };
         }},
        {"15 fire on the vehicles from octant 7, weighted 10",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.AddIncomingAntiArmourFire(7, 4);
                 return std::int64_t{4 * 10};
             };
         }},
        {"the life status is no row",
         [](ScenRealForce& unit) -> Change {
             return [&unit] {
                 unit.SetStatus(kScenForceOnMap);
                 // Expecting 0 fixes that the life status stays out of the sum. A row added for it
                 // later would make this case fail.
                 return std::int64_t{0};
             };
         }},
        {"16 a base's depot: a drawing unit",
         [this](ScenRealForce& unit) -> Change {
             // The unit is turned into a base during the preparation. Otherwise the change of
             // establishment would be measured along with the drawing unit.
             unit.SetEstab(world.builder.GetSupplyBase());
             ScenRealForce* drawing = AddUnit();
             return [&unit, drawing] {
                 unit.GetDepot().AddDrawingUnit(drawing);
                 return std::int64_t{1};
             };
         }},
        {"16 a drawing base counts as a drawing unit and a drawing sub-base",
         [this, base](ScenRealForce& unit) -> Change {
             unit.SetEstab(base());
             ScenRealForce* drawing = AddUnit(base());
             return [&unit, drawing] {
                 unit.GetDepot().AddDrawingUnit(drawing);
                 // The same single call adds 2 when the drawing unit is itself a base: 1 among the
                 // drawing units and 1 among the sub-bases.
                 return std::int64_t{2};
             };
         }},
        {"16 the depot's time last deployed, unset (-1) before",
         [base](ScenRealForce& unit) -> Change {
             unit.SetEstab(base());
             return [&unit] {
                 unit.GetDepot().SetTimeLastDeployed(FPDateTime(900));
                 return std::int64_t{901};
             };
         }},
        {"16 the depot's dump",
         [base](ScenRealForce& unit) -> Change {
             unit.SetEstab(base());
             return [&unit] {
                 unit.GetDepot().GetStock().SetAmmo(100);
                 unit.GetDepot().GetStock().SetBasics(20);
                 unit.GetDepot().GetStock().SetFuel(3);
                 // The three stocks count with equal weight as whole numbers, 100 + 20 + 3, and
                 // not scaled by 4096 as the unit's own basics and fuel are.
                 return std::int64_t{123};
             };
         }},
        {"16 the depot of a unit that is no base counts nothing",
         [this](ScenRealForce& unit) -> Change {
             ScenRealForce* drawing = AddUnit();
             return [&unit, drawing] {
                 unit.GetDepot().AddDrawingUnit(drawing);
                 unit.GetDepot().GetStock().SetAmmo(100);
                 // The depot object exists and takes the changes here too, but its contents are
                 // left out of the sum as long as the unit's establishment is no base.
                 return std::int64_t{0};
             };
         }},
    };
    // The base cases call for this establishment when they are prepared in the loop below, so the
    // test stops here if the builder has none.
    ASSERT_TRUE(world.builder.GetSupplyBase() != nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case gets a fresh unit, so no case sees the times, flags or depot of the one before
        // it.
        ScenRealForce* unit = AddUnit();
        // The argument is evaluated before the body of ExpectChange runs, so the preparation is
        // finished by the time the first sum is taken.
        ExpectChange(c.prepare(*unit));
    }
}

// A base's whole depot term, counted once the unit becomes a base.
TEST_F(GameStateChecksumTermsTest, ABaseAddsItsWholeDepotTerm)
{
    // Starts as an infantry battalion. Its depot can be filled while it still counts for nothing,
    // which makes the later change of establishment bring in the whole depot term in one step.
    ScenRealForce* unit = AddUnit();
    ScenRealForce* drawing = AddUnit(world.builder.GetSupplyBase());
    unit->GetDepot().AddDrawingUnit(drawing);
    unit->GetDepot().GetStock().SetFuel(40);
    // Drawing units 1, sub-bases 1, the two unset times -1 each, fuel 40.
    EXPECT_EQ(ComputeChecksumDepotTerm(unit->GetDepot()), static_cast<std::uint32_t>(1 + 1 - 2 + 40));
    // Two things move together: the establishment's ID changes from the battalion's to the base's,
    // and the depot term, 1 + 1 - 2 + 40 = 40, comes in for the first time.
    ExpectChange([&] {
        unit->SetEstab(world.builder.GetSupplyBase());
        return std::int64_t{40} + world.builder.GetSupplyBase()->GetObjectID() -
               world.builder.GetInfantryBattalion()->GetObjectID();
    });
}

TEST_F(GameStateChecksumTermsTest, ATaskWithoutAForceAddsItsClassTimes91Alone)
{
    // Declared outside the first change because the second one goes on with the same task.
    ScenTask* task = nullptr;
    // The task is created inside the measured step, so this is all it adds: 3 times 91 is 273. Its
    // type is set as well and shows that the type does not count without a force.
    ExpectChange([&] {
        task = world.Add<ScenTask>();
        task->SetTaskClass(3);
        task->SetType(TaskType::kAttack);
        return std::int64_t{3 * 91};
    });
    // Status, start and execution flag each have an amount when the task has a force, as the next
    // test shows. Here they must leave the sum alone.
    ExpectChange([&] {
        task->SetStatus(TaskStatus::kDefault + 1);
        task->SetStart(FPDateTime(100));
        task->SetExecutionFlag(true);
        return std::int64_t{0};
    });
}

TEST_F(GameStateChecksumTermsTest, EveryTaskStepAddsItsAmount)
{
    // Works in the same two stages as the unit cases, but hands the preparation the task's force
    // as well, because some steps depend on where the force is or which force it is.
    struct Case
    {
        const char* step;
        std::function<Change(ScenTask&, ScenRealForce&)> prepare;
    };
    const Case cases[] = {
        {"1 class x 91",
         [](ScenTask& task, ScenRealForce&) -> Change {
             return [&task] {
                 // Read before it is changed, so the case does not depend on the class a new task
                 // starts with. Raising it by 2 adds 2 times 91, or 182.
                 const std::int64_t old = task.GetTaskClass();
                 task.SetTaskClass(static_cast<std::int32_t>(old + 2));
                 return 2 * std::int64_t{91};
             };
         }},
        {"3 a route: the force away from the location, the route term, no more -9654",
         [](ScenTask& task, ScenRealForce&) -> Change {
             return [&task] {
                 task.SetRoute(ChecksumTestRoute());
                 // Without a route the task adds -9654. With one this is gone, and two amounts
                 // come in: 352354 because the force is not at the task's location, and the route
                 // term of -2318. Together that is 352354 - 2318 + 9654 = 359690.
                 return 352354 + kChecksumTestRouteTerm + 9654;
             };
         }},
        {"3 the force comes to the task's location",
         [](ScenTask& task, ScenRealForce& force) -> Change {
             // The route has to be there first, since the amount for the force's place counts just
             // for a task with a route. The waypoint sets the location to (300, 100) and the force
             // starts away from it at (1000, 1000).
             task.SetRoute(ChecksumTestRoute());
             task.AssignWaypoints(CPodVector<FPPoint<std::int32_t>>{FPPoint<std::int32_t>(300, 100)});
             force.SetLocation({1000, 1000});
             return [&force] {
                 force.SetLocation({300, 100});
                 // The unit's own location term moves too.
                 return std::int64_t{8967 - 352354 + 400 - 2000};
             };
         }},
        {"4 status",
         [](ScenTask& task, ScenRealForce&) -> Change {
             return [&task] {
                 const std::int32_t old = task.GetStatus();
                 task.SetStatus(old + 1);
                 return std::int64_t{1};
             };
         }},
        {"4 start, end and H-hour",
         [](ScenTask& task, ScenRealForce&) -> Change {
             return [&task] {
                 task.SetStart(FPDateTime(1000));
                 task.SetEnd(FPDateTime(2000));
                 task.SetHHour(FPDateTime(1500));
                 // The three times count with equal weight and add nothing while unset on a new
                 // task: 1000 + 2000 + 1500.
                 return std::int64_t{4500};
             };
         }},
        {"4 assigner instead of none",
         [this](ScenTask& task, ScenRealForce&) -> Change {
             ScenRealForce* assigner = AddUnit();
             return [&task, assigner] {
                 task.SetAssigner(assigner);
                 return 92 * std::int64_t{assigner->GetObjectID()} - kNoObject;
             };
         }},
        {"4 force: another head of the group",
         [this](ScenTask& task, ScenRealForce& force) -> Change {
             ScenRealForce* other = AddUnit();
             return [&task, &force, other] {
                 task.SetForce(other);
                 // Both units were in the world before the measurement, so their own rows cancel
                 // out, and what is left is the difference of their IDs times 92.
                 return 92 * (std::int64_t{other->GetObjectID()} - force.GetObjectID());
             };
         }},
        {"5 type x 57",
         [](ScenTask& task, ScenRealForce&) -> Change {
             // The type is set first so that the old value is known. The expected amount is then
             // 57 for each step between the two type numbers.
             task.SetType(TaskType::kMove);
             return [&task] {
                 task.SetType(TaskType::kAttack);
                 return 57 * (std::int64_t{TaskType::kAttack} - TaskType::kMove);
             };
         }},
        {"5 plan task type x 107",
         [](ScenTask& task, ScenRealForce&) -> Change {
             return [&task] {
                 const std::int32_t old = task.GetPlanTaskType();
                 task.SetPlanTaskType(old + 1);
                 return std::int64_t{107};
             };
         }},
        {"6 location, 23x - 41y",
         [](ScenTask& task, ScenRealForce&) -> Change {
             task.AssignWaypoints(CPodVector<FPPoint<std::int32_t>>{FPPoint<std::int32_t>(100, 200)});
             return [&task] {
                 task.AssignWaypoints(CPodVector<FPPoint<std::int32_t>>{FPPoint<std::int32_t>(300, 100)});
                 // x rises by 200 and y falls by 100. As y counts negatively, both raise the sum:
                 // 23 * 200 + 41 * 100 = 8700. The unequal weights keep a swap of x and y from
                 // going unnoticed.
                 return std::int64_t{23 * 200 + 41 * 100};
             };
         }},
        {"7 frontage and depth",
         [](ScenTask& task, ScenRealForce&) -> Change {
             task.SetFrontage(100);
             task.SetDepth(100);
             return [&task] {
                 task.SetFrontage(500);
                 task.SetDepth(300);
                 return std::int64_t{400 + 200};
             };
         }},
        {"7 aggression and losses, raw",
         [](ScenTask& task, ScenRealForce&) -> Change {
             task.SetAggro(CPodFloat(0.25));
             task.SetLosses(CPodFloat(0.25));
             return [&task] {
                 task.SetAggro(CPodFloat(0.5));
                 task.SetLosses(CPodFloat(0.75));
                 // In raw form a step of 0.25 in aggression is 1024 and a step of 0.5 in losses is
                 // 2048. The two steps differ in size, so a case that counted one of them twice
                 // and left out the other would fail.
                 return std::int64_t{1024 + 2048};
             };
         }},
        {"7 move rate, route type and rate of fire",
         [](ScenTask& task, ScenRealForce&) -> Change {
             // The three settings are put to 0 first, because the expected 1 + 2 + 1 = 4 leaves no
             // room for default values.
             task.SetMoveRate(0);
             task.SetRouteType(0);
             task.SetROF(0);
             return [&task] {
                 task.SetMoveRate(1);
                 task.SetRouteType(2);
                 task.SetROF(1);
                 return std::int64_t{4};
             };
         }},
        {"7 task event instead of none",
         [this](ScenTask& task, ScenRealForce&) -> Change {
             auto* event = world.Add<TestTimedEvent>();
             return [&task, event] {
                 task.SetTaskEvent(event);
                 return std::int64_t{event->GetClassID()} * event->GetObjectID() - kNoObject;
             };
         }},
        {"7 priority, raw",
         [](ScenTask& task, ScenRealForce&) -> Change {
             task.SetPriority(CPodFloat(1));
             return [&task] {
                 task.SetPriority(CPodFloat(2));
                 return std::int64_t{4096};
             };
         }},
        {"8 time stamp and revision",
         [](ScenTask& task, ScenRealForce&) -> Change {
             return [&task] {
                 task.SetTimestamp(FPDateTime(3000));
                 task.SetRevision(task.GetRevision() + 4);
                 return std::int64_t{3004};
             };
         }},
        {"8 execution flag",
         [](ScenTask& task, ScenRealForce&) -> Change {
             return [&task] {
                 task.SetExecutionFlag(true);
                 // The flag does not count as 0 or 1: a set flag adds 8936754 and a cleared one
                 // 12, so setting it moves the sum by 8936742.
                 return std::int64_t{8936754 - 12};
             };
         }},
        {"9 mission plan instead of none",
         [this](ScenTask& task, ScenRealForce&) -> Change {
             auto* plan = world.Add<ScenMissionPlan>();
             return [&task, plan] {
                 task.SetMissionPlan(plan);
                 return std::int64_t{plan->GetClassID()} * plan->GetObjectID() - kNoObject;
             };
         }},
        {"9 a first task before it",
         [this](ScenTask& task, ScenRealForce&) -> Change {
             auto* before = world.Add<ScenTask>();
             return [&task, before] {
                 task.GetPrecedingTasks().push_back(CPodIDPtr<ScenTask>(before));
                 // The first preceding task counts as 103 times its ID in place of the number for
                 // no object. The other task was created in the preparation, and its own term does
                 // not change.
                 return 103 * std::int64_t{before->GetObjectID()} - kNoObject;
             };
         }},
        {"9 a second task before it counts nothing",
         [this](ScenTask& task, ScenRealForce&) -> Change {
             // One task is already in the list, so the measured step appends a second. Its 0 shows
             // that the list counts by its first entry and not by its length.
             task.GetPrecedingTasks().push_back(CPodIDPtr<ScenTask>(world.Add<ScenTask>()));
             auto* second = world.Add<ScenTask>();
             return [&task, second] {
                 task.GetPrecedingTasks().push_back(CPodIDPtr<ScenTask>(second));
                 return std::int64_t{0};
             };
         }},
        {"9 a first task after it",
         [this](ScenTask& task, ScenRealForce&) -> Change {
             auto* after = world.Add<ScenTask>();
             return [&task, after] {
                 task.GetFollowingTasks().push_back(CPodIDPtr<ScenTask>(after));
                 return 103 * std::int64_t{after->GetObjectID()} - kNoObject;
             };
         }},
        {"9 support duration",
         [](ScenTask& task, ScenRealForce&) -> Change {
             task.SetSupportDuration(FPDuration::FromMinutes(15));
             return [&task] {
                 task.SetSupportDuration(FPDuration::FromMinutes(60));
                 // Durations count in whole minutes: 60 - 15 = 45.
                 return std::int64_t{45};
             };
         }},
        {"9 support requested",
         [](ScenTask& task, ScenRealForce&) -> Change {
             return [&task] {
                 task.SetSupportRequestFlag(true);
                 // A set flag adds 86754 and a cleared one 2323, so the step is 84431.
                 return std::int64_t{86754 - 2323};
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Force and task are new for each case, so routes, locations and lists from earlier cases
        // do not reach into the next one.
        ScenRealForce* force = AddUnit();
        ScenTask* task = AddTask(force);
        ExpectChange(c.prepare(*task, *force));
    }
}

// The checksum reads the route as stored: a route older than the refresh
// interval is not evaluated again, so a recorded game does not differ from
// the same game played unrecorded.
TEST_F(GameStateChecksumTermsTest, AnOldRouteIsReadAsItIsNotEvaluatedAgain)
{
    ScenTask* task = AddTask(AddUnit());
    // The clock is set before the route is given to the task, because the route takes its
    // evaluation time at that point, and the test needs a known time to age it from.
    world.scenario->SetCurrentTime(FPDateTime(ForceTestWorld::kScenarioMinute));
    task->SetRoute(ChecksumTestRoute());
    const FPDateTime stamped = task->GetRoute().GetEvaluationTime();
    // An unset stamp would make the later comparison pass without showing that the time was kept.
    ASSERT_TRUE(stamped.IsSet());
    world.scenario->SetCurrentTime(FPDateTime(ForceTestWorld::kScenarioMinute + 60));
    // A checksum that drew a random number would change the very state it sums up and the course
    // of the game after it. Comparing the count of draws shows that this does not happen.
    const std::uint64_t draws = GetRandomDrawCount();
    const std::int32_t first = ComputeGameStateChecksum(*world.scenarioDatabase);
    // The second pass has to give the same number as the first, which it would not if the first
    // had altered something that counts.
    EXPECT_EQ(ComputeGameStateChecksum(*world.scenarioDatabase), first);
    EXPECT_EQ(task->GetRoute().GetEvaluationTime(), stamped);
    EXPECT_EQ(ComputeChecksumRouteTerm(task->GetRoute().GetRoute()), static_cast<std::uint32_t>(kChecksumTestRouteTerm));
    EXPECT_EQ(GetRandomDrawCount(), draws);
}

// Splits the dump at its newlines. A newline at the very end makes no extra empty line, so the
// last entry is the checksum line, and an empty text gives an empty list.
std::vector<std::string> ChecksumTestLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The dump's terms add up to the checksum, and two states that part differ
// first on the line of the object that changed, naming the member.
TEST_F(GameStateChecksumTermsTest, TheDumpNamesTheFirstObjectAndMemberThatDiffer)
{
    // The order of creation matters: the test expects the first unit at index 0, the second at 1
    // and the task at 2.
    ScenRealForce* first = AddUnit();
    ScenRealForce* second = AddUnit();
    ScenTask* task = AddTask(first);
    task->SetRoute(ChecksumTestRoute());
    const std::vector<std::string> before = ChecksumTestLines(DumpGameStateChecksumTerms(*world.scenarioDatabase));
    // Two units, one task, then the random state and the checksum. The lines are read by index
    // from here on, so the test stops if the number is different.
    ASSERT_EQ(before.size(), 2u + 1u + 2u);
    EXPECT_EQ(before.back(), "checksum " + std::to_string(ComputeGameStateChecksum(*world.scenarioDatabase)));
    EXPECT_EQ(before[3], "random state=" + std::to_string(GetRandomSeed()));
    // Starts from the random state, which has a line of its own without a term, and adds the terms
    // of the three object lines. Unsigned arithmetic wraps the same way as the checksum does.
    std::uint32_t terms = static_cast<std::uint32_t>(GetRandomSeed());
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t at = before[i].find(" term=");
        ASSERT_NE(at, std::string::npos) << before[i];
        // The 6 skips the length of " term=". Reading the number ends at the first character that
        // is no digit, so the terms that follow on the line do no harm.
        terms += static_cast<std::uint32_t>(std::stol(before[i].substr(at + 6)));
    }
    EXPECT_EQ(static_cast<std::int32_t>(terms), ComputeGameStateChecksum(*world.scenarioDatabase));
    // Searching backwards from position 0 matches just at the start of the line. The space after
    // the ID keeps an ID such as 12 from matching 123.
    EXPECT_EQ(before[2].rfind("task " + std::to_string(task->GetObjectID()) + " ", 0), 0u) << before[2];
    EXPECT_NE(before[2].find(" routeMoveLength=1000 "), std::string::npos) << before[2];

    // Just the second unit changes, from 100 men to 250. The lines of the first unit and of the
    // task must therefore stay the same to the letter, which makes the first differing line point
    // at the object that moved.
    second->SetPersonnel(250);
    const std::vector<std::string> after = ChecksumTestLines(DumpGameStateChecksumTerms(*world.scenarioDatabase));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1].rfind("unit " + std::to_string(second->GetObjectID()) + " ", 0), 0u) << after[1];
    EXPECT_NE(after[1].find(" personnel=250 "), std::string::npos) << after[1];
    EXPECT_EQ(after[2], before[2]);

    TempFolder folder;
    std::string error;
    const std::filesystem::path path = folder.Path() / "terms.txt";
    ASSERT_TRUE(WriteGameStateChecksumDump(*world.scenarioDatabase, path, error)) << error;
    std::ifstream in(path);
    // The file must hold the same text the dump function returns. Writing it also must not have
    // changed the state, or the fresh dump would differ.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              DumpGameStateChecksumTerms(*world.scenarioDatabase));
    // The folder "missing" does not exist, so the file cannot be opened. The function has to
    // report that with false and a message, and not create the folder.
    EXPECT_FALSE(WriteGameStateChecksumDump(*world.scenarioDatabase, folder.Path() / "missing" / "terms.txt", error));
    EXPECT_FALSE(error.empty());
}
// The value a named term has on the dump's line of one object, empty when the
// line or the term is missing.
std::string ChecksumTestTermOf(const std::string& dump, const std::string& object, const std::string& name)
{
    for (const std::string& line : ChecksumTestLines(dump)) {
        // The space after the object's name keeps "unit 12" from matching the line of unit 123.
        if (line.rfind(object + " ", 0) != 0)
            continue;
        // The leading space and the equals sign make the whole name match, so looking for
        // airSorties does not find airSorties2.
        const std::size_t at = line.find(" " + name + "=");
        if (at == std::string::npos)
            return {};
        // The 2 stands for the space before the name and the equals sign after it, so this is the
        // first character of the value.
        const std::size_t from = at + name.size() + 2;
        // When the term is the last on its line no space follows and the search gives npos. The
        // length is then far too great, and substr cuts it off at the end of the line.
        return line.substr(from, line.find(' ', from) - from);
    }
    return {};
}

// One change and the name of the dump term that has to move with it. Several cases may share a
// term, as a request's state and priority do.
struct ChecksumFieldCase
{
    const char* name;
    const char* term;
    std::function<void()> change;
};

// Each change of one field alone moves the checksum, the kept checksum
// follows it as a fresh pass does, and the dump's line of the object names
// the term that moved.
void ExpectEachFieldCounts(CPodDatabase& database, const std::string& object, const std::vector<ChecksumFieldCase>& cases)
{
    // The changes are not undone, so each case starts from what the ones before it left behind. A
    // new case must set a value that differs from the one in place at that point in the list.
    for (const ChecksumFieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This call also brings the kept checksum up to date before the change. The next call then
        // has to notice the change by itself, which is what the comparison with a fresh pass
        // checks.
        const std::int32_t before = ComputeGameStateChecksum(database);
        const std::string dumpBefore = DumpGameStateChecksumTerms(database);
        const std::string termBefore = ChecksumTestTermOf(dumpBefore, object, c.term);
        // A term name that is not on the object's line stops the helper here and prints the dump,
        // so a misspelt name shows up as such.
        ASSERT_FALSE(termBefore.empty()) << dumpBefore;
        c.change();
        const std::int32_t after = ComputeGameStateChecksum(database);
        EXPECT_NE(after, before);
        // A setter that changed a field without the kept checksum learning of it would leave an
        // old value here, while the fresh pass would have the new one.
        EXPECT_EQ(after, ComputeGameStateChecksumAfresh(database));
        const std::string dumpAfter = DumpGameStateChecksumTerms(database);
        EXPECT_NE(ChecksumTestTermOf(dumpAfter, object, c.term), termBefore) << dumpAfter;
        EXPECT_EQ(ChecksumTestLines(dumpAfter).back(), "checksum " + std::to_string(after));
    }
}

// A base's requests and supply runs count with their own fields, not only as
// the lengths of the depot's lists.
TEST_F(GameStateChecksumTermsTest, EveryFieldOfADepotsRequestsAndRunsCounts)
{
    ScenRealForce* base = AddUnit(world.builder.GetSupplyBase());
    ScenRealForce* unit = AddUnit();
    // Taken by reference, so the requests and runs go into the base's own depot.
    ScenDepot& depot = base->GetDepot();
    auto* request = world.Add<ScenResupplyRequest>();
    request->SetRequestingUnit(unit);
    request->SetSupplyingBase(base);
    depot.AddRequest(request);
    // A second request in another state. It shows that entries after the first count too, and it
    // gives the run a different request to change over to in the last case.
    auto* other = world.Add<ScenResupplyRequest>();
    other->SetState(ScenResupplyRequest::kDespatched);
    depot.AddRequest(other);
    auto* run = world.Add<ScenSupplyTransportEvent>();
    run->SetTime(FPDateTime::FromMinutes(600));
    // The run starts with the first request, so the later change to the second is a change from
    // one object to another and not from none to one.
    run->SetRequest(request);
    run->GetColumn().SetPersonnel(6);
    // Three trucks to start with, so that the later count of 2 is a real change to vehicles the
    // column already has.
    run->GetColumn().AddVehicles(ScenUnitEquipment(world.builder.GetTruck(), 3));
    depot.AddSupplyRun(run);

    // The requests and runs have no lines of their own looked at here. Their fields are summed up
    // in terms on the line of the base that owns the depot.
    const std::string object = "unit " + std::to_string(base->GetObjectID());
    // The list runs from top to bottom on the same objects. The three request times all move
    // depotRequestTimes, so each has to shift that term from the value the one before gave it.
    ExpectEachFieldCounts(
        *world.scenarioDatabase, object,
        {
            {"request state", "depotRequestStates", [&] { request->SetState(ScenResupplyRequest::kArrivedWaiting); }},
            {"request priority", "depotRequestStates",
             [&] { request->SetPriority(ScenResupplyRequest::kPriorityEmergency); }},
            {"request time", "depotRequestTimes", [&] { request->SetRequestTime(FPDateTime::FromMinutes(100)); }},
            {"despatch time", "depotRequestTimes", [&] { request->SetDespatchTime(FPDateTime::FromMinutes(130)); }},
            {"arrival time", "depotRequestTimes", [&] { request->SetArrivalTime(FPDateTime::FromMinutes(190)); }},
            {"requested ammunition", "depotRequestLoads", [&] { request->GetLoad().SetAmmo(12); }},
            {"requested fuel", "depotRequestLoads", [&] { request->GetLoad().SetFuel(7); }},
            {"urgency", "depotRequestUrgencies", [&] { request->SetUrgency(CPodFloat(2)); }},
            {"location", "depotRequestPlaces", [&] { request->SetLocation({4000, 2500}); }},
            {"requesting unit", "depotRequestUnits", [&] { request->SetRequestingUnit(base); }},
            {"the second request's state", "depotRequestStates",
             [&] { other->SetState(ScenResupplyRequest::kSuspendedNoRoute); }},
            {"run time", "depotRunTimes", [&] { run->SetTime(FPDateTime::FromMinutes(660)); }},
            {"column personnel", "depotRunColumns", [&] { run->GetColumn().SetPersonnel(4); }},
            {"column basics", "depotRunColumns", [&] { run->GetColumn().SetBasics(9); }},
            {"column fuel", "depotRunColumns", [&] { run->GetColumn().SetFuel(5); }},
            {"column vehicles", "depotRunColumns",
             [&] { run->GetColumn().SetVehicleCount(world.builder.GetTruck(), 2); }},
            {"carried basics", "depotRunLoads", [&] { run->GetLoad().SetBasics(30); }},
            {"position", "depotRunPlaces", [&] { run->SetPosition({1200, 800}); }},
            {"run's request", "depotRunRequests", [&] { run->SetRequest(other); }},
        });
}

// The same requests in the other stored order make another checksum: each
// entry counts by its place in the depot's list.
TEST_F(GameStateChecksumTermsTest, TheDepotsRequestsCountInTheirStoredOrder)
{
    ScenRealForce* base = AddUnit(world.builder.GetSupplyBase());
    ScenDepot& depot = base->GetDepot();
    auto* first = world.Add<ScenResupplyRequest>();
    // The two requests differ in their time. Were they alike in all that counts, swapping them
    // could not show in the checksum.
    first->SetRequestTime(FPDateTime::FromMinutes(60));
    auto* second = world.Add<ScenResupplyRequest>();
    second->SetRequestTime(FPDateTime::FromMinutes(90));
    depot.AddRequest(first);
    depot.AddRequest(second);
    const std::int32_t inOrder = ComputeGameStateChecksum(*world.scenarioDatabase);
    // Taking the first request out and adding it again puts it at the end, so the list is now
    // second, first, with the same contents as before.
    depot.RemoveRequest(first);
    depot.AddRequest(first);
    EXPECT_NE(ComputeGameStateChecksum(*world.scenarioDatabase), inOrder);
    EXPECT_EQ(ComputeGameStateChecksum(*world.scenarioDatabase),
              ComputeGameStateChecksumAfresh(*world.scenarioDatabase));
    // The same move with the second request brings back first, second. The checksum must return to
    // its old value, because it depends on what is stored and in which order, not on how the list
    // got there.
    depot.RemoveRequest(second);
    depot.AddRequest(second);
    EXPECT_EQ(ComputeGameStateChecksum(*world.scenarioDatabase), inOrder);
}

// A side's air support counts: its day records and both sortie lists, each
// time by its place in its list.
TEST_F(GameStateChecksumTermsTest, EverySidesAirSupportCounts)
{
    auto* side = world.Add<ScenSide>();
    ScenAirAvailability day;
    // One count differs from a new record's, so the day holds something to be copied. The variable
    // is used again below as the further day.
    day.types[0].counts[3] = 4;
    side->GetAirAvailability().push_back(day);
    // Two waiting times in one list and one lapsed time in the other, so that a change in either
    // list can be told apart by its own term.
    side->GetAirSorties().push_back(FPDateTime::FromMinutes(500));
    side->GetAirSorties().push_back(FPDateTime::FromMinutes(560));
    side->GetAirSorties2().push_back(FPDateTime::FromMinutes(520));

    const std::string object = "side " + std::to_string(side->GetObjectID());
    // The order of the cases matters here: the lapsed sortie's time is changed before that list is
    // cleared, and front() needs an entry. The added waiting sortie has the time 0, so the length
    // of the list is looked at in a term of its own.
    ExpectEachFieldCounts(
        *world.scenarioDatabase, object,
        {
            {"a sortie count", "airAvailability", [&] { side->GetAirAvailability()[0].types[1].counts[4] = 2; }},
            {"a factor", "airAvailability",
             [&] { side->GetAirAvailability()[0].types[2].factors[0] = CPodFloat(0.5); }},
            {"a used counter", "airAvailability", [&] { side->GetAirAvailability()[0].types[0].used[2] = 1; }},
            {"another day", "airDays", [&] { side->GetAirAvailability().push_back(day); }},
            {"a waiting sortie's time", "airSorties",
             [&] { side->GetAirSorties().back() = FPDateTime::FromMinutes(575); }},
            {"a waiting sortie more", "airSortieCount",
             [&] { side->GetAirSorties().push_back(FPDateTime::FromMinutes(0)); }},
            {"a lapsed sortie's time", "airSorties2",
             [&] { side->GetAirSorties2().front() = FPDateTime::FromMinutes(530); }},
            {"a lapsed sortie gone", "airSortie2Count", [&] { side->GetAirSorties2().clear(); }},
        });

    // Two waiting sorties swapped: the same times in another order.
    const std::int32_t before = ComputeGameStateChecksum(*world.scenarioDatabase);
    // After the cases above the waiting times are 500, 575 and 0 minutes. Reversing makes them 0,
    // 575 and 500: the middle one stays and the outer two change places. Count and plain sum are
    // the same, so the difference comes from the places alone.
    side->GetAirSorties().reverse();
    EXPECT_NE(ComputeGameStateChecksum(*world.scenarioDatabase), before);
}
} // namespace
