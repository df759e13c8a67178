// Route requests for force groups and supply transports, the nearest group
// that can reach a point, and how long groups take to move. The map is the
// sides' plain map with a strip of woods (columns 1 to 3) that men on foot
// cross and vehicles cannot enter.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/PrepareRouteSearch.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabSide.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapRouteFinder.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Checks how a force group or supply transport is turned into a route request, and what depends on
// the same movement tables: finding the nearest connected group and timing a finished route. A
// request has up to three legs, and the tests follow how its waypoints shift to cells the main
// movement type can enter and which table serves each leg. Threat data comes from the side's and
// the enemy's intel layers and is scaled by a divisor, where zero leaves it out. The fixture
// paints the woods and builds the unit types first; each test then places units, groups them and
// prepares a request.
constexpr std::int32_t kRouteSearchWoodsCode = 10;
constexpr std::int32_t kRouteSearchFoot = 1;
constexpr std::int32_t kRouteSearchWheeled = 5;
constexpr std::int32_t kRouteSearchAir = 6;
constexpr std::int32_t kRouteSearchSea = 7;

// Supplies a slow HQ on foot and a lorried company, so one group can mix two movement types. The
// strip of woods is what forces their legs apart.
class PrepareRouteSearchTest : public ScenSideTestWorld
{
protected:
    PrepareRouteSearchTest()
    {
        builder.Build();
        // The first effect is for men on foot and the second for vehicles: full going for one,
        // none for the other.
        terrain.SetEffect(kRouteSearchWoodsCode, CPodFloat(1), CPodFloat(0));
        for (std::int32_t row = 0; row < kRows; ++row)
            for (std::int32_t column = 1; column <= 3; ++column)
                terrain.Put(column, row, kRouteSearchWoodsCode);
        // Set once the woods are painted, so that the movement tables take them in.
        fixture.scenario->SetMap(terrain.map);
        footHQ = builder.AddForce("Foot HQ", kEstabArmInfantry, 1, kEstabSizeBattalion, kEstabRoleHQ, 1, 1, 50,
                                  kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
        lorried = builder.AddForce("Lorried", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleLine, 1, 1, 100,
                                   kEstabMoveWheeled, CPodFloat(40), CPodFloat(30));
        auto* sideEstab = new EstabSide();
        estabDatabase.AddObject(sideEstab);
        // The 3 and 4 match the avoidance classes expected below: 3 for infantry and supply, 4 for
        // an armour-heavy group.
        sideEstab->SetValues(3, 4);
        own->SetEstabSide(sideEstab);
    }

    // Places a unit of the own side with middling ratings and, for two of the types, vehicles. Any
    // other type starts without equipment, which ArmedGroup relies on to keep the firepower in the
    // head alone.
    ScenRealForce* Unit(EstabForce* estab, const Point& at, ScenRealForce* superior = nullptr, std::int32_t men = 100)
    {
        ScenRealForce* unit = AddUnit(own, at, men);
        unit->SetEstab(estab);
        // The four ratings are set alike through member pointers, so differences between groups
        // come from their equipment and number, not their quality.
        for (auto setter : {&ScenBaseForce::SetCohesion, &ScenBaseForce::SetMorale, &ScenBaseForce::SetTraining,
                            &ScenBaseForce::SetExperience})
            (unit->*setter)(CPodFloat(0.5));
        if (estab == lorried || estab == builder.GetTankCompany()) {
            CPodVector<ScenUnitEquipment> equipment;
            if (estab == lorried)
                equipment.emplace_back(builder.GetTruck(), 5);
            else
                equipment.emplace_back(builder.GetTank(), 14);
            unit->SetEquipment(equipment);
            unit->RecomputeEquipment();
        }
        // The link is made from both ends: the superior lists the unit, and the unit names it as
        // both its superiors.
        if (superior != nullptr) {
            superior->AddSubordinate(unit);
            unit->SetSuperior(superior);
            unit->SetSecondSuperior(superior);
        }
        return unit;
    }

    // A group of a head with rifles and n - 1 unarmed subordinates of the
    // same ratings: the same firepower spread over n forces.
    std::unique_ptr<ScenForceGroup> ArmedGroup(std::int32_t n)
    {
        ScenRealForce* head = Unit(builder.GetInfantryBattalion(), Centre(15, 2));
        CPodVector<ScenUnitEquipment> rifles;
        rifles.emplace_back(builder.GetRifle(), 450);
        head->SetEquipment(rifles);
        head->RecomputeEquipment();
        for (std::int32_t i = 1; i < n; ++i)
            Unit(builder.GetInfantryBattalion(), Centre(15, 2), head);
        auto group = std::make_unique<ScenForceGroup>();
        // Called after the subordinates are attached, because the group gathers them from the
        // head.
        group->SetRootForceAndSubordinates(head);
        return group;
    }

    // Callers compare the returned address, so a leg must point at the scenario's own table and
    // not at a copy of it.
    static const MapMovementTable* Table(std::int32_t type) { return ScenScenario::GetMovementTable(type, 0).Get(); }

    EstabSampleBuilder builder{estabDatabase};
    EstabForce* footHQ = nullptr;
    EstabForce* lorried = nullptr;
};

// The head stands in woods its lorries cannot enter. It gets a first leg on foot to a cell on the
// wheeled table, and the remaining legs use the group's wheeled type.
TEST_F(PrepareRouteSearchTest, AFootHeadOfAMotorisedGroupWalksToWhereTheVehiclesGoOn)
{
    ScenRealForce* head = Unit(footHQ, Centre(2, 2));
    Unit(lorried, Centre(2, 3), head);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(head);
    // Stops the test if the group does not count as wheeled, since every leg expected below
    // follows from that.
    ASSERT_EQ(GetRouteMovementType(&group), kRouteSearchWheeled);

    FPRouteInput request;
    PrepareRouteSearch(request, &group, Centre(2, 2), Centre(15, 2), RouteSearchSettings{});
    EXPECT_EQ(request.GetStartPoint(), Centre(2, 2));
    EXPECT_NE(request.GetFirstWaypoint(), Centre(2, 2));
    EXPECT_TRUE(Table(kRouteSearchWheeled)->IsSetAt(request.GetFirstWaypoint()));
    // The destination is on open ground, so the second waypoint is the destination itself.
    EXPECT_EQ(request.GetSecondWaypoint(), Centre(15, 2));
    EXPECT_EQ(request.GetFirstLegTable(), Table(kRouteSearchFoot));
    EXPECT_EQ(request.GetMiddleLegTable(), Table(kRouteSearchWheeled));
    EXPECT_EQ(request.GetLastLegTable(), Table(kRouteSearchWheeled));
    EXPECT_TRUE(request.AreLegsConnected());
    // Head and subordinate have 100 men each.
    EXPECT_EQ(request.GetPersonnel(), 200);
    EXPECT_EQ(request.GetSpeed(), group.GetValues(false)->minSpeed[1]); // the slowest member's normal speed
}

TEST_F(PrepareRouteSearchTest, AHeadThatMovesLikeItsGroupGetsNoFirstLeg)
{
    ScenRealForce* head = Unit(lorried, Centre(5, 2));
    Unit(lorried, Centre(5, 3), head);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(head);
    FPRouteInput request;
    PrepareRouteSearch(request, &group, Centre(5, 2), Centre(15, 2), RouteSearchSettings{});
    // The first waypoint equals the start, so the first leg has no length; its table is still the
    // group's own.
    EXPECT_EQ(request.GetFirstWaypoint(), Centre(5, 2));
    EXPECT_EQ(request.GetFirstLegTable(), Table(kRouteSearchWheeled));
    EXPECT_FALSE(request.IsDisrupted());
    // A retreating head marks the request.
    head->SetRoutStatus(kScenRoutRetreating);
    // The same request is filled again, so the mark must come from the head's new status.
    PrepareRouteSearch(request, &group, Centre(5, 2), Centre(15, 2), RouteSearchSettings{});
    EXPECT_TRUE(request.IsDisrupted());
}

TEST_F(PrepareRouteSearchTest, WithoutAThreatDivisorNoThreatIsWrittenButTheRestIs)
{
    std::unique_ptr<ScenForceGroup> group = ArmedGroup(1);
    RouteSearchSettings settings;
    // Zero switches the threat off. The strength then stays 0 and both threat grids and the
    // control grid are left empty, while map, terrain and route options are still filled in.
    settings.threatDivisor = CPodFloat(0);
    settings.routeType = 1;
    settings.searchOption = 4;
    FPRouteInput request;
    PrepareRouteSearch(request, group.get(), Centre(15, 2), Centre(15, 8), settings);
    EXPECT_FALSE(request.HasThreatGrid());
    EXPECT_FALSE(request.HasSecondThreatGrid());
    EXPECT_EQ(request.GetOwnStrength(), 0);
    EXPECT_TRUE(request.GetControlGrid().empty());
    EXPECT_EQ(request.GetRouteType(), 1);
    EXPECT_EQ(request.GetCoverKind(), group->GetHead()->GetPostureClass());
    EXPECT_EQ(request.GetSearchOption(), 4);
    EXPECT_NE(request.GetMap(), nullptr);
    EXPECT_NE(request.GetTerrainTable(), nullptr);
}

// The planners' usual request weighs the threat: the own side's picture of
// the enemy's anti-personnel cover, the enemy's own cover map, the control
// grid, and the group's fire as the threat it may accept.
TEST_F(PrepareRouteSearchTest, TheUsualRequestCarriesTheThreatSetting)
{
    std::unique_ptr<ScenForceGroup> group = ArmedGroup(1);
    FPRouteInput request;
    PrepareRouteSearch(request, group.get(), Centre(15, 2), Centre(15, 8), RouteSearchSettings{});
    // Equal addresses mean the request looks straight into the intel layers without copying them,
    // so both sides' intel must outlive the request.
    EXPECT_EQ(request.GetThreatGrid().data(), own->GetSideIntel().GetLayer(20));
    EXPECT_EQ(request.GetSecondThreatGrid().data(), enemy->GetSideIntel().GetLayer(17));
    EXPECT_EQ(request.GetThreatGridWidth(), own->GetSideIntel().GetWidth());
    EXPECT_EQ(request.GetControlGrid().size(), own->GetControlGrid().size());
    EXPECT_EQ(request.GetControlGridWidth(), own->GetControlGridWidth());
    EXPECT_EQ(request.GetControlThreatValue(), GetRouteThreatSetting());
    EXPECT_EQ(request.GetAvoidanceClass(), 3);
    // Well above 1, so the halving checked below is not hidden by the lower limit of 1.
    EXPECT_GT(request.GetOwnStrength(), 10);
    EXPECT_EQ(request.GetRouteType(), 0);
    EXPECT_EQ(request.GetCoverKind(), 0);
    // Twice the divisor halves the threat the route may accept.
    RouteSearchSettings wary;
    wary.threatDivisor = CPodFloat(2);
    FPRouteInput waryRequest;
    PrepareRouteSearch(waryRequest, group.get(), Centre(15, 2), Centre(15, 8), wary);
    // Whole-number division: a strength of 45 would become 22.
    EXPECT_EQ(waryRequest.GetOwnStrength(), request.GetOwnStrength() / 2);
}

TEST_F(PrepareRouteSearchTest, AnArmourHeavyGroupWeighsTheAntiArmourCover)
{
    // Fourteen tanks with 80 men tip the group towards armour, which switches both threat layers
    // and the avoidance class.
    ScenRealForce* tanks = Unit(builder.GetTankCompany(), Centre(15, 2), nullptr, 80);
    ScenForceGroup group;
    group.SetRootForce(tanks);
    FPRouteInput request;
    PrepareRouteSearch(request, &group, Centre(15, 2), Centre(15, 8), RouteSearchSettings{});
    EXPECT_EQ(request.GetThreatGrid().data(), own->GetSideIntel().GetLayer(21));
    EXPECT_EQ(request.GetSecondThreatGrid().data(), enemy->GetSideIntel().GetLayer(18));
    EXPECT_EQ(request.GetAvoidanceClass(), 4);
}

// The group's fire is shared out over its forces: whole for one, halved for
// two, a third for three, and a fifth for four or more.
TEST_F(PrepareRouteSearchTest, FourAndFiveForcesBothDivideTheThreatByFive)
{
    std::vector<std::int32_t> limits;
    for (std::int32_t n = 1; n <= 6; ++n) {
        std::unique_ptr<ScenForceGroup> group = ArmedGroup(n);
        // The divisor depends on the number of forces, so the count is checked before the limit is
        // trusted.
        ASSERT_EQ(group->GetValues(true)->forceCount, n);
        FPRouteInput request;
        PrepareRouteSearch(request, group.get(), Centre(15, 2), Centre(15, 8), RouteSearchSettings{});
        limits.push_back(request.GetOwnStrength());
    }
    const std::int32_t whole = limits[0];
    // With at least 10 the shares stay apart: 10 gives 10, 5, 3 and then 2 for four, five and six
    // forces.
    ASSERT_GE(whole, 10);
    const std::int32_t divisors[] = {1, 2, 3, 5, 5, 5};
    // The limit never drops below 1, however many forces share the fire.
    for (std::size_t i = 0; i < limits.size(); ++i)
        EXPECT_EQ(limits[i], std::max(1, whole / divisors[i])) << i + 1 << " forces";
}

// A movement type that the map has no table for (air, sea) is never
// connected: no leg table, no group found, no table read.
TEST_F(PrepareRouteSearchTest, AMovementTypeWithoutATableIsNotConnected)
{
    ScenRealForce* head = Unit(lorried, Centre(5, 2));
    ScenForceGroup group;
    group.SetRootForce(head);
    for (const std::int32_t type : {kRouteSearchAir, kRouteSearchSea, -1}) {
        SCOPED_TRACE("movement type " + std::to_string(type));
        RouteSearchSettings settings;
        // The override replaces the group's own wheeled type, which does have a table.
        settings.overrideMovement = true;
        settings.movementType = type;
        FPRouteInput request;
        PrepareRouteSearch(request, &group, Centre(5, 2), Centre(15, 2), settings);
        EXPECT_EQ(request.GetMiddleLegTable(), nullptr);
        EXPECT_FALSE(request.AreLegsConnected());
        EXPECT_EQ(FindNearestConnectedGroup({&group}, Centre(15, 2), type), nullptr);
        FPRouteInput supply;
        // The last leg's type is wheeled and has a table, but that does not help when the main
        // type has none.
        PrepareSupplyRouteSearch(supply, head, Centre(5, 2), Centre(15, 2), CPodFloat(3), type, kRouteSearchWheeled);
        EXPECT_EQ(supply.GetMiddleLegTable(), nullptr);
        EXPECT_FALSE(supply.AreLegsConnected());
    }
}

// From column 4 the stuck group is 100 m away, the two near ones 200 m and the far one 400 m. Null
// and headless entries are passed over, and of equally near groups the earlier in the list wins.
TEST_F(PrepareRouteSearchTest, TheNearestConnectedGroupIsTheFirstOfTheNearest)
{
    // Lorries standing in the woods cannot get anywhere, however near.
    ScenForceGroup stuck;
    stuck.SetRootForce(Unit(lorried, Centre(3, 2)));
    ScenForceGroup far;
    far.SetRootForce(Unit(lorried, Centre(8, 2)));
    ScenForceGroup nearA;
    nearA.SetRootForce(Unit(lorried, Centre(6, 2)));
    ScenForceGroup nearB;
    nearB.SetRootForce(Unit(lorried, Centre(6, 2)));
    ScenForceGroup headless;
    const Point point = Centre(4, 2);
    EXPECT_EQ(FindNearestConnectedGroup({nullptr, &headless, &stuck, &far, &nearA, &nearB}, point, kRouteSearchWheeled),
              &nearA);
    // The same pair in the other order gives the other group, so list order alone settles the tie.
    EXPECT_EQ(FindNearestConnectedGroup({&nearB, &nearA}, point, kRouteSearchWheeled), &nearB);
    EXPECT_EQ(FindNearestConnectedGroup({&stuck, &far}, point, kRouteSearchWheeled), &far);
    // On foot the woods are no obstacle.
    EXPECT_EQ(FindNearestConnectedGroup({&stuck, &far}, point, kRouteSearchFoot), &stuck);
    // An empty list gives null, as does a list in which no group is connected.
    EXPECT_EQ(FindNearestConnectedGroup({}, point, kRouteSearchWheeled), nullptr);
}

TEST_F(PrepareRouteSearchTest, SupplyRequestsAcceptTenOverTheDivisorAndMarkThemselves)
{
    ScenRealForce* base = Unit(lorried, Centre(5, 2));
    FPRouteInput request;
    PrepareSupplyRouteSearch(request, base, Centre(5, 2), Centre(15, 2), CPodFloat(3), kRouteSearchWheeled,
                             kRouteSearchWheeled);
    // Ten over the divisor in whole numbers: 10 / 3 gives 3. The base's own fire does not enter
    // into it.
    EXPECT_EQ(request.GetOwnStrength(), 3);
    EXPECT_EQ(request.GetThreatGrid().data(), own->GetSideIntel().GetLayer(20));
    EXPECT_EQ(request.GetSecondThreatGrid().data(), enemy->GetSideIntel().GetLayer(17));
    EXPECT_EQ(request.GetAvoidanceClass(), 3);
    EXPECT_EQ(request.GetRouteType(), 0);
    EXPECT_EQ(request.GetCoverKind(), 1);
    EXPECT_TRUE(request.IsSupplySearch());
    EXPECT_EQ(request.GetSideIntel(), &own->GetSideIntel());
    EXPECT_EQ(request.GetFirstWaypoint(), Centre(5, 2));
    EXPECT_EQ(request.GetSecondWaypoint(), Centre(15, 2));

    FPRouteInput calm;
    // A divisor of zero drops the threat instead of dividing by it, and the cover kind stays 1.
    PrepareSupplyRouteSearch(calm, base, Centre(5, 2), Centre(15, 2), CPodFloat(0), kRouteSearchWheeled,
                             kRouteSearchWheeled);
    EXPECT_FALSE(calm.HasThreatGrid());
    EXPECT_EQ(calm.GetOwnStrength(), 0);
    EXPECT_EQ(calm.GetCoverKind(), 1);
}

// A column starting in the woods sets off from the nearest place a lorry can
// enter; one delivering into the woods on foot unloads where the lorries
// still reach.
TEST_F(PrepareRouteSearchTest, SupplyRequestsMoveTheirEndsToWhereTheMainTypeGoes)
{
    ScenRealForce* base = Unit(lorried, Centre(15, 2));
    FPRouteInput outward;
    // The main type is wheeled and the last leg is on foot, so the second waypoint is where the
    // load changes hands, outside the woods.
    PrepareSupplyRouteSearch(outward, base, Centre(15, 2), Centre(2, 2), CPodFloat(3), kRouteSearchWheeled,
                             kRouteSearchFoot);
    EXPECT_EQ(outward.GetFirstWaypoint(), Centre(15, 2));
    EXPECT_NE(outward.GetSecondWaypoint(), Centre(2, 2));
    EXPECT_TRUE(Table(kRouteSearchWheeled)->IsSetAt(outward.GetSecondWaypoint()));
    EXPECT_EQ(outward.GetLastLegTable(), Table(kRouteSearchFoot));
    EXPECT_TRUE(outward.AreLegsConnected());

    // The base itself stands at column 15; it is the start passed in that lies in the woods and
    // has to move.
    FPRouteInput fromWoods;
    PrepareSupplyRouteSearch(fromWoods, base, Centre(2, 2), Centre(15, 2), CPodFloat(3), kRouteSearchWheeled,
                             kRouteSearchWheeled);
    EXPECT_NE(fromWoods.GetFirstWaypoint(), Centre(2, 2));
    EXPECT_TRUE(Table(kRouteSearchWheeled)->IsSetAt(fromWoods.GetFirstWaypoint()));
}

TEST_F(PrepareRouteSearchTest, RouteTravelTimesUseTheRawSpeedOrTheEstimatedRate)
{
    ScenRealForce* head = Unit(lorried, Centre(5, 2));
    ScenForceGroup group;
    group.SetRootForce(head);
    FPRouteInput request;
    RouteSearchSettings settings;
    // Without threat the route rests on the ground alone, and the group needs no weapons.
    settings.threatDivisor = CPodFloat(0);
    PrepareRouteSearch(request, &group, Centre(5, 2), Centre(15, 8), settings);
    FPRouteOutput route;
    MapRouteFinder finder(*ScenScenario::GetTerrainTable());
    ASSERT_TRUE(finder.FindRoute(MapRouteFinder::kModeAStar, request, route));
    // A copy, so changing the fatigue below leaves the group's own values alone.
    ScenForceGroupValues values = *group.GetValues(false);
    // The move mode picks the entry of minSpeed, and the route turns that speed into a time.
    EXPECT_EQ(EstimateRouteTravelTime(values, 1, route), route.GetTravelTime(values.minSpeed[1]));
    EXPECT_EQ(EstimateRouteTravelTime(values, 0, route), route.GetTravelTime(values.minSpeed[0]));
    // Fresh and small, in no weather: the estimated rate is the raw speed.
    values.fatigue = CPodFloat(0);
    // With no fatigue the estimate must equal the raw time exactly, which gives the worn-out case
    // below a baseline.
    EXPECT_EQ(EstimateRouteTravelTimeFrom(values, 1, route, 8, FPZeroDateTime),
              EstimateRouteTravelTime(values, 1, route));
    // Worn out, the same route takes longer.
    values.fatigue = CPodFloat(1);
    EXPECT_GT(EstimateRouteTravelTimeFrom(values, 1, route, 8, FPZeroDateTime),
              EstimateRouteTravelTime(values, 1, route));
}
} // namespace
