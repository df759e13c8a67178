// The small questions planners, doctrines and events ask of a force tree,
// on two sides' plain map cut by a river (column 10, impassable but for a
// crossing point in row 5 that only the second movement network uses).

#include "scenario/ScenSideTestWorld.h"

#include "allocation/CanAllBombardmentForcesReachLocFunction.h"
#include "allocation/CullUnitsAssignedToFunction.h"
#include "allocation/CullUnitsNotAssignedToFunction.h"
#include "allocation/DetermineIsolatedFGsFunction.h"
#include "allocation/GetAveFuelLevelForSupplyingDepotsFunction.h"
#include "allocation/GetBridgeCountFunction.h"
#include "allocation/GetBridgingEngUnitsFunction.h"
#include "allocation/GetClosestUnitFunction.h"
#include "allocation/GetConstructionEngUnitsFunction.h"
#include "allocation/GetDugInDefendersFunction.h"
#include "allocation/GetFirstUnreachableUnitFunction.h"
#include "allocation/GetFirstUnusedBridgeUnitWithinRangeFunction.h"
#include "allocation/GetLineSupportUnitsFunction.h"
#include "allocation/GetLowOnFuelFGFunction.h"
#include "allocation/GetSupportUnitsFunction.h"
#include "allocation/GetUnitsWithinRangeOfLocFunction.h"
#include "allocation/HasAssaultUnderwayFunction.h"
#include "allocation/IsEnemyAssaultingWithinRangeFunction.h"
#include "allocation/MustRebuildBridgeFunction.h"
#include "allocation/SetFGLocationFunction.h"
#include "allocation/SplitFGByEngValueFunction.h"
#include "allocation/TransferLineAndLineSptUnitsFunction.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/GetLevelsFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/SeedVectorOfUnitsFunction.h"
#include "planning/ScenMissionPlan.h"
#include "supply/ScenDepot.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Checks the functions that search, filter, split or measure a force group, and the few that alter
// one. A test builds units under a head, gathers them into groups, calls one function or a related
// set, and compares the units or figure that come back. Units come back in the group's walk order,
// so the order in which a test creates subordinates is part of what it expects. Distances are in
// metres on 100 m cells, and the positions are chosen so that a limit falls just beside or exactly
// on a unit. GoogleTest builds a new fixture for each test, so changed fuel, status or terrain
// does not carry over.
constexpr std::int32_t kRiverCode = 10;
constexpr std::int32_t kCrossingPointCode = 50;
constexpr std::int32_t kRiverColumn = 10;
constexpr std::int32_t kCrossingRow = 5;

// Adds named units with chosen establishments, and a river, to the two-sided world of the base
// class. Tests alter a unit after it is made when they need a different deployment, equipment or
// status.
class ForceTreeQueriesTest : public ScenSideTestWorld
{
protected:
    ForceTreeQueriesTest()
    {
        // The sample establishments must exist before a test asks the builder for its howitzer,
        // truck or battery.
        builder.Build();
        terrain.SetEffect(kRiverCode, 0, 0);
        terrain.SetEffect(kCrossingPointCode, 0, 0);
        // The river takes the whole column first and the crossing is put in afterwards; the other
        // way round, this loop would overwrite row 5 and leave no crossing at all.
        for (std::int32_t row = 0; row < kRows; ++row)
            terrain.Put(kRiverColumn, row, kRiverCode);
        terrain.Put(kRiverColumn, kCrossingRow, kCrossingPointCode);
        // The scenario keeps a copy of the map's terrain: bind the map again.
        fixture.scenario->SetMap(terrain.map);
    }

