// A supply entry point keeps what the side's supply runs need across a save:
// its priorities by day, share, stock, bases and ratios.

#include "scenario/ScenTestSupport.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDailySEPPriority.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

namespace
{
ScenSupplyEntryPoint* FirstEntryPoint(ScenTestScenario& fixture)
{
    CPodObjectIterator<ScenSupplyEntryPoint> it(fixture.database.get());
    return it.AtEnd() ? nullptr : it.Current();
}

TEST(ScenSupplyEntryPoint, ItsSupplyRecordsSurviveASave)
{
    ScenTestScenario fixture;
    ScenTestFile file;
    auto* side = new ScenSide();
    fixture.database->AddObject(side);
    auto* base = new ScenRealForce();
    fixture.database->AddObject(base);
    auto* entryPoint = new ScenSupplyEntryPoint();
    fixture.database->AddObject(entryPoint);
    entryPoint->SetName("Railhead");
    entryPoint->SetSide(side);
    entryPoint->SetLocation(FPPoint<std::int32_t>(1200, 3400));
    entryPoint->SetArrivalType(ScenSupplyEntryPoint::kAirDrop);
    entryPoint->SyncDailyPriorities(2);
    entryPoint->GetDailyPriorities()[1]->SetPriority(4);
    entryPoint->SetShare(CPodFloat(0.75));
    entryPoint->GetStock().SetAmmo(11);
    entryPoint->GetStock().SetBasics(22);
    entryPoint->GetStock().SetFuel(33);
    entryPoint->AddBase(base);
    entryPoint->SetRatios(CPodFloat(0.5), CPodFloat(2), CPodFloat(0.25));
    // The objects written go with the database they were in.
    const std::int32_t sideID = side->GetObjectID();
    const std::int32_t baseID = base->GetObjectID();
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));

    const ScenSupplyEntryPoint* read = FirstEntryPoint(fixture);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Railhead");
    ASSERT_NE(read->GetSide(), nullptr);
    EXPECT_EQ(read->GetSide()->GetObjectID(), sideID);
    EXPECT_EQ(read->GetLocation(), FPPoint<std::int32_t>(1200, 3400));
    EXPECT_EQ(read->GetArrivalType(), ScenSupplyEntryPoint::kAirDrop);
    EXPECT_EQ(read->GetPriorityForDay(1), 1);
    EXPECT_EQ(read->GetPriorityForDay(2), 4);
    EXPECT_EQ(read->GetPriorityForDay(3), 0);
    EXPECT_EQ(read->GetShare(), CPodFloat(0.75));
    EXPECT_EQ(read->GetStock().GetAmmo(), 11);
    EXPECT_EQ(read->GetStock().GetBasics(), 22);
    EXPECT_EQ(read->GetStock().GetFuel(), 33);
    ASSERT_EQ(read->GetBases().size(), 1U);
    EXPECT_EQ(read->GetBases()[0]->GetObjectID(), baseID);
    EXPECT_EQ(read->GetAmmoRatio(), CPodFloat(0.5));
    EXPECT_EQ(read->GetBasicsRatio(), CPodFloat(2));
    EXPECT_EQ(read->GetFuelRatio(), CPodFloat(0.25));
}

TEST(ScenSupplyEntryPoint, ItKeepsOneRecordPerDay)
{
    ScenTestScenario fixture;
    auto* entryPoint = new ScenSupplyEntryPoint();
    fixture.database->AddObject(entryPoint);
    entryPoint->SyncDailyPriorities(3);
    ASSERT_EQ(entryPoint->GetDailyPriorities().size(), 3U);
    EXPECT_EQ(entryPoint->GetDailyPriorities()[2]->GetDay(), 3);
    const std::int32_t lastID = entryPoint->GetDailyPriorities()[2]->GetObjectID();
    entryPoint->SyncDailyPriorities(2);
    EXPECT_EQ(entryPoint->GetDailyPriorities().size(), 2U);
    EXPECT_FALSE(fixture.database->Contains(ScenDailySEPPriority::GetStaticClassID(), lastID));
    EXPECT_EQ(entryPoint->GetPriorityForDay(3), 0);
}
} // namespace
