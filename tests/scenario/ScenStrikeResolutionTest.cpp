// An air strike when it runs: the size of its bomb square by aircraft type
// and source, the units of both sides under the square, the vehicles it
// destroys, its stored form, and the request it always retires.

#include "scenario/ScenSideTestWorld.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabEquipmentSize.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabRangePoint.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenUnitAmmo.h"
#include "estab/EstabVehicle.h"
#include "events/ScenStrikeEvent.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/FPAnimation.h"
#include "foundation/Random.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "pod/CPodBadDataException.h"
#include "pod/PodPointerTestSupport.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenForceInArea.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kStrikeTestSeed = 5151;

TEST(ScenStrikeGeometryTest, GroupsBombsRadiusAndSquareByTypeAndSource)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t source;
        std::int32_t aircraft;
        std::int32_t groups;
        std::int32_t bombs;
        std::int32_t radius;
        std::int32_t halfSide;
    } const cases[] = {
        {"light, from the waiting sorties", 0, ScenStrikeRequest::kKindSorties, 1, 1, 1, 46, 40},
        {"medium, from the waiting sorties", 1, ScenStrikeRequest::kKindSorties, 1, 1, 4, 65, 57},
        {"heavy, two scheduled aircraft", 2, ScenStrikeRequest::kKindDailyAllowance, 2, 8, 128, 369, 326},
        {"light, scheduled, held to eight groups", 0, ScenStrikeRequest::kKindDailyAllowance, 5, 8, 8, 92, 81},
        {"light, one scheduled aircraft", 0, ScenStrikeRequest::kKindDailyAllowance, 1, 4, 4, 65, 57},
        // Many sorties from the lists still fly as one group.
        {"heavy, three sorties", 2, ScenStrikeRequest::kKindSorties, 3, 1, 16, 130, 115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t groups = ScenStrikeEvent::GetGroups(c.type, c.source, c.aircraft);
        EXPECT_EQ(groups, c.groups);
        const ScenBlastEffect weapon = ScenStrikeEvent::MakeStrikeWeapon(c.type, groups);
        EXPECT_EQ(weapon.effect, CPodFloat(c.bombs));
        EXPECT_EQ(weapon.radius.GetRaw(), 188867);
        EXPECT_EQ(weapon.effectiveRadius, CPodFloat(c.radius));
        EXPECT_EQ(ScenStrikeEvent::GetHalfSide(weapon), c.halfSide);
    }
}

TEST(ScenStrikeGeometryTest, FlakFireSetsTheChancesOfAbortAndDisplacement)
{
    struct Case
    {
        const char* name;
        CPodFloat fire;
        std::int32_t abortRaw;
        std::int32_t displaceRaw;
    } const cases[] = {
        {"no fire: only a draw of exactly 0 turns the strike back", CPodFloat(), 0, 0},
        {"light fire", CPodFloat(10), 510, 1020},
        {"displacement reaches its cap first", CPodFloat(40), 2040, 3891},
        // 100 x 0.0125 = 1.25: turned back on 95 draws in a hundred.
        {"heavy fire, both capped at 0.95", CPodFloat(100), 3891, 3891},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScenStrikeEvent::GetAbortChance(c.fire).GetRaw(), c.abortRaw);
        EXPECT_EQ(ScenStrikeEvent::GetDisplacementChance(c.fire).GetRaw(), c.displaceRaw);
    }
}

// Keeps what a strike hands the map.
class StrikeAnimation final : public FPAnimation
{
public:
    using Point = FPPoint<std::int32_t>;
    StrikeAnimation() { SetFPAnimation(this); }
    ~StrikeAnimation() override { ClearFPAnimation(this); }
    struct Effect
    {
        Point from;
        Point point;
        std::int32_t size;
        std::int32_t group;
        bool sound;
    };
    void AddFiring(const Point& from, const Point& target, std::int32_t size, std::int32_t group, bool sound) override
    {
        firings.push_back({from, target, size, group, sound});
    }
    void AddBombardment(const Point& point, std::int32_t spread, std::int32_t group) override
    {
        bombardments.push_back({{}, point, spread, group, false});
    }
    std::vector<Effect> firings;
    std::vector<Effect> bombardments;
};