    // A unit of the own side with an establishment, below a superior when given.
    ScenRealForce* Unit(const std::string& name, EstabForce* estab, const Point& at,
                        ScenRealForce* superior = nullptr)
    {
        // The unit starts with 100 men, undeployed and on the map, so a test needs to set only
        // what makes it differ. The establishment may be null, and several tests pass null on
        // purpose to show that the functions cope with it.
        ScenRealForce* unit = AddUnit(own, at);
        unit->SetName(name);
        unit->SetEstab(estab);
        unit->SetPersonnel(100);
        unit->SetDeployment(kScenDeploymentUndeployed);
        if (superior != nullptr) {
            // The link is made in both directions: filling a group from its head goes down through
            // the subordinates, while the unit itself names its superior. Subordinates are met in
            // the order they were added, which is the order of the Unit calls.
            superior->AddSubordinate(unit);
            unit->SetSuperior(superior);
            unit->SetSecondSuperior(superior);
        }
        return unit;
    }

    // The role is what the functions under test mostly sort by, so it has no default. The full
    // strength of 100 matches the men that Unit gives, so such a unit is at strength.
    EstabForce* Estab(std::int32_t role, std::int32_t size = kEstabSizeCompany)
    {
        EstabForce* estab = NewEstab(kEstabArmInfantry);
        estab->SetRole(role);
        estab->SetSize(size);
        estab->SetFullStrength(100);
        return estab;
    }

    // Fills the caller's group and returns that same group, so a call can stand inside another
    // call's arguments. Filling replaces what the group held, which lets a test restore a group
    // after units were culled from it.
    static ScenForceGroup& Tree(ScenForceGroup& group, ScenRealForce* head)
    {
        group.SetRootForceAndSubordinates(head);
        return group;
    }

    // Turns a group into names in walk order, so a failed comparison shows readable names rather
    // than pointers and also catches a changed order.
    static std::vector<std::string> Names(const ScenForceGroup& group)
    {
        std::vector<ScenRealForce*> units;
        SeedVectorOfUnits(group, units);
        return Names(units);
    }
    static std::vector<std::string> Names(const std::vector<ScenRealForce*>& units)
    {
        std::vector<std::string> names;
        for (const ScenRealForce* unit : units)
            names.push_back(unit->GetName());
        return names;
    }

    // Bound to the base class's establishment database, which is already constructed when this
    // member is initialised.
    EstabSampleBuilder builder{estabDatabase};
};

// The candidates lie at known distances from the target: Bare 10 m, Near 100 m, the two ties 300 m
// each and HQ 400 m. The farthest is the only headquarters, so the headquarters case cannot pass
// by distance alone.
TEST_F(ForceTreeQueriesTest, TheClosestUnitIsTheFirstMetOfEqualsAndCanBeAHeadquartersOnly)
{
    const Point target = Centre(2, 2);
    EstabForce* line = Estab(kEstabRoleLine);
    ScenRealForce* hq = Unit("HQ", Estab(kEstabRoleHQ, kEstabSizeBattalion), {250, 650});
    ScenRealForce* near = Unit("Near", line, {350, 250}, hq);
    ScenRealForce* tieFirst = Unit("Tie first", line, {550, 250}, hq);
    ScenRealForce* tieSecond = Unit("Tie second", line, {250, 550}, hq);
    // Nearest of all and without an establishment, so it must be accepted in the plain search, yet
    // passed over without reading a role when only headquarters are wanted.
    ScenRealForce* bare = Unit("Bare", nullptr, {260, 250}, hq);
    ScenForceGroup all;
    Tree(all, hq);
    ScenForceGroup ties;
    // The order of adding decides the tie: Tie first is the head, so it is met first, and an
    // equally near unit met later must not replace it.
    ties.SetRootForce(tieFirst);
    ties.AddForce(tieSecond);
    ScenForceGroup linesOnly;
    linesOnly.SetRootForce(near);
    linesOnly.AddForce(tieFirst);

    struct Case
    {
        const char* name;
        const ScenForceGroup& group;
        std::int32_t range;
        bool headquartersOnly;
        const ScenRealForce* expected;
    };
    // A range of 9 stops one metre short of Bare at 10 m, so nothing is found and the answer is
    // null rather than the nearest unit outside the range.
    const Case cases[] = {
        {"the nearest of all, even without an establishment", all, 1000, false, bare},
        {"none within the range", all, 9, false, nullptr},
        {"headquarters only passes over nearer units", all, 1000, true, hq},
        {"of two at the same distance the first in the walk", ties, 1000, false, tieFirst},
        {"no headquarters, none", linesOnly, 1000, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetClosestUnit(c.group, c.range, target, c.headquartersOnly), c.expected);
    }
    (void)near;
}

