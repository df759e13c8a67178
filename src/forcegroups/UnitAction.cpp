/*
 * Turns one entry of a unit's history into display text and into archive bytes. The kind is an
 * index into a fixed table of texts, and the lookup checks its range before indexing. The time is
 * handled as a count of minutes, split into day, hour and minute only for display. That split
 * reads the current scenario's start time, so the same entry can show another day number under
 * another scenario.
 */
#include "forcegroups/UnitAction.h"

#include "pod/CPodArchive.h"
#include "scenario/ScenScenario.h"

#include <array>
#include <cstdio>

namespace
{
// Serialize stores the kind as a number, so the position in this table is part of the file format:
// a new text inserted in the middle would rename the kinds of saved entries.
constexpr std::array<const char*, UnitAction::kKindCount> kUnitActionKindTexts{
    "Resting",
    "Bypassing",
    "Force Marching",
    "Withdrawing",
    "Bunkering Down",
    "Reorging",
    "Attacking",
    "Probing",
    "Change Formation",
    "Change Facing",
    "Retreating",
    "Routing",
    "New Orders",
    "Engaging",
    "Under Fire",
    "Being Bombarded",
    "Air Strike",
    "Taking Casualties",
    "Surrendering",
    "Falling Back",
    "Securing Objective",
    "Resupply Requested",
    "Resupply On Way",
    "Resupply Arrived",
    "Resupply Aborted",
    "Changing Firebase",
    "Calling Off Attack",
    "Waking up",
    "SlowingDown",
    "SecureReplanning",
    "LaunchingCounterAttack",
    "DelayReplanning",
    "Recovering",
    "ChangingDepotLoc",
    "AbsorbingIndependents",
    "Halting",
    "Replanning All",
    "Refueling",
    "Cribbing Attack",
    "Ending Assault",
    "Stalled and Waiting",
    "Stalled and Replanning",
    "Recalcing Route",
    "Redistributing Ammo",
    "Resupply Wiped Out",
    "Resupply Suspended",
};

constexpr std::int64_t kUnitActionMinutesPerDay = 1440;
} // namespace

void UnitAction::Serialize(CPodArchive& archive)
{
    // Filled before the archive call, because saving writes this local and loading overwrites it.
    std::uint32_t minutes = m_time.GetMinutes();
    archive.SerializeInt32(minutes);
    archive.SerializeIntAsByte(m_kind);
    if (archive.IsLoading())
        m_time = FPDateTime::FromMinutes(minutes);
}

const char* UnitAction::GetKindText() const noexcept
{
    return GetKindText(m_kind);
}

const char* UnitAction::GetKindText(std::int32_t kind) noexcept
{
    // Both ends are tested, as the kind is signed and SetKind stores whatever it is given.
    if (kind < 0 || kind >= kKindCount)
        return kUnknownKindText;
    return kUnitActionKindTexts[static_cast<std::size_t>(kind)];
}

std::string UnitAction::GetTimeText() const
{
    const std::int64_t minutes = m_time.GetMinutes();
    std::int64_t startDay = minutes / kUnitActionMinutesPerDay;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario != nullptr && scenario->GetStartTime().IsSet())
        startDay = std::int64_t{scenario->GetStartTime().GetMinutes()} / kUnitActionMinutesPerDay;
    // Days change at midnight, not 24 hours after the start. With a start at minute 3240 (day 2)
    // and an entry at 5835 (day 4, minute 75), the day is 4 - 2 + 1 = 3 and the text "D3, 01:15".
    const std::int64_t day = minutes / kUnitActionMinutesPerDay - startDay + 1;
    const std::int64_t minuteOfDay = minutes % kUnitActionMinutesPerDay;
    char text[48];
    std::snprintf(text, sizeof text, "D%lld, %02lld:%02lld", static_cast<long long>(day),
                  static_cast<long long>(minuteOfDay / 60), static_cast<long long>(minuteOfDay % 60));
    return text;
}
