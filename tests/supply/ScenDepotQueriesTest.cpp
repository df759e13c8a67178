// What a base's depot answers about its requests and stock: counts and a
// unit's open and active requests, the serving order, the needs of the base
// and the units drawing on it (a damaged save's loop of sub-bases included),
// and how full it is.

#include "forces/ForceTestWorld.h"

#include "allocation/DetermineStockRequirementsFunction.h"
#include "estab/EstabForce.h"
#include "estab/EstabVehicle.h"
#include "forces/ScenUnitEquipment.h"
#include "forces/ScenRealForce.h"
#include "supply/ScenDepot.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenResupplyRequest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Gives each test a fresh world holding one supply base and one infantry battalion, so no request,
// stock or drawing unit carries over from another test. Tests put requests into the base's depot
// through Request and build expected stock totals with Need, then compare them with what the depot
// answers. The transport fixture further down derives from this one and adds a base with vehicles
// of its own.
class ScenDepotQueriesTest : public ::testing::Test
{
protected:
    ScenDepotQueriesTest()
    {
        base = world.AddUnit(world.builder.GetSupplyBase(), 200);
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    }

    // CreateRequest both makes the request and lists it in the base's depot, so a test must not
    // list the result again unless it means to check duplicates. State and priority are set
    // afterwards, and the depot's answers follow these later values.
    ScenResupplyRequest* Request(ScenRealForce* who, std::int32_t state,
                                 std::int32_t priority = ScenResupplyRequest::kPriorityRoutine)
    {
        ScenResupplyRequest* request = base->GetDepot().CreateRequest(who);
        request->SetState(state);
        request->SetPriority(priority);
        return request;
    }

    // Works out one force's need on its own, with the three factors at 1 as in the depot calls it
    // is compared with. Expected totals are then sums of these single needs, which shows exactly
    // which forces were counted and how often.
    static ScenDump Need(ScenRealForce& force)
    {
        ScenDump dump;
        DetermineStockRequirementsFunction add(&dump, CPodFloat(1), CPodFloat(1), CPodFloat(1));
        add(nullptr, force, 0);
        return dump;
    }

    ForceTestWorld world;
    ScenRealForce* base = nullptr;
    ScenRealForce* unit = nullptr;
};

// States 4, 5 and 6 close a request. States 10 and 12 leave it open but not active, while 0, 1, 9
// and 13 appear here as both. The unit's state is that of its first open request in list order:
// with {9, 0} the answer is 9, and with {6, 1} the closed 6 is passed over and the answer is 1.
TEST_F(ScenDepotQueriesTest, AUnitsOpenAndActiveRequestsFollowTheirStates)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> states;
        // With no open request the depot answers 11, so that value stands for "nothing open" and
        // not for a request on the list.
        std::int32_t stateOf;
        bool open;
        bool active;
    };
    const Case cases[] = {
        {"nothing asked", {}, 11, false, false},
        {"only delivered requests", {6, 4, 5}, 11, false, false},
        {"not required any more: open but not active", {10}, 10, true, false},
        {"no transport: open but not active", {12}, 12, true, false},
        {"a delivered one before a despatched one", {6, 1}, 1, true, true},
        {"held", {13}, 13, true, true},
        {"the first open one answers", {9, 0}, 9, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one depot. Without this, an open request left by an earlier row would
        // stand first in the list and answer for the next one: the 12 of the fourth row would hide
        // the 1 of the fifth.
        base->GetDepot().CancelUnitRequests(unit);
        for (const std::int32_t state : c.states)
            Request(unit, state);
        const ScenDepot& depot = base->GetDepot();
        EXPECT_EQ(depot.GetRequestStateOf(unit), c.stateOf);
        EXPECT_EQ(depot.FindOpenRequest(unit) != nullptr, c.open);
        EXPECT_EQ(depot.HasActiveRequest(unit), c.active);
    }
}