// The battery decides alone: the rifles head the group but cannot bombard, so they must neither
// block the answer nor end the search.
TEST_F(ForceTreeQueriesTest, BombardingUnitsReachAPointBetweenTheirNearestAndFarthestRange)
{
    ScenRealForce* battery = Unit("Battery", builder.GetArtilleryBattery(), Centre(2, 2));
    CPodVector<ScenUnitEquipment> guns;
    guns.emplace_back(builder.GetHowitzer(), 4);
    battery->SetEquipment(guns);
    // The new guns count only once the equipment is recomputed; the check that the battery can
    // bombard and both ranges read below depend on it.
    battery->RecomputeEquipment();
    ASSERT_TRUE(battery->CanBombard());
    const std::int32_t nearest = battery->GetBombardMinRange(1);
    const std::int32_t farthest = battery->GetBombardMaxRange(1);
    // With a nearest range of 0 the first case would lie one metre west of the battery, within
    // range, and its expected answer would be wrong.
    ASSERT_GT(nearest, 0);
    ScenRealForce* rifles = Unit("Rifles", Estab(kEstabRoleLine), Centre(2, 3));
    ScenForceGroup group;
    group.SetRootForce(rifles);
    group.AddForce(battery);
    const Point from = battery->GetLocation();

    struct Case
    {
        const char* name;
        Point point;
        bool reaches;
    };
    // The points lie due east of the battery, so the offset in x is the distance. Both limits are
    // inclusive, and one metre past either of them is out of reach.
    const Case cases[] = {
        {"inside the nearest range", {from.x + nearest - 1, from.y}, false},
        {"at the nearest range", {from.x + nearest, from.y}, true},
        {"at the farthest range", {from.x + farthest, from.y}, true},
        {"beyond the farthest range", {from.x + farthest + 1, from.y}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanAllBombardmentForcesReachLoc(group, c.point), c.reaches);
    }
    // Off the map the battery does not count, and without bombarding units
    // every point is reached.
    battery->SetStatus(kScenForceDestroyed);
    // The point is the battery's own position, at distance 0 and so inside its nearest range. If
    // the destroyed battery still counted, the answer would be false.
    EXPECT_TRUE(CanAllBombardmentForcesReachLoc(group, from));
    ScenForceGroup riflesOnly;
    riflesOnly.SetRootForce(rifles);
    EXPECT_TRUE(CanAllBombardmentForcesReachLoc(riflesOnly, from));
}

// Only units whose establishment needs fuel enter the average. Walkers need none and Bare has no
// establishment, so neither adds to the sum or to the divisor.
TEST_F(ForceTreeQueriesTest, TheDepotsFuelIsAveragedOverTheFuelUsingUnits)
{
    EstabForce* motorised = Estab(kEstabRoleLine);
    motorised->SetFuelNeed(CPodFloat(10));
    ScenRealForce* base = Unit("Base", Estab(kEstabRoleBase), Centre(1, 1));
    // Stock over standard requirement gives this depot's level: 300 / 600 = 0.5.
    base->GetDepot().GetStock().SetFuel(300);
    base->GetDepot().GetStandardStockRequirement().SetFuel(600);
    ScenRealForce* supplied = Unit("Supplied", motorised, Centre(2, 2));
    supplied->SetBase(base);
    ScenRealForce* unsupplied = Unit("Unsupplied", motorised, Centre(2, 3));
    ScenRealForce* walkers = Unit("Walkers", Estab(kEstabRoleLine), Centre(2, 4));
    ScenRealForce* bare = Unit("Bare", nullptr, Centre(2, 5));

    ScenForceGroup group;
    group.SetRootForce(walkers);
    for (ScenRealForce* unit : {supplied, unsupplied, bare})
        group.AddForce(unit);
    // (0.5 + 0) / 2: the unit without a base counts with nothing.
    EXPECT_EQ(GetAveFuelLevelForSupplyingDepots(group), CPodFloat(0.25));

    // A base without a standard fuel stock gives no ratio: its unit is left out.
    base->GetDepot().GetStandardStockRequirement().SetFuel(0);
    // Supplied drops out of both the sum and the divisor, which leaves Unsupplied alone with
    // nothing: 0 / 1 = 0. The zero requirement must not be divided by.
    EXPECT_EQ(GetAveFuelLevelForSupplyingDepots(group), CPodFloat(0));
    ScenForceGroup noFuelUsers;
    noFuelUsers.SetRootForce(walkers);
    // With no fuel user to average, the answer is a full 1 rather than 0, so a group on foot, or
    // an empty one as on the next line, does not look short of fuel.
    EXPECT_EQ(GetAveFuelLevelForSupplyingDepots(noFuelUsers), CPodFloat(1));
    EXPECT_EQ(GetAveFuelLevelForSupplyingDepots(ScenForceGroup()), CPodFloat(1));
}