class ScenStrikeResolutionTest : public ScenSideTestWorld
{
protected:
    ScenStrikeResolutionTest()
    {
        tank = new EstabVehicle();
        estabDatabase.AddObject(tank);
        tank->SetVehicleType(kEstabVehicleTank);
        tank->SetCrew(5);
        // 10 x 10 m: a large mean vehicle area makes hits certain.
        tank->SetSize(EstabEquipmentSize(CPodFloat(10), CPodFloat(3), CPodFloat(10), CPodFloat(30000)));
        SetMinute(60);
    }

    ScenStrikeEvent* Strike(std::int32_t type, std::int32_t source, std::int32_t aircraft, const Point& target)
    {
        request = new ScenStrikeRequest();
        fixture.database->AddObject(request);
        request->SetSide(own);
        auto* strike = new ScenStrikeEvent();
        fixture.database->AddObject(strike);
        strike->SetRequest(request);
        strike->SetSide(own);
        strike->SetTarget(target);
        strike->SetAircraftType(type);
        strike->SetKind(source);
        strike->SetAircraftCount(aircraft);
        strike->SetTime(Now(60));
        return strike;
    }

    EstabVehicle* tank = nullptr;
    ScenStrikeRequest* request = nullptr;
};

TEST_F(ScenStrikeResolutionTest, UnitsOfBothSidesUnderTheSquareAreStruckAndTheRequestGoes)
{
    // A heavy scheduled strike: square 652 m on a side around (1000, 600).
    ScenRealForce* enemyUnit = AddUnit(enemy, Point(900, 600), 200);
    ScenRealForce* ownUnit = AddUnit(own, Point(1150, 600), 200);
    ScenRealForce* farAway = AddUnit(enemy, Point(1800, 1100), 200);
    ScenStrikeEvent* strike = Strike(2, ScenStrikeRequest::kKindDailyAllowance, 2, Point(1000, 600));
    const std::int32_t requestID = request->GetObjectID();

    StrikeAnimation animation;
    SeedRandom(kStrikeTestSeed);
    strike->Execute();

    // No flak: the bombs fall on the target, the largest explosions in the
    // strike's own sound group.
    ASSERT_EQ(animation.bombardments.size(), 1U);
    EXPECT_EQ(animation.bombardments[0].point, Point(1000, 600));
    EXPECT_EQ(animation.bombardments[0].size, 2);
    EXPECT_EQ(animation.bombardments[0].group, 11);
    EXPECT_TRUE(animation.firings.empty());
    EXPECT_LT(enemyUnit->GetPersonnel(), 200);
    EXPECT_LT(ownUnit->GetPersonnel(), 200) << "the striking side's own unit under the bombs is hit too";
    EXPECT_EQ(enemyUnit->GetLastAirStrikeTime(), Now(60));
    EXPECT_EQ(ownUnit->GetLastAirStrikeTime(), Now(60));
    EXPECT_GT(enemyUnit->GetSuppression(), CPodFloat());
    EXPECT_GT(enemyUnit->GetStrikeCount(), 0);
    EXPECT_EQ(farAway->GetPersonnel(), 200);
    EXPECT_EQ(farAway->GetLastAirStrikeTime(), FPDateTime(FPZeroDateTime));
    EXPECT_EQ(fixture.database->GetObject(ScenStrikeRequest::GetStaticClassID(), requestID), nullptr);
    EXPECT_EQ(strike->GetRequest(), nullptr);
}