// One request is made for each state from 0 to 13 except 11, with a second one in state 0, which
// makes 14. The counts below are all drawn from that one list, and one request may fall under
// several of them.
TEST_F(ScenDepotQueriesTest, RequestsAreCountedByStateAndPriority)
{
    ScenRealForce* other = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    const std::int32_t states[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13};
    // Even states go to one unit and odd ones to the other, so a count that looked at a single
    // unit would come out short. States from 7 up are emergencies, the lower ones routine.
    for (const std::int32_t state : states)
        Request(state % 2 == 0 ? unit : other, state,
                state >= 7 ? ScenResupplyRequest::kPriorityEmergency : ScenResupplyRequest::kPriorityRoutine);
    const ScenDepot& depot = base->GetDepot();
    EXPECT_EQ(depot.CountUnprocessedRequests(), 2);
    EXPECT_EQ(depot.CountDespatchedRequests(), 1);
    EXPECT_EQ(depot.CountAbortedRequests(), 2);
    EXPECT_EQ(depot.CountArrivedRequests(), 2);
    EXPECT_EQ(depot.CountReturnedRequests(), 1);
    EXPECT_EQ(depot.CountSuspendedRequests(), 5);
    // The 14 requests less the three in the closed states 4, 5 and 6.
    EXPECT_EQ(depot.CountOutstandingRequests(), 11);
    EXPECT_EQ(depot.CountRequestsInState(13), 1);
    // State 11 was left out of the list above, so its count must be nought.
    EXPECT_EQ(depot.CountRequestsInState(11), 0);
    // States 0, 0, 1, 2, 3, 4, 5 and 6 make eight. The closed ones are among them: the priority
    // counts take no notice of state, and routine and emergency together give all 14.
    EXPECT_EQ(depot.CountRoutineRequests(), 8);
    EXPECT_EQ(depot.CountEmergencyRequests(), 6);
    EXPECT_TRUE(depot.HasUnprocessedRequest());
}

