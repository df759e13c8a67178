// What the battle leaves on a unit for later decisions: tallies of strikes
// and recent losses, whether its losses are still bearable, heavy weapons
// abandoned, and the upkeep of its lists of subordinates, queued events and
// supplies on the way.

#include "allocation/ComputeForceAggression.h"
#include "estab/EstabForce.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenSide.h"
#include "supply/ScenResupplyRequestEvent.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace
{
constexpr std::int32_t kTalliesMaxCount = 255;
constexpr std::int32_t kTalliesAbandonCause = 7;

// Walks the queued events from the front; each one the test picks leaves the
// list, and is cancelled, unless it is running now.
void TalliesCancelQueued(CPodVector<CPodIDPtr<ScenEvent>>& events, ScenRealForce& unit,
                         const std::function<bool(ScenEvent&)>& picks)
{
    // The index moves on only past entries that stay: after an erase the next event has slid into
    // the same slot, and advancing would skip it.
    std::size_t index = 0;
    while (index < events.size()) {
        // Held here because the list entry goes before Cancel runs on the event.
        const CPtr<ScenEvent> event(events[index].Get());
        if (event == nullptr || event->IsExecuting() != 0 || !picks(*event)) {
            ++index;
            continue;
        }
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(index));
        unit.MarkModified();
        event->Cancel();
    }
}
} // namespace

// Adds to the strike tally and keeps it within 0 to 255: 250 plus 10 gives 255, and 3 plus -5
// gives 0. The sum is taken in 64 bits and clamped before it is narrowed, so it cannot wrap.
void ScenRealForce::AddStrikeCount(std::int16_t count)
{
    const std::int64_t total = std::int64_t{m_strikeCount} + count;
    m_strikeCount = static_cast<std::int16_t>(std::clamp<std::int64_t>(total, 0, kTalliesMaxCount));
    MarkModified();
}

void ScenRealForce::AbandonHeavyWeapons(CPodFloat chance)
{
    bool abandoned = false;
    for (std::size_t i = 0; i < m_equipment.size(); ++i) {
        const ScenUnitEquipment& entry = m_equipment[i];
        // The cast also gives null for an entry without an item, which the test below then passes
        // over.
        const auto* weapon = dynamic_cast<const EstabWeapon*>(entry.GetItem());
        const std::int32_t count = entry.GetCount();
        if (weapon == nullptr || !weapon->IsMortarGunOrRocket() || count <= 0)
            continue;
        // One draw per piece, in list order.
        std::int32_t lost = 0;
        for (std::int32_t piece = 0; piece < count; ++piece)
            if (Random() <= chance)
                ++lost;
        if (lost == 0)
            continue;
        // With 4 pieces and one draw at or below the chance, 3 stay. An entry that loses all its
        // pieces is not erased from the list.
        m_equipment[i].SetCount(count - lost);
        MarkModified();
        // Without such a side the pieces are lost all the same, only not tallied.
        if (ScenSide* side = GetLossCounterSide())
            side->AddEquipmentLosses(entry.GetItem(), lost, kTalliesAbandonCause);
        abandoned = true;
    }
    // Done once after the last entry, so that it sees all the new counts.
    if (abandoned)
        RecomputeEquipment();
}