// The count follows what the group holds, not the links between the units: Head has a child and a
// grandchild, but a group given Head alone has one level.
TEST_F(ForceTreeQueriesTest, TheLevelsOfATreeCountFromTheHead)
{
    EstabForce* estab = Estab(kEstabRoleLine);
    ScenRealForce* head = Unit("Head", estab, Centre(1, 1));
    ScenRealForce* child = Unit("Child", estab, Centre(1, 2), head);
    Unit("Grandchild", estab, Centre(1, 3), child);
    ScenForceGroup group;
    EXPECT_EQ(GetLevelsFunction::GetLevels(group), 0);
    group.SetRootForce(head);
    EXPECT_EQ(GetLevelsFunction::GetLevels(group), 1);
    // Tree brings in the subordinates, so the same group now counts Head, Child and Grandchild as
    // three levels. An empty group counts 0.
    EXPECT_EQ(GetLevelsFunction::GetLevels(Tree(group, head)), 3);
}

// Both task points lie west of the river, so units on the east bank are cut off. The two islands
// given at the start have heads on the east bank, where the mobile units can reach them.
TEST_F(ForceTreeQueriesTest, CutOffUnitsJoinEveryIslandTheyReachOrHeadANewOne)
{
    const Point pointA = Centre(2, 2);
    const Point pointB = Centre(3, 8);
    EstabForce* line = Estab(kEstabRoleLine);
    EstabForce* fixed = Estab(kEstabRoleStatic);
    ScenRealForce* head = Unit("Head", line, Centre(2, 5));
    ScenRealForce* across = Unit("Across", line, Centre(15, 2), head);
    ScenRealForce* alsoAcross = Unit("Also across", line, Centre(15, 8), head);
    // Stands on the far bank like the two units that join the islands, so only its being passed as
    // the excluded unit keeps it out of them.
    ScenRealForce* excluded = Unit("Excluded", line, Centre(16, 6), head);
    Unit("On this bank", line, Centre(4, 4), head);
    ScenRealForce* fortAcross = Unit("Fort across", fixed, Centre(18, 6), head);
    ScenRealForce* fortHere = Unit("Fort here", fixed, Centre(4, 8), head);
    ScenForceGroup group;
    Tree(group, head);

    DetermineIsolatedFGsFunction::IslandList islands;
    for (const Point& at : {Centre(16, 3), Centre(17, 9)}) {
        CPtr<ScenForceGroup> island(new ScenForceGroup());
        // The island heads are made without a superior, so they are not part of the tree being
        // searched and do not appear as cut-off units themselves.
        island->SetRootForce(AddUnit(own, at));
        islands.push_back(island);
    }
    // New islands are added behind those already in the list, in walk order. That is why the fort
    // across the river, created before the fort on this bank, is expected at index 2 and the other
    // at index 3.
    DetermineIsolatedFGs(group, islands, pointA, pointB, excluded, TaskType::kDefend);
    // Both units across the river join both islands; each fort heads one of
    // its own, the one on this bank too, as a fort cannot move to its task.
    ASSERT_EQ(islands.size(), 4U);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(islands[i]->ContainsForce(across)) << i;
        EXPECT_TRUE(islands[i]->ContainsForce(alsoAcross)) << i;
        EXPECT_FALSE(islands[i]->ContainsForce(excluded)) << i;
    }
    EXPECT_EQ(islands[2]->GetHead(), fortAcross);
    EXPECT_EQ(islands[3]->GetHead(), fortHere);
    // True although this island has a head, as checked just above, so IsEmpty does not tell
    // whether a group has a head. Code that needs to know that must ask for the head itself.
    EXPECT_TRUE(islands[2]->IsEmpty());
}

