/*
 * Checks that withdrawals and their schedules survive storage. The first test sends one
 * ScenWithdrawal through Serialize into a byte archive and back, and looks at the raw bytes as
 * well as the loaded fields. The second hangs two withdrawals on a side's schedule, writes the
 * whole scenario to a file, reopens it and walks from the side down to each withdrawal. In both,
 * objects join the fixture database before anything that refers to them is written.
 */
#include "scenario/ScenTestSupport.h"

#include "events/ScenWithdrawal.h"
#include "events/ScenWithdrawalSchedule.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(ScenWithdrawalTest, AWithdrawalWithUnsetTimesKeepsThemUnset)
{
    ScenTestScenario fixture;
    auto* unit = new ScenRealForce();
    fixture.database->AddObject(unit);
    ScenWithdrawal withdrawal;
    withdrawal.SetForce(unit);
    // The location is set and the times are not, so the test shows that unset times leave the
    // neighbouring fields intact.
    withdrawal.SetLocation(FPPoint<std::int32_t>(4200, 3100));
    CPodByteArchive out(ScenVersions::kScenVersionCurrent, fixture.database.get());
    withdrawal.Serialize(out);
    const std::vector<std::uint8_t>& bytes = out.GetBytes();
    // Both times are stored as -1.
    ASSERT_GE(bytes.size(), 8U);
    // Two times of four bytes each close the record, and -1 in 32 bits is FF FF FF FF, so the last
    // eight bytes are all 0xFF. A field written after the times would break this check.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 8, bytes.end()), std::vector<std::uint8_t>(8, 0xFF));
    // Reading uses the same database as writing, which is why the force can be compared by pointer
    // below.
    CPodByteArchive in(bytes.data(), bytes.size(), ScenVersions::kScenVersionCurrent, fixture.database.get());
    ScenWithdrawal loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    // Ending exactly at the last byte shows that reading consumes as much as writing produced.
    EXPECT_EQ(in.GetPosition(), bytes.size());
    EXPECT_EQ(loaded.GetForce(), unit);
    EXPECT_EQ(loaded.GetLocation(), FPPoint<std::int32_t>(4200, 3100));
    EXPECT_FALSE(loaded.GetFirstTime().IsSet());
    EXPECT_FALSE(loaded.GetSecondTime().IsSet());
}

TEST(ScenWithdrawalTest, ASidesWithdrawalSchedulesComeBackFromTheFileAsTheyWentAndTouchNoUnit)
{
    ScenTestScenario fixture;
    auto* side = new ScenSide();
    fixture.database->AddObject(side);
    fixture.scenario->AddSide(side);
    auto* unit = new ScenRealForce();
    fixture.database->AddObject(unit);
    unit->SetSide(side);
    unit->SetStatus(kScenForceOnMap);
    side->AddForce(unit);
    auto* first = new ScenWithdrawal();
    auto* second = new ScenWithdrawal();
    auto* schedule = new ScenWithdrawalSchedule();
    for (CPodPersistent* object : std::vector<CPodPersistent*>{first, second, schedule})
        fixture.database->AddObject(object);
    first->SetForce(unit);
    first->SetLocation(FPPoint<std::int32_t>(100, 200));
    // The two times differ, so a load that swapped them would fail.
    first->SetTimes(FPDateTime(kScenTestStartMinutes + 60), FPDateTime(kScenTestStartMinutes + 120));
    schedule->AddWithdrawal(first);
    // The second withdrawal keeps no force and no times, which takes the null reference and the
    // unset times through the file too.
    schedule->AddWithdrawal(second);
    side->GetWithdrawalSchedules().emplace_back(schedule);
    // The schedule is both in the side's list and its current one; the checks below reach it
    // through the current one.
    side->GetWithdrawalSchedule() = schedule;
    // IDs are copied out before the file is reopened, because the loaded objects are matched by ID
    // and not by the old pointers.
    const std::int32_t unitID = unit->GetObjectID();
    const std::int32_t scheduleID = schedule->GetObjectID();
    const std::int32_t firstID = first->GetObjectID();
    const std::int32_t secondID = second->GetObjectID();

    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    ASSERT_EQ(fixture.scenario->GetSideCount(), 1);
    ScenSide* loadedSide = fixture.scenario->GetSide(0);
    ASSERT_EQ(loadedSide->GetWithdrawalSchedules().size(), 1U);
    ScenWithdrawalSchedule* loaded = loadedSide->GetWithdrawalSchedule().Get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetObjectID(), scheduleID);
    ASSERT_EQ(loaded->GetWithdrawals().size(), 2U);
    const ScenWithdrawal* loadedFirst = loaded->GetWithdrawals()[0].Get();
    const ScenWithdrawal* loadedSecond = loaded->GetWithdrawals()[1].Get();
    ASSERT_NE(loadedFirst, nullptr);
    ASSERT_NE(loadedSecond, nullptr);
    EXPECT_EQ(loadedFirst->GetObjectID(), firstID);
    EXPECT_EQ(loadedSecond->GetObjectID(), secondID);
    ASSERT_NE(loadedFirst->GetForce(), nullptr);
    EXPECT_EQ(loadedFirst->GetForce()->GetObjectID(), unitID);
    // Loading a withdrawal that names the unit must leave the unit's status as it was.
    EXPECT_EQ(loadedFirst->GetForce()->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(loadedFirst->GetLocation(), FPPoint<std::int32_t>(100, 200));
    EXPECT_EQ(loadedFirst->GetFirstTime(), FPDateTime(kScenTestStartMinutes + 60));
    EXPECT_EQ(loadedFirst->GetSecondTime(), FPDateTime(kScenTestStartMinutes + 120));
    EXPECT_EQ(loadedSecond->GetForce(), nullptr);
    EXPECT_FALSE(loadedSecond->GetFirstTime().IsSet());
    EXPECT_FALSE(loadedSecond->GetSecondTime().IsSet());
}