// Compares the recent losses with a threshold scaled by aggression and unit size. Answers false,
// even without losses, for a unit with no establishment record or one that is not line or line
// support infantry or armour.
bool ScenRealForce::IsWithinLossTolerance(const ScenTask* task) const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return false;
    const std::int32_t role = estab->GetRole();
    const std::int32_t arm = estab->GetArm();
    if ((role != kEstabRoleLine && role != kEstabRoleLineSupport) ||
        (arm != kEstabArmInfantry && arm != kEstabArmArmour))
        return false;
    const CPodFloat losses = GetRecentLossRatio();
    if (losses <= CPodFloat())
        return true;
    const bool infantry = arm == kEstabArmInfantry;
    CPodFloat threshold = infantry ? CPodFloat(0.2) : CPodFloat(0.5);
    CPodFloat aggression;
    // A null task falls back on the unit's own.
    ComputeForceAggression(aggression, this, task != nullptr ? task : GetTask());
    // At the two ends of the range, infantry's 0.2 becomes 0.1 or 0.3 and armour's 0.5 becomes 0.4
    // or 0.6.
    threshold *= infantry ? CPodFloatLerp(aggression, CPodFloat(0.5), CPodFloat(1.5), 0)
                          : CPodFloatLerp(aggression, CPodFloat(0.8), CPodFloat(1.2), 0);
    // A small unit bears a larger share of losses.
    const std::int32_t limit = infantry ? 100 : 50;
    const std::int32_t strength = estab->GetFullStrength();
    // Applies to infantry below 100 and armour below 50, and raises the threshold by at most 1.3
    // times, such as 0.2 to 0.26. A negative strength counts as 0.
    if (strength < limit)
        threshold *= CPodFloatLerp(CPodFloat::FromRatio(std::max(strength, 0), limit), CPodFloat(1), CPodFloat(1.3), 1);
    // Losses equal to the threshold are already too many.
    return losses < threshold;
}

void ScenRealForce::AddSubordinate(ScenRealForce* unit, bool removeFromPrevious)
{
    if (unit == nullptr)
        return;
    // Read before SetSecondSuperior replaces it below.
    ScenRealForce* previous = unit->GetSecondSuperior();
    const auto isUnit = [unit](const CPodIDPtr<ScenRealForce>& entry) { return entry.Get() == unit; };
    // A unit already listed is not entered twice, though its superior is still set.
    if (std::none_of(m_subordinates.begin(), m_subordinates.end(), isUnit))
        m_subordinates.emplace_back(unit);
    unit->SetSecondSuperior(this);
    // If the unit was already under this one, erasing would undo the entry made sure of above.
    if (previous != nullptr && previous != this && removeFromPrevious) {
        auto& list = previous->m_subordinates;
        const auto listed = std::find_if(list.begin(), list.end(), isUnit);
        if (listed != list.end())
            list.erase(listed);
        previous->MarkModified();
    }
    MarkModified();
}

void ScenRealForce::CancelAbandonMissionEvents(const ScenMissionPlan* plan, const ScenRealForce* other)
{
    // Both the plan and the other force must match; a null argument matches only an event that has
    // null there.
    TalliesCancelQueued(m_events, *this, [plan, other](ScenEvent& event) {
        const auto* abandon = dynamic_cast<const ScenAbandonMissionEvent*>(&event);
        return abandon != nullptr && abandon->GetMissionPlan() == plan && abandon->GetOtherForce() == other;
    });
}

void ScenRealForce::CancelResupplyRequestEvents()
{
    // Requests queued here for another unit stay.
    TalliesCancelQueued(m_events, *this, [this](ScenEvent& event) {
        const auto* request = dynamic_cast<const ScenResupplyRequestEvent*>(&event);
        return request != nullptr && request->GetUnit() == this;
    });
}

void ScenRealForce::ClearSuppliesInTransit()
{
    SetAmmoInTransit(0);
    SetBasicsInTransit(0);
    SetFuelInTransit(0);
}

// Bands 0 to 2 run from green through orange to red, and other bands get the default colour. The
// factor 257 maps 255 to exactly 65535, and 128 to 32896.
FPColor GetLevelColour(std::int32_t band, bool dark)
{
    // Channels given on the 8-bit scale, stored on the 16-bit one.
    const auto colour = [](int red, int green, int blue) { return FPColor(red * 257, green * 257, blue * 257); };
    switch (band) {
    case 0:
        return dark ? colour(0, 128, 0) : colour(0, 255, 0);
    case 1:
        return dark ? colour(255, 128, 0) : colour(255, 190, 0);
    case 2:
        return dark ? colour(128, 0, 0) : colour(255, 0, 0);
    default:
        return FPColor();
    }
}