TEST_F(ScenStrikeResolutionTest, FlakTurnsTheStrikeBackAndFiresNoMoreShellsThanItHolds)
{
    // A flak battery of four 88 mm guns with three shells left, 100 m from
    // the target.
    auto* shells = new EstabAmmo();
    estabDatabase.AddObject(shells);
    auto* gun = new EstabWeapon();
    estabDatabase.AddObject(gun);
    gun->SetWeaponType(kEstabWeaponGun);
    gun->SetCalibre(CPodFloat(88));
    EstabFireTable table = gun->GetTable(kEstabTableAntiAircraft);
    table.SetAmmo(shells);
    for (std::int32_t mode = 0; mode < 3; ++mode)
        table.SetRate(mode, CPodFloat(10));
    table.SetShellWeight(CPodFloat(9));
    table.SetPoint(0, EstabRangePoint{3000, CPodFloat(1), CPodFloat()});
    gun->SetTable(kEstabTableAntiAircraft, table);
    EstabForce* estab = NewEstab(kEstabArmInfantry);
    estab->SetSubType(213);
    estab->SetEquipmentCount(gun, 4);
    estab->ComputeFirepower();
    ScenRealForce* battery = AddUnit(enemy, Point(1000, 700), 40);
    battery->SetEstab(estab);
    CPodVector<ScenUnitEquipment> equipment;
    equipment.emplace_back(gun, 4);
    battery->SetEquipment(equipment);
    CPodVector<ScenUnitAmmo> stock;
    stock.emplace_back(shells, 3);
    battery->SetAmmo(stock);
    std::vector<ScenRealForce*> flak;
    ASSERT_TRUE(enemy->CollectFlakUnitsNear(flak, Point(1000, 600)));

    ScenRealForce* target = AddUnit(enemy, Point(1000, 600), 100, 80, 80);
    ScenStrikeEvent* strike = Strike(0, ScenStrikeRequest::kKindSorties, 1, Point(1000, 600));
    // The seed 0 draws 0: with flak about, the strike is always turned back.
    StrikeAnimation animation;
    SeedRandom(0);
    strike->Execute();

    // Four heavy guns put up a thin, loud stream of tracer; no bombs fall.
    ASSERT_EQ(animation.firings.size(), 1U);
    EXPECT_EQ(animation.firings[0].from, Point(1000, 700));
    EXPECT_EQ(animation.firings[0].point, Point(1000, 600));
    EXPECT_EQ(animation.firings[0].size, 0);
    EXPECT_EQ(animation.firings[0].group, 7);
    EXPECT_TRUE(animation.firings[0].sound);
    EXPECT_TRUE(animation.bombardments.empty());

    EXPECT_EQ(battery->GetAmmoQuantity(shells), 0) << "dozens of rounds fired from three shells leave none, not fewer";
    EXPECT_EQ(target->GetPersonnel(), 100);
    EXPECT_EQ(target->GetLastAirStrikeTime(), FPDateTime(FPZeroDateTime));
    EXPECT_EQ(strike->GetRequest(), nullptr) << "a strike turned back still retires its request";
}

TEST_F(ScenStrikeResolutionTest, AUnitWithoutMenUnderTheBombsIsDestroyedWithoutAShareOfLosses)
{
    ScenRealForce* empty = AddUnit(enemy, Point(1000, 600), 0);
    empty->SetSuppression(CPodFloat(0.25));
    ScenStrikeEvent* strike = Strike(2, ScenStrikeRequest::kKindDailyAllowance, 2, Point(1000, 600));
    SeedRandom(kStrikeTestSeed);
    strike->Execute();
    EXPECT_FALSE(empty->IsOnMap());
    EXPECT_EQ(empty->GetSuppression(), CPodFloat(0.25)) << "nobody is left to pin down";
}

TEST_F(ScenStrikeResolutionTest, SeededStrikeIsRepeatedDrawForDraw)
{
    const auto run = [this](std::int32_t& men, std::uint64_t& draws) {
        ScenRealForce* unit = AddUnit(enemy, Point(1000, 600), 300);
        ScenStrikeEvent* strike = Strike(2, ScenStrikeRequest::kKindDailyAllowance, 2, Point(1000, 600));
        SeedRandom(kStrikeTestSeed);
        const std::uint64_t before = GetRandomDrawCount();
        strike->Execute();
        draws = GetRandomDrawCount() - before;
        men = unit->GetPersonnel();
        unit->Destroy(kScenRemovalKilled);
    };
    std::int32_t men1 = 0;
    std::int32_t men2 = 0;
    std::uint64_t draws1 = 0;
    std::uint64_t draws2 = 0;
    run(men1, draws1);
    run(men2, draws2);
    EXPECT_EQ(men1, men2);
    EXPECT_EQ(draws1, draws2);
    // The bearing, the casualty draw of the men in the open, and the one
    // draw of the shock their losses bring; no flak, no vehicles.
    EXPECT_EQ(draws1, 3u);
    EXPECT_LT(men1, 300);
}

