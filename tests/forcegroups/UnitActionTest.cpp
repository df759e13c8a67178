/*
 * Checks a time-and-kind record on its way to stored bytes and back, the text looked up for a
 * kind, and the time text, which is read against the current scenario's start day.
 */
#include "forcegroups/UnitAction.h"

#include "foundation/StoredBytes.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(UnitActionTest, AnEntryStoresItsMinutesThenItsKindAsOneByte)
{
    UnitAction action(FPDateTime(0x01020304), 12);
    const std::string bytes = StoreBytes(action);
    EXPECT_EQ(bytes, Int32Bytes({0x01020304}) + std::string(1, '\x0c'));
    const UnitAction loaded = LoadBytes<UnitAction>(bytes);
    EXPECT_EQ(loaded.GetTime(), action.GetTime());
    EXPECT_EQ(loaded.GetKind(), 12);
    EXPECT_STREQ(loaded.GetKindText(), "New Orders");
}

TEST(UnitActionTest, AKindAboveAByteKeepsItsLowByte)
{
    UnitAction action(FPDateTime(5), 300);
    // 300 is 0x12C, so the single stored byte holds 0x2C and the kind loads as 44.
    EXPECT_EQ(LoadBytes<UnitAction>(StoreBytes(action)).GetKind(), 300 & 0xFF);
}

TEST(UnitActionTest, KindsOutsideTheTableHaveAFixedText)
{
    EXPECT_STREQ(UnitAction::GetKindText(0), "Resting");
    EXPECT_STREQ(UnitAction::GetKindText(45), "Resupply Suspended");
    EXPECT_STREQ(UnitAction::GetKindText(46), UnitAction::kUnknownKindText);
    EXPECT_STREQ(UnitAction::GetKindText(-1), UnitAction::kUnknownKindText);
    EXPECT_STREQ(UnitAction().GetKindText(), "Resting");
}

TEST(UnitActionTest, TheTimeTextCountsDaysFromTheScenariosStartDay)
{
    CPtr<ScenScenario> scenario(new ScenScenario());
    constexpr int kDay = 1440;
    scenario->SetStartTime(FPDateTime(100 * kDay + 5 * 60));
    ASSERT_EQ(ScenScenario::GetCurrentScenario(), scenario.Get());
    EXPECT_EQ(UnitAction(FPDateTime(100 * kDay + 6 * 60 + 30), 0).GetTimeText(), "D1, 06:30");
    // The start is 05:00 on day 100, so 00:59 on day 101 comes under 24 hours later yet reads D2:
    // the count goes by calendar day, not by elapsed time.
    EXPECT_EQ(UnitAction(FPDateTime(101 * kDay + 59), 0).GetTimeText(), "D2, 00:59");
}
} // namespace