// Each request is built to win on one key and lose on a stronger one, so that swapping any two
// keys of the sort would change the expected order.
TEST_F(ScenDepotQueriesTest, RequestsAreServedByStateThenPriorityThenUrgencyThenAge)
{
    // Oldest of all and an emergency, yet it must come last: state 1 ranks behind state 0 before
    // any other key is looked at.
    ScenResupplyRequest* lateState = Request(unit, 1, ScenResupplyRequest::kPriorityEmergency);
    ScenResupplyRequest* routine = Request(unit, 0);
    ScenResupplyRequest* emergencyLow = Request(unit, 0, ScenResupplyRequest::kPriorityEmergency);
    ScenResupplyRequest* emergencyHigh = Request(unit, 0, ScenResupplyRequest::kPriorityEmergency);
    ScenResupplyRequest* emergencyHighLater = Request(unit, 0, ScenResupplyRequest::kPriorityEmergency);
    emergencyLow->SetUrgency(CPodFloat(0.5));
    emergencyHigh->SetUrgency(CPodFloat(1.5));
    // The same state, priority and urgency as emergencyHigh, so only the order of creation is left
    // to separate the two.
    emergencyHighLater->SetUrgency(CPodFloat(1.5));
    // The highest urgency in the list, which still does not lift a routine request above an
    // emergency of urgency 0.5.
    routine->SetUrgency(CPodFloat(2));
    ScenDepot& depot = base->GetDepot();
    depot.SortRequests();
    const std::vector<ScenResupplyRequest*> expected = {emergencyHigh, emergencyHighLater, emergencyLow, routine,
                                                        lateState};
    // Stops the test on a wrong count, since the loop below indexes the depot's list by the
    // expected size.
    ASSERT_EQ(depot.GetRequests().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(depot.GetRequests()[i].Get(), expected[i]) << i;
}

// A sub-base adds its need once with the units drawing on it and once more as a unit drawing on
// the base above. The total is therefore base, sub-base, far unit, sub-base again, then the
// battalion.
TEST_F(ScenDepotQueriesTest, ASubBasesNeedCountsTwiceAndALoopOfSubBasesEnds)
{
    ScenRealForce* subBase = world.AddUnit(world.builder.GetSupplyBase(), 150);
    // The double count applies to a drawing unit that is itself a base, so the test means nothing
    // if this one is not.
    ASSERT_TRUE(subBase->IsBase());
    base->GetDepot().AddDrawingUnit(subBase);
    base->GetDepot().AddDrawingUnit(unit);
    ScenRealForce* far = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    subBase->GetDepot().AddDrawingUnit(far);

    ScenDump expected = Need(*base);
    expected.Add(Need(*subBase));
    expected.Add(Need(*far));
    expected.Add(Need(*subBase));
    expected.Add(Need(*unit));
    ScenDump accumulated;
    base->GetDepot().AccumulateRequirements(accumulated, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    // If the sub-base needed nothing, counting it once or twice would give the same total and the
    // comparison below would prove nothing.
    EXPECT_FALSE(Need(*subBase).IsEmpty());
    EXPECT_EQ(accumulated, expected);

    // The entry-point figure leaves sub-bases out.
    ScenDump entryPoint;
    base->GetDepot().AddSupplyEntryPointRequirements(entryPoint, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    // The far unit drops out together with the sub-base, since it is reached only through it.
    ScenDump withoutSubBases = Need(*base);
    withoutSubBases.Add(Need(*unit));
    EXPECT_EQ(entryPoint, withoutSubBases);

    // A damaged save where the sub-base draws on its own base: the walk
    // does not go round again, it only adds the base's need once more.
    subBase->GetDepot().AddDrawingUnit(base);
    ScenDump looped;
    base->GetDepot().AccumulateRequirements(looped, CPodFloat(1), CPodFloat(1), CPodFloat(1));
    // The expected total from before the loop was made stays as it is. The base is now met a
    // second time, as a unit drawing on its own sub-base, and its need is added without its
    // drawing units being walked again.
    expected.Add(Need(*base));
    EXPECT_EQ(looped, expected);
}

// A ratio is stock over the standard requirement: 30 / 120 gives 0.25 for basics, and 50 / 20
// gives 2.5 for fuel, so it is not held at 1. Ammo has stock but no requirement and gets the
// default value instead of a division by nought.
TEST_F(ScenDepotQueriesTest, StockRatiosAndShortfalls)
{
    ScenDepot& depot = base->GetDepot();
    depot.GetStock().SetAmmo(100);
    depot.GetStock().SetBasics(30);
    depot.GetStock().SetFuel(50);
    depot.GetStandardStockRequirement().SetBasics(120);
    depot.GetStandardStockRequirement().SetFuel(20);
    EXPECT_EQ(depot.GetAmmoStockRatio(), CPodFloat()) << "no requirement, no ratio";
    EXPECT_EQ(depot.GetBasicsStockRatio(), CPodFloat(0.25));
    EXPECT_EQ(depot.GetFuelStockRatio(), CPodFloat(2.5));

    ScenDump nothing;
    EXPECT_FALSE(depot.IsShortOf(nothing));
    ScenDump covered;
    covered.SetAmmo(100);
    covered.SetFuel(10);
    // The wanted ammo equals the 100 in stock: an exact match is covered, not short.
    EXPECT_FALSE(depot.IsShortOf(covered));
    ScenDump wanted;
    wanted.SetBasics(45);
    wanted.SetFuel(10);
    // The call rewrites its argument to what is missing, so a caller that still needs the original
    // figures must keep a copy. Basics become 45 - 30 = 15, and fuel, with 10 wanted and 50 held,
    // becomes 0 and not a negative number.
    EXPECT_TRUE(depot.IsShortOf(wanted));
    EXPECT_EQ(wanted.GetBasics(), 15);
    EXPECT_EQ(wanted.GetFuel(), 0);
}

TEST_F(ScenDepotQueriesTest, TheSmallestCrewOfTheListedVehicles)
{
    // An empty list gives this large figure instead of 0, so a caller has to treat it as "no
    // vehicle" before using it as a crew.
    EXPECT_EQ(ScenDepot::GetSmallestCrew({}), 999999);
    EstabVehicle* car = world.builder.AddVehicle("Staff car", kEstabVehicleCar, 1, CPodFloat(), CPodFloat(1));
    EstabVehicle* lorry = world.builder.AddVehicle("Lorry", kEstabVehicleTruck, 2, CPodFloat(3), CPodFloat(1));
    // The entry's count plays no part: four lorries still answer with the crew of one lorry, 2,
    // and the single car brings the result down to 1.
    EXPECT_EQ(ScenDepot::GetSmallestCrew({{lorry, 4}, {car, 1}}), 1);
    EXPECT_EQ(ScenDepot::GetSmallestCrew({{lorry, 4}}), 2);
}

TEST_F(ScenDepotQueriesTest, ASupplyRunOrRequestIsListedOnce)
{
    ScenDepot& depot = base->GetDepot();
    ScenResupplyRequest* request = Request(unit, 0);
    // Request has already listed it through CreateRequest, so this is a second listing of the same
    // pointer and must change nothing.
    depot.AddRequest(request);
    EXPECT_EQ(depot.GetRequests().size(), 1U);
    EXPECT_TRUE(depot.HasRequest(request));
    depot.RemoveRequest(request);
    EXPECT_FALSE(depot.HasRequest(request));
    // The request was in state 0, which counts as unprocessed, so this turns false only if the
    // removal took out the single entry.
    EXPECT_FALSE(depot.HasUnprocessedRequest());
}
// Writes the depot at versions on either side of each format change. The requirement is kept from
// 89 on, the three separate levels from 119, the drawing units from 84 and the deployment time
// from 86. Stock, owner and the request's state must come back at every version.
TEST_F(ScenDepotQueriesTest, ADepotKeepsWhatItsDataVersionStores)
{
    ScenDepot& depot = base->GetDepot();
    depot.GetStock().SetFuel(70);
    depot.GetStandardStockRequirement().SetBasics(40);
    depot.SetInitialLevels(CPodFloat(0.5), CPodFloat(0.75), CPodFloat(1.25));
    depot.AddDrawingUnit(unit);
    // A minute before the present, so a time that was read back can be told from the default one
    // expected of older files.
    const FPDateTime deployed = world.scenario->GetCurrentTime() - FPDuration::FromMinutes(1);
    depot.SetTimeLastDeployed(deployed);
    Request(unit, ScenResupplyRequest::kSuspendedNoRoute);
    // The units are looked up by ID after every reopening, because the pointers from before it do
    // not stand for the units that were read.
    const std::int32_t baseID = base->GetObjectID();
    const std::int32_t unitID = unit->GetObjectID();
    struct Row
    {
        std::int32_t version;
        bool requirement;
        // 3: the three levels kept; 1: the older single level for all
        // three; 0: the levels a base of those older files starts from (1.0).
        std::int32_t levels;
        bool drawingUnits;
        bool deployTime;
    };
    // Each file is written from the one read before it, newest first: what
    // an older file lacks stays lost.
    const Row rows[] = {
        {ScenVersions::kScenVersionCurrent, true, 3, true, true},
        {119, true, 3, true, true},
        {118, true, 1, true, true},
        {89, true, 1, true, true},
        {88, false, 0, true, true},
        {86, false, 0, true, true},
        {85, false, 0, true, false},
        {84, false, 0, true, false},
        {83, false, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        world.WriteAndReopen(row.version);
        ScenRealForce* read = world.GetUnit(baseID);
        ASSERT_NE(read, nullptr);
        const ScenDepot& loaded = read->GetDepot();
        EXPECT_EQ(loaded.GetOwner(), read);
        EXPECT_EQ(loaded.GetStock().GetFuel(), 70);
        EXPECT_EQ(loaded.GetStandardStockRequirement().GetBasics(), row.requirement ? 40 : 0);
        // The single older level is the ammo one. At 118 the 0.75 and 1.25 are lost and all three
        // levels read 0.5; from 88 down even that is gone and all three read 1.0.
        const CPodFloat ammo = row.levels == 0 ? CPodFloat(1) : CPodFloat(0.5);
        EXPECT_EQ(loaded.GetInitialAmmoLevel(), ammo);
        EXPECT_EQ(loaded.GetInitialBasicsLevel(), row.levels == 3 ? CPodFloat(0.75) : ammo);
        EXPECT_EQ(loaded.GetInitialFuelLevel(), row.levels == 3 ? CPodFloat(1.25) : ammo);
        EXPECT_EQ(loaded.HasDrawingUnit(world.GetUnit(unitID)), row.drawingUnits);
        EXPECT_EQ(loaded.GetTimeLastDeployed(), row.deployTime ? deployed : FPDateTime());
        EXPECT_EQ(loaded.GetRequestStateOf(world.GetUnit(unitID)), ScenResupplyRequest::kSuspendedNoRoute);
    }
}

// A base of 10 lorries carrying 100 each and 2 tankers carrying 50 fuel
// each, all listed by its establishment, with a staff car that carries
// nothing.
class ScenDepotTransportTest : public ScenDepotQueriesTest
{
protected:
    // The lorry has only payload and the tanker only bulk fuel, so each capacity figure in the
    // tests comes from one vehicle type. The car has neither and shows that vehicles of no use for
    // transport are left out.
    ScenDepotTransportTest()
    {
        lorry = world.builder.AddVehicle("Lorry", kEstabVehicleTruck, 2, CPodFloat(), CPodFloat(1));
        lorry->SetPayloadCapacity(CPodFloat(100));
        tanker = world.builder.AddVehicle("Tanker", kEstabVehicleOther, 3, CPodFloat(), CPodFloat(1));
        tanker->SetBulkFuelCapacity(CPodFloat(50));
        EstabVehicle* car = world.builder.AddVehicle("Staff car", kEstabVehicleCar, 1, CPodFloat(), CPodFloat(1));
        EstabForce* estab = world.builder.AddForce("Column base", kEstabArmLogistics, 990, kEstabSizeCompany,
                                                   kEstabRoleBase, 1, 1, 100, kEstabMoveWheeled, CPodFloat(25),
                                                   CPodFloat(15));
        estab->SetEquipmentCount(lorry, 10);
        estab->SetEquipmentCount(tanker, 2);
        estab->SetEquipmentCount(car, 1);
        columnBase = world.AddUnit(estab, 100);
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(lorry, 10);
        equipment.emplace_back(car, 1);
        equipment.emplace_back(tanker, 2);
        columnBase->SetEquipment(equipment);
    }

    // Returns the count of the first entry of that type, or 0 if the type is not listed. A type
    // listed twice would be counted only in part, which is why the test also checks the list's
    // size.
    std::int32_t CountOf(const ScenDepot::VehicleList& vehicles, const EstabVehicle* type)
    {
        for (const ScenDepot::VehicleEntry& entry : vehicles)
            if (entry.type == type)
                return entry.count;
        return 0;
    }

    EstabVehicle* lorry = nullptr;
    EstabVehicle* tanker = nullptr;
    ScenRealForce* columnBase = nullptr;
};

// The number held back is count x strength x 0.2 with the fraction dropped, worked out for each
// vehicle type by itself.
TEST_F(ScenDepotTransportTest, AFifthOfTheTransportIsHeldBackAtTheBasesStrength)
{
    // 10 x 1.0 x 0.2 comes to just under 2: one lorry stays.
    ScenDepot::VehicleList full;
    columnBase->GetDepot().ListAvailableTransport(full);
    ASSERT_EQ(full.size(), 2U) << "the car carries nothing";
    EXPECT_EQ(CountOf(full, lorry), 9);
    // For the tankers 2 x 1.0 x 0.2 is 0.4, which drops to 0, so both are free to go.
    EXPECT_EQ(CountOf(full, tanker), 2);
    // Nine lorries of 100 each; the two tankers give the 2 x 50 = 100 of bulk fuel on the next
    // line.
    EXPECT_EQ(columnBase->GetDepot().GetAvailablePayloadCapacity(), 900);
    EXPECT_EQ(columnBase->GetDepot().GetAvailableBulkFuelCapacity(), 100);
    // The lorry's crew of 2 is below the tanker's 3. Had the car stayed in the list, the answer
    // would be 1.
    EXPECT_EQ(ScenDepot::GetSmallestCrew(full), 2);

    // At half strength 10 x 0.5 x 0.2 is just under 1: none stays.
    columnBase->SetPersonnel(50);
    ScenDepot::VehicleList half;
    columnBase->GetDepot().ListAvailableTransport(half);
    EXPECT_EQ(CountOf(half, lorry), 10);
}

// The stock is first cut to the given fraction, then the tankers take fuel up to their 100. What
// is left of all three kinds shares the lorries' 900 of room by one common ratio, room over load,
// and the tankers' fuel is added back. The last two rows leave no load for the lorries, so there
// must be no division by it.
TEST_F(ScenDepotTransportTest, ARetreatingDepotTakesWhatItsColumnsCarry)
{
    struct Case
    {
        const char* name;
        double fraction;
        ScenDump before;
        std::int32_t ammo;
        std::int32_t basics;
        std::int32_t fuel;
    };
    auto dump = [](std::int32_t ammo, std::int32_t basics, std::int32_t fuel) {
        ScenDump made;
        made.SetAmmo(ammo);
        made.SetBasics(basics);
        made.SetFuel(fuel);
        return made;
    };
    const Case cases[] = {
        // Halved to 200, 200, 150; the tankers keep 100 fuel; 900 of room for
        // the 450 left doubles it: the ratio is not capped.
        {"more room than stock makes the stock grow", 0.5, dump(400, 400, 300), 400, 400, 200},
        // 900 of room for 1800: half of each goes.
        {"less room leaves a share behind", 1.0, dump(900, 900, 100), 450, 450, 100},
        {"fuel the tankers hold is all that goes", 1.0, dump(0, 0, 80), 0, 0, 80},
        {"nothing kept", 0.0, dump(10, 10, 10), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenDepot& depot = columnBase->GetDepot();
        // Each retreat changes the stock, so every row puts its own starting figures in first.
        c.before.CopyTo(depot.GetStock(), false);
        depot.RetreatStock(CPodFloat(c.fraction));
        EXPECT_EQ(depot.GetStock().GetAmmo(), c.ammo);
        EXPECT_EQ(depot.GetStock().GetBasics(), c.basics);
        EXPECT_EQ(depot.GetStock().GetFuel(), c.fuel);
    }
}

// The count is compared with the bytes that remain before any list is sized by it. Otherwise a
// damaged file could ask for room for over two thousand million requests.
TEST(ScenDepotLoadTest, ACountLargerThanTheBytesLeftIsRefusedBeforeAnythingGrows)
{
    // A stock, a requirement, then a request count no file this short can hold.
    CPodByteArchive writer(ScenVersions::kScenVersionCurrent, nullptr);
    ScenDump stock;
    stock.SetBasics(5);
    ScenDump requirement;
    writer.SerializeStorable(stock);
    writer.SerializeStorable(requirement);
    std::int32_t hugeCount = 0x7fffffff;
    // The data ends straight after the count, so not even one request could follow it.
    writer.SerializeInt32(hugeCount);
    const std::vector<std::uint8_t>& bytes = writer.GetBytes();

    ScenDepot depot(nullptr);
    CPodByteArchive reader(bytes.data(), bytes.size(), ScenVersions::kScenVersionCurrent, nullptr);
    reader.SerializeStorable(depot);
    // Failure shows in the reader's flag and the lists stay empty, so whoever loads a depot has to
    // ask the reader whether it failed.
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_TRUE(depot.GetRequests().empty());
    EXPECT_TRUE(depot.GetSupplyRuns().empty());
}

} // namespace