TEST_F(ScenStrikeResolutionTest, TwoHitsOnOneVehicleDestroyItOnce)
{
    // The whole 80 m square lies on a unit of exactly its size.
    ScenRealForce* unit = AddUnit(enemy, Point(1000, 600), 20, 80, 80);
    CPodVector<ScenUnitEquipment> equipment;
    equipment.emplace_back(tank, 2);
    unit->SetEquipment(equipment);
    ScenForceInArea record;
    record.unit = unit;
    record.footprint = FPRect<std::int32_t>(960, 560, 1040, 640);
    unit->FillStrikeExposure(record);
    ASSERT_EQ(record.closedAFVs, 2);
    const ScenBlastEffect weapon = ScenStrikeEvent::MakeStrikeWeapon(0, 1);

    // With the seed 0 every draw is 0: a dozen hits, every one on the
    // first vehicle.
    SeedRandom(0);
    ScenStrikeEvent::StrikeVehicles(record, weapon);
    EXPECT_EQ(unit->GetEquipmentCount(tank), 1);
    EXPECT_EQ(record.casualties, 5) << "the crew counts once";
}

TEST_F(ScenStrikeResolutionTest, TheKillRadiusAddsTheMeanVehicleAreaAsItStands)
{
    // One 10 x 10 m tank under the whole 80 m square of a light strike. Its
    // area (100) is added to 0.15 x 46.11 as if it were a radius: the kill
    // area is 107^2 x pi, over five lethal areas, so six hits (the seed 0
    // rounds up). Taken as the radius of that area (5.6 m) it would be one.
    ScenRealForce* unit = AddUnit(enemy, Point(1000, 600), 20, 80, 80);
    CPodVector<ScenUnitEquipment> equipment;
    equipment.emplace_back(tank, 1);
    unit->SetEquipment(equipment);
    ScenForceInArea record;
    record.unit = unit;
    unit->FillStrikeExposure(record);
    const ScenBlastEffect weapon = ScenStrikeEvent::MakeStrikeWeapon(0, 1);

    SeedRandom(0);
    const std::uint64_t before = GetRandomDrawCount();
    ScenStrikeEvent::StrikeVehicles(record, weapon);
    // The hits draw, the target list's one draw, then a pick per hit.
    EXPECT_EQ(GetRandomDrawCount() - before, 1u + 1u + 6u);
    EXPECT_EQ(unit->GetEquipmentCount(tank), 0);
}

TEST_F(ScenStrikeResolutionTest, StoredFormRoundTripsAndRefusesUnknownTypesAndNegativeAircraft)
{
    ScenStrikeEvent strike;
    strike.SetTarget(Point(1234, -56));
    strike.SetAircraftType(2);
    strike.SetKind(ScenStrikeRequest::kKindDailyAllowance);
    strike.SetAircraftCount(3);
    strike.SetDuration(FPDuration(7));
    MemoryArchive out(true, ScenVersions::kScenVersionCurrent);
    strike.Serialize(out);

    ScenStrikeEvent loaded;
    MemoryArchive in(out.bytes, ScenVersions::kScenVersionCurrent);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetTarget(), Point(1234, -56));
    EXPECT_EQ(loaded.GetAircraftType(), 2);
    EXPECT_EQ(loaded.GetKind(), ScenStrikeRequest::kKindDailyAllowance);
    EXPECT_EQ(loaded.GetAircraftCount(), 3);
    MemoryArchive again(true, ScenVersions::kScenVersionCurrent);
    loaded.Serialize(again);
    EXPECT_EQ(again.bytes, out.bytes);
    EXPECT_EQ(ScenStrikeEvent::GetStaticClassID(), 158);

    const auto load = [&](std::int32_t type, std::int32_t aircraft) {
        ScenStrikeEvent bad;
        bad.SetAircraftType(type);
        bad.SetAircraftCount(aircraft);
        MemoryArchive stored(true, ScenVersions::kScenVersionCurrent);
        bad.Serialize(stored);
        ScenStrikeEvent back;
        MemoryArchive reread(stored.bytes, ScenVersions::kScenVersionCurrent);
        back.Serialize(reread);
    };
    EXPECT_THROW(load(3, 1), CPodBadDataException);
    EXPECT_THROW(load(0, -1), CPodBadDataException);
    EXPECT_NO_THROW(load(2, 0));
}
} // namespace
