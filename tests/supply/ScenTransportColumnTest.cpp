// A supply column's vehicles, crews and own supplies: what it can carry, how
// it takes an attack's losses (always ending), and its stored form.

#include "forces/ForceTestWorld.h"

#include "estab/EstabVehicle.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/Random.h"
#include "supply/ScenSupplyTransportEvent.h"
#include "supply/ScenTransportColumn.h"

#include <gtest/gtest.h>

namespace
{
class ScenTransportColumnTest : public ::testing::Test
{
protected:
    ScenTransportColumnTest()
    {
        truck = world.builder.GetTruck();
        truck->SetPayloadCapacity(CPodFloat(100));
        tanker = world.builder.AddVehicle("Tanker", kEstabVehicleTruck, 2, CPodFloat(), CPodFloat(8));
        tanker->SetBulkFuelCapacity(CPodFloat(300));
        base = world.AddUnit(world.builder.GetSupplyBase(), 200);
        column.SetHomeBase(base);
    }

    ForceTestWorld world;
    EstabVehicle* truck = nullptr;
    EstabVehicle* tanker = nullptr;
    ScenRealForce* base = nullptr;
    ScenTransportColumn column;
};

TEST_F(ScenTransportColumnTest, CapacitiesSumTheVehiclesOfEachKind)
{
    column.AddVehicles(ScenUnitEquipment(truck, 3));
    column.AddVehicles(ScenUnitEquipment(tanker, 2));
    EXPECT_EQ(column.GetVehicleCount(), 5);
    EXPECT_EQ(column.GetPayloadCapacity(), 300);
    EXPECT_EQ(column.GetBulkFuelCapacity(), 600);
}

// Kept as written: only the last entry is looked at, so a column whose last
// vehicles are gone counts as empty and loses its whole load.
TEST_F(ScenTransportColumnTest, HasVehiclesLooksOnlyAtTheLastEntry)
{
    EXPECT_FALSE(column.HasVehicles());
    column.AddVehicles(ScenUnitEquipment(truck, 3));
    column.AddVehicles(ScenUnitEquipment(tanker, 0));
    EXPECT_EQ(column.GetVehicleCount(), 3);
    EXPECT_FALSE(column.HasVehicles());
    column.SetVehicleCount(tanker, 1);
    column.SetVehicleCount(truck, 0);
    EXPECT_TRUE(column.HasVehicles());
}

TEST_F(ScenTransportColumnTest, LossesTakeMenSuppliesAndExactlyTheHits)
{
    column.AddVehicles(ScenUnitEquipment(truck, 4));
    column.SetPersonnel(10);
    column.SetBasics(40);
    column.SetFuel(81);
    SeedRandom(12345);
    std::int32_t menLost = 0;
    std::int32_t vehiclesLost = 0;
    column.ApplyLosses(CPodFloat(0.5), 2, menLost, vehiclesLost);
    EXPECT_EQ(menLost, 5);
    EXPECT_EQ(column.GetPersonnel(), 5);
    EXPECT_EQ(column.GetBasics(), 20);
    EXPECT_EQ(column.GetFuel(), 41);
    EXPECT_EQ(vehiclesLost, 2);
    EXPECT_EQ(column.GetVehicleCount(), 2);
}

TEST_F(ScenTransportColumnTest, ATinyFractionStillTakesItsHitsAndEnds)
{
    // count x fraction rounds to 0 almost always: without a bound the walk
    // could repeat for ever.
    column.AddVehicles(ScenUnitEquipment(truck, 3));
    column.AddVehicles(ScenUnitEquipment(tanker, 2));
    SeedRandom(7);
    const std::uint64_t before = GetRandomDrawCount();
    std::int32_t menLost = 0;
    std::int32_t vehiclesLost = 0;
    column.ApplyLosses(CPodFloat::FromRaw(1), 3, menLost, vehiclesLost);
    EXPECT_EQ(vehiclesLost, 3);
    EXPECT_EQ(column.GetVehicleCount(), 2);
    // The first three stood in the first entry: taken there in entry order.
    EXPECT_EQ(column.GetVehicles()[0].GetCount(), 0);
    EXPECT_LE(GetRandomDrawCount() - before,
              static_cast<std::uint64_t>(ScenTransportColumn::kFruitlessLossWalks) * 2);
}

TEST_F(ScenTransportColumnTest, HitsBeyondTheVehiclesLeftTakeNoMoreThanThere)
{
    column.AddVehicles(ScenUnitEquipment(truck, 2));
    std::int32_t menLost = 0;
    std::int32_t vehiclesLost = 0;
    column.ApplyLosses(CPodFloat(1), 5, menLost, vehiclesLost);
    EXPECT_EQ(vehiclesLost, 2);
    EXPECT_EQ(column.GetVehicles()[0].GetCount(), 0);
}

TEST_F(ScenTransportColumnTest, AColumnComesBackWithItsLegFromAFile)
{
    auto* leg = world.Add<ScenSupplyTransportEvent>();
    leg->GetColumn().SetHomeBase(base);
    leg->GetColumn().SetPersonnel(12);
    leg->GetColumn().SetBasics(30);
    leg->GetColumn().SetFuel(45);
    leg->GetColumn().AddVehicles(ScenUnitEquipment(truck, 3));
    leg->GetLoad().SetAmmo(70);
    leg->SetPosition(FPPoint<std::int32_t>(1250, 950));
    leg->SetOwningBase(base);
    const std::int32_t legID = leg->GetObjectID();
    const std::int32_t baseID = base->GetObjectID();
    struct Row
    {
        std::int32_t version;
        FPPoint<std::int32_t> position;
    };
    // Before 88 a byte stood where the point is: the point is then null.
    for (const Row& row : {Row{ScenVersions::kScenVersionCurrent, FPPoint<std::int32_t>(1250, 950)},
                          Row{88, FPPoint<std::int32_t>(1250, 950)}, Row{87, FPNullPoint}}) {
        SCOPED_TRACE(row.version);
        world.WriteAndReopen(row.version);
        auto* read = world.Get<ScenSupplyTransportEvent>(legID);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetOwningBase(), world.GetUnit(baseID));
        EXPECT_EQ(read->GetColumn().GetHomeBase(), world.GetUnit(baseID));
        EXPECT_EQ(read->GetColumn().GetPersonnel(), 12);
        EXPECT_EQ(read->GetColumn().GetBasics(), 30);
        EXPECT_EQ(read->GetColumn().GetFuel(), 45);
        EXPECT_EQ(read->GetColumn().GetVehicleCount(), 3);
        EXPECT_EQ(read->GetLoad().GetAmmo(), 70);
        EXPECT_EQ(read->GetPosition(), row.position);
    }
}
} // namespace