// A fort that cannot move is still of use if it can fire on point B, but only when the task is to
// bombard. For other tasks its reach does not help.
TEST_F(ForceTreeQueriesTest, AFortThatCanShellPointBFromWhereItStandsIsNotCutOff)
{
    EstabForce* fortGuns = builder.AddForce("Fort Guns", kEstabArmArtillery, 215, kEstabSizeCompany,
                                            kEstabRoleStatic, 9, 4, 100, kEstabMoveFoot, CPodFloat(0), CPodFloat(0));
    fortGuns->SetEquipmentCount(builder.GetHowitzer(), 2);
    // The range read next comes from the computed firepower, so this must follow the setting of
    // the howitzer count.
    fortGuns->ComputeFirepower();
    const std::int32_t reach = fortGuns->GetBombardMaxRange(1);
    ASSERT_GT(reach, 0);
    ScenRealForce* head = Unit("Head", Estab(kEstabRoleLine), Centre(2, 5));
    Unit("Fort", fortGuns, Centre(4, 8), head);
    ScenForceGroup group;
    Tree(group, head);
    struct Case
    {
        const char* name;
        std::int32_t taskType;
        Point pointB;
        std::size_t islands;
    };
    // In the first and third cases point B is the fort's own position. Only the task type differs,
    // and it alone turns no island into one. The middle case lies one metre beyond the reach.
    const Case cases[] = {
        {"bombarding within reach", TaskType::kBombard, Centre(4, 8), 0},
        {"bombarding out of reach", TaskType::kBombard, {Centre(4, 8).x + reach + 1, Centre(4, 8).y}, 1},
        {"defending", TaskType::kDefend, Centre(4, 8), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function adds to the list it is given, so a list shared between cases would carry
        // islands over and spoil the counts.
        DetermineIsolatedFGsFunction::IslandList islands;
        DetermineIsolatedFGs(group, islands, Centre(2, 2), c.pointB, nullptr, c.taskType);
        EXPECT_EQ(islands.size(), c.islands);
    }
}

// Across stands in the same row as the crossing, yet it counts as unreachable: the first question
// goes by the network that cannot use the crossing point, while the bridge question also looks at
// the one that can.
TEST_F(ForceTreeQueriesTest, ReachAndBridgeNeedsFollowTheTwoMovementNetworks)
{
    EstabForce* line = Estab(kEstabRoleLine);
    ScenRealForce* head = Unit("Head", line, Centre(2, 5));
    ScenRealForce* here = Unit("Here", line, Centre(4, 2), head);
    ScenRealForce* across = Unit("Across", line, Centre(15, 5), head);
    ScenForceGroup both;
    Tree(both, head);
    // Holds only the two units west of the river, for whom the same site needs no crossing.
    ScenForceGroup thisBank;
    thisBank.SetRootForce(head);
    thisBank.AddForce(here);

    const Point site = Centre(5, 5);
    EXPECT_EQ(GetFirstUnreachableUnit(both, site), across);
    EXPECT_EQ(GetFirstUnreachableUnit(thisBank, site), nullptr);
    // Across the river the site is reached only over the crossing point.
    EXPECT_TRUE(MustRebuildBridge(both, site));
    EXPECT_FALSE(MustRebuildBridge(thisBank, site));
    // A site in the river is first moved to the nearest ground each unit can
    // reach: on its own bank, so no unit needs a bridge to get there.
    EXPECT_FALSE(MustRebuildBridge(both, Centre(kRiverColumn, 2)));
}

// The enemy assault is 300 m from Far off, within the 400 m asked for, and about 1200 m from Head.
// Far off is therefore the only unit that can give a true answer.
TEST_F(ForceTreeQueriesTest, WithTheNullPointEveryUnitIsAskedAboutAnEnemyAssault)
{
    EstabForce* line = Estab(kEstabRoleLine);
    ScenRealForce* head = Unit("Head", line, Centre(2, 2));
    ScenRealForce* farOff = Unit("Far off", line, Centre(8, 10), head);
    ScenForceGroup group;
    Tree(group, head);
    ScenIntelEnemyForce* assault = AddPicture(own, {farOff->GetLocation().x + 300, farOff->GetLocation().y});
    assault->SetKind(TaskType::kAssault);

    struct Case
    {
        const char* name;
        Point point;
        std::int32_t range;
        bool expected;
    };
    // Far off is 600 m across and 800 m down from the point, so 1000 m away. A range of 1300 less
    // 300 leaves 1000, and a unit exactly at that limit is not asked; 1500 leaves 1200 and takes
    // it in. With the null point the range of 0 is ignored.
    const Case cases[] = {
        {"the null point: every unit", FPNullPoint, 0, true},
        {"only units within the range less 300 m of the point", Centre(2, 2), 1300, false},
        {"the far unit within it", Centre(2, 2), 1500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsEnemyAssaultingWithinRange(group, c.point, c.range, 400), c.expected);
    }
    // A unit off the map asks nothing.
    farOff->SetStatus(kScenForceDestroyed);
    // Head is still on the map and still asked, but the assault is too far from it, so the answer
    // changes to false.
    EXPECT_FALSE(IsEnemyAssaultingWithinRange(group, FPNullPoint, 0, 400));
}

TEST_F(ForceTreeQueriesTest, CullingThinsTheSecondGroupAndLeavesTheAssignedOne)
{
    EstabForce* line = Estab(kEstabRoleLine);
    ScenRealForce* head = Unit("Head", line, Centre(1, 1));
    ScenRealForce* a = Unit("A", line, Centre(1, 2), head);
    Unit("B", line, Centre(1, 3), head);
    Unit("C", line, Centre(1, 4), head);
    ScenForceGroup assigned;
    assigned.SetRootForce(head);
    assigned.AddForce(a);

    ScenForceGroup group;
    // The first argument says which units are assigned and the second is thinned in place, keeping
    // its walk order. Swapping them would cut down the wrong group.
    CullUnitsNotAssignedTo(assigned, Tree(group, head));
    EXPECT_EQ(Names(group), (std::vector<std::string>{"Head", "A"}));
    EXPECT_EQ(Names(assigned), (std::vector<std::string>{"Head", "A"}));

    ScenForceGroup justA;
    justA.SetRootForce(a);
    // The call above removed B and C, so the group is filled again before the opposite cull takes
    // out A alone.
    CullUnitsAssignedTo(justA, Tree(group, head));
    EXPECT_EQ(Names(group), (std::vector<std::string>{"Head", "B", "C"}));
}

// One tree serves all the collectors, so each query must pick its own units from among the others,
// including a destroyed one and one without an establishment.
TEST_F(ForceTreeQueriesTest, CollectorsTakeTheUnitsTheyAskForAndPassOverOthers)
{
    EstabForce* engineers = Estab(kEstabRoleLineSupport);
    engineers->SetEngineerValue(3);
    ScenRealForce* head = Unit("Head", Estab(kEstabRoleHQ), Centre(1, 1));
    ScenRealForce* bridging = Unit("Bridging", engineers, Centre(1, 2), head);
    bridging->SetBridgeCount(2);
    Unit("Sappers", engineers, Centre(1, 3), head);
    ScenRealForce* dugIn = Unit("Dug in", Estab(kEstabRoleSupport), Centre(1, 4), head);
    dugIn->SetDeployment(kScenDeploymentDugIn);
    ScenRealForce* dry = Unit("Dry", builder.GetInfantryBattalion(), Centre(6, 6), head);
    CPodVector<ScenUnitEquipment> trucks;
    trucks.emplace_back(builder.GetTruck(), 10);
    dry->SetEquipment(trucks);
    // Recomputing makes the ten trucks count as the unit's equipment. The fuel is set to 0
    // afterwards, so that the recomputation cannot change it.
    dry->RecomputeEquipment();
    ScenRealForce* gone = Unit("Gone", Estab(kEstabRoleSupport), Centre(8, 8), head);
    Unit("Bare", nullptr, Centre(1, 6), head);
    ScenForceGroup group;
    Tree(group, head);
    // Set only after the tree is filled, so Gone is in the group and its absence from the answers
    // comes from the collectors, not from the filling.
    gone->SetStatus(kScenForceDestroyed);
    dry->SetFuelQuantity(CPodFloat(0));

    using Query = std::function<std::vector<std::string>()>;
    // Adapter for the collectors that append to a vector: it gives them an empty one and returns
    // the names.
    const auto units = [](void (*collect)(const ScenForceGroup&, std::vector<ScenRealForce*>&),
                          const ScenForceGroup& from) {
        std::vector<ScenRealForce*> found;
        collect(from, found);
        return Names(found);
    };
    // Adapter for the collectors that fill a group. Their arguments differ, so the caller wraps
    // the call in a lambda that receives the fresh target group.
    const auto into = [](const std::function<void(ScenForceGroup&)>& collect) {
        ScenForceGroup target;
        collect(target);
        return Names(target);
    };
    struct Case
    {
        const char* name;
        Query query;
        std::vector<std::string> expected;
    };
    // Units stand 100 m apart down column 1. Dug in is 300 m from the point and so within 400 m,
    // but not within 200 m. Sappers, at exactly 200 m, still counts as within range.
    const Case cases[] = {
        {"bridge carriers", [&] { return units(GetBridgingEngUnits, group); }, {"Bridging"}},
        {"engineers without bridges", [&] { return units(GetConstructionEngUnits, group); }, {"Sappers"}},
        {"line support on the map", [&] { return units(GetLineSupportUnits, group); }, {"Bridging", "Sappers"}},
        {"support on the map", [&] { return units(GetSupportUnits, group); }, {"Dug in"}},
        {"deployed near a point",
         [&] { return into([&](ScenForceGroup& t) { GetDugInDefenders(group, t, Centre(1, 1), 400); }); },
         {"Dug in"}},
        {"within range of a point",
         [&] { return into([&](ScenForceGroup& t) { GetUnitsWithinRangeOfLoc(group, 200, Centre(1, 1), t); }); },
         {"Head", "Bridging", "Sappers"}},
        {"low on fuel",
         [&] { return into([&](ScenForceGroup& t) { GetLowOnFuelFG(group, t, CPodFloat(0.1)); }); },
         {"Dry"}},
        {"engineers on the map apart",
         [&] {
             // The split fills two groups, so both are joined into one list with a bar between
             // them; a unit on the wrong side then fails the comparison. Bare goes with the
             // non-engineers, and Gone must appear in neither group.
             ScenForceGroup others;
             const std::vector<std::string> with =
                 into([&](ScenForceGroup& t) { SplitFGByEngValue(group, t, others); });
             std::vector<std::string> both = with;
             both.push_back("|");
             for (const std::string& name : Names(others))
                 both.push_back(name);
             return both;
         },
         {"Bridging", "Sappers", "|", "Head", "Dug in", "Dry", "Bare"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.query(), c.expected);
    }
    EXPECT_TRUE(GetBridgeCount(group));
    // Bridging is 100 m from the point, so a range of 200 m finds it and the 50 m on the next line
    // does not. Null means that no carrier qualifies.
    EXPECT_EQ(GetFirstUnusedBridgeUnitWithinRange(group, 200, Centre(1, 1)), bridging);
    EXPECT_EQ(GetFirstUnusedBridgeUnitWithinRange(group, 50, Centre(1, 1)), nullptr);
    ScenForceGroup noBridges;
    noBridges.SetRootForce(dugIn);
    EXPECT_FALSE(GetBridgeCount(noBridges));
}

// The role decides what moves: line and line support units leave, while the headquarters and the
// support unit stay, both groups keeping their walk order.
TEST_F(ForceTreeQueriesTest, LineUnitsMoveToTheDestinationAndAGroupMovesToAPoint)
{
    EstabForce* line = Estab(kEstabRoleLine);
    ScenRealForce* head = Unit("Head", Estab(kEstabRoleHQ), Centre(1, 1));
    Unit("Rifles", line, Centre(1, 2), head);
    Unit("Mortars", Estab(kEstabRoleLineSupport), Centre(1, 3), head);
    Unit("Guns", Estab(kEstabRoleSupport), Centre(1, 4), head);
    ScenForceGroup group;
    Tree(group, head);
    ScenForceGroup destination;
    TransferLineAndLineSptUnits(group, destination);
    EXPECT_EQ(Names(group), (std::vector<std::string>{"Head", "Guns"}));
    EXPECT_EQ(Names(destination), (std::vector<std::string>{"Rifles", "Mortars"}));
    // Nothing to move leaves the destination alone.
    ScenForceGroup untouched;
    // The first transfer already took the line units, so this second run on the same group finds
    // none and must not give the destination a head.
    TransferLineAndLineSptUnits(group, untouched);
    EXPECT_FALSE(untouched.HasHead());

    SetFGLocation(group, Centre(7, 7));
    EXPECT_EQ(head->GetLocation(), Centre(7, 7));
}

// A task leads to its mission plan, the plan to its boss task, and so on upwards. Here assault
// leads to companyAttack and then to attack, so the unit's assault counts for both of those, but
// not for otherAttack.
TEST_F(ForceTreeQueriesTest, AnAssaultIsUnderwayWhenItsPlansLeadUpToTheTask)
{
    const auto task = [this](std::int32_t type) {
        auto* made = new ScenTask();
        fixture.database->AddObject(made);
        made->SetType(type);
        return made;
    };
    const auto plan = [this](ScenTask* boss) {
        auto* made = new ScenMissionPlan();
        fixture.database->AddObject(made);
        made->SetBossTask(boss);
        return made;
    };
    ScenTask* attack = task(TaskType::kAttack);
    ScenTask* companyAttack = task(TaskType::kAttack);
    companyAttack->SetMissionPlan(plan(attack));
    ScenTask* assault = task(TaskType::kAssault);
    assault->SetMissionPlan(plan(companyAttack));
    ScenTask* otherAttack = task(TaskType::kAttack);

    EstabForce* line = Estab(kEstabRoleLine);
    ScenRealForce* head = Unit("Head", line, Centre(1, 1));
    // The only unit given a task. Head has none and must simply be passed over.
    ScenRealForce* assaulting = Unit("Assaulting", line, Centre(1, 2), head);
    assaulting->SetTask(assault);
    ScenForceGroup group;
    Tree(group, head);
    EXPECT_TRUE(HasAssaultUnderway(group, *attack));
    EXPECT_TRUE(HasAssaultUnderway(group, *companyAttack));
    EXPECT_FALSE(HasAssaultUnderway(group, *otherAttack));

    // Plans that lead round in a circle end the climb.
    attack->SetMissionPlan(plan(companyAttack));
    // The circle runs from attack to companyAttack and back. The question is put for otherAttack,
    // which is not on it, because a task on the circle would be found before the climb came round
    // again.
    EXPECT_FALSE(HasAssaultUnderway(group, *otherAttack));
    // Another task, or off the map: no assault.
    assaulting->SetStatus(kScenForceDestroyed);
    // The plans still lead from the assault to attack, so only the unit's being off the map can
    // make this false.
    EXPECT_FALSE(HasAssaultUnderway(group, *attack));
}
} // namespace
