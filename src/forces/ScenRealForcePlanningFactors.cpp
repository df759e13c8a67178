// What planners and task doctrine weigh before they commit a unit: its
// condition, its readiness, the fire it is under, its last delivery, and
// what already waits in its queue of events.

#include "forces/ScenRealForce.h"

#include "estab/EstabForce.h"
#include "events/ScenEvent.h"
#include "forces/ScenForceTypes.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenReassessTaskEvent.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "planning/ScenReplanAllEvent.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenResupplyRequestEvent.h"

#include <array>
#include <cstdint>
#include <vector>

namespace
{
// Turns a unit's current state into numbers for planning and searches its event queue for work
// already waiting. The two fire methods share one rule for which tally to read, so pressure and
// direction describe the same fire. The queue searches pick out events by class and then, where it
// matters, by plan, sender or unit. All of these just read, except FindReassessTaskEvent, which
// may create an event, bind it to the unit and post it to the scenario.
constexpr std::int32_t kPlanningFactorsOctants = ScenRealForce::kOctantCount;
// A delivery counts as recent within a day and 500 m, when it brought the
// unit to a quarter of its needs or brought anything at all.
constexpr std::int64_t kRecentResupplyMinutes = 24 * 60;
constexpr std::int32_t kRecentResupplyDistance = 500;
constexpr CPodFloat kRecentResupplyLevel = CPodFloat(0.25);
// The pressure of fire on a unit that has nothing left to take it.
constexpr CPodFloat kFirePressureNoElements = CPodFloat(20);
// The protection effect of the terrain table.
constexpr std::int32_t kPlanningProtectionEffect = 0;

// Whether the fire against the men (else against the vehicles) counts: a
// Mixed unit counts its vehicles only while it is undeployed.
bool PlanningCountsPersonnelFire(const ScenRealForce& unit)
{
    const EstabForce* estab = unit.GetEstab();
    // A unit without an establishment is treated as soft, so the fire against its men is what
    // counts.
    const std::int32_t kind = estab != nullptr ? estab->GetTargetClass() : kEstabTargetSoft;
    if (kind == kEstabTargetHard)
        return false;
    if (kind == kEstabTargetMixed)
        return unit.GetDeployment() != kScenDeploymentUndeployed;
    return true;
}
} // namespace

// A multiplier built from four parts: supply, ratings, hunger and weakness. A unit that passes
// both thresholds gets exactly 1, whatever its supply state and ratings.
CPodFloat ScenRealForce::GetConditionFactor() const
{
    const CPodFloat efficiency = GetEfficiency();
    const CPodFloat basics = GetBasicsLevel();
    if (efficiency >= CPodFloat(0.33) && basics >= CPodFloat(0.2))
        return CPodFloat(1);

    CPodFloat supply(1);
    if (GetSupplyState() == 1)
        supply = CPodFloat(1.1);
    else if (GetSupplyState() == 2)
        supply = CPodFloat(1.4);

    CPodFloat hunger(1);
    // Multiplying by 5 stretches the levels below 0.2 over the range 0 to 1, so basics of 0.1
    // enter the interpolation as 0.5.
    if (basics < CPodFloat(0.2))
        hunger = CPodFloatLerp(CPodFloat(5) * basics, CPodFloat(1.1), CPodFloat(2), 1);

    // A weighted mean, as the three weights add up to the divisor 2.5. Training 0.4, experience
    // 0.8 and fitness 0.6 give (0.3 + 1.0 + 0.3) / 2.5 = 0.64.
    const CPodFloat quality =
        (CPodFloat(0.75) * GetTraining() + CPodFloat(1.25) * GetExperience() + CPodFloat(0.5) * GetFitness()) /
        CPodFloat(2.5);
    const CPodFloat ratings = CPodFloatLerp(quality, CPodFloat(0.8), CPodFloat(1.2), 1);

    const CPodFloat weakness = efficiency < CPodFloat(0.2)
                                   ? CPodFloatLerp(CPodFloat(5) * efficiency, CPodFloat(1.4), CPodFloat(2), 1)
                                   : CPodFloatLerp(CPodFloat(3) * efficiency, CPodFloat(1), CPodFloat(1.4), 1);
    return weakness * (supply * ratings * hunger);
}

CPodFloat ScenRealForce::GetCombatReadiness() const
{
    const ScenCommander* commander = GetCommander();
    const CPodFloat leadership = commander != nullptr ? commander->GetLeadership() : kNeutralCommanderRating;
    // Suppression is inverted so that it lowers the mean. Leadership 0.6, cohesion 0.8,
    // stubbornness 0.5 and suppression 0.3 give (0.6 + 0.8 + 0.5 + 0.7) / 4 = 0.65. A unit without
    // a commander is rated as neutrally led.
    return (leadership + GetCohesion() + GetStubbornness() + (CPodFloat(1) - GetSuppression())) / CPodFloat(4);
}

CPodFloat ScenRealForce::GetFirePressure() const
{
    const bool personnelFire = PlanningCountsPersonnelFire(*this);
    const std::array<std::int16_t, kOctantCount>& tally =
        personnelFire ? GetIncomingFireVsPersonnel() : GetIncomingFireVsVehicles();
    // Must follow the same choice as the tally, or fire against vehicles would be spread over men.
    const std::int32_t elements = personnelFire ? GetPersonnel() : GetAFVCount();

    std::int32_t sum = 0;
    for (const std::int16_t value : tally)
        sum += value;
    // Tested before the element count, so a unit with nothing left but no fire on it gives 0 and
    // not the fixed pressure.
    if (sum == 0)
        return CPodFloat(0);

    const CPodFloat experience = GetExperience();
    const CPodFloat inexperience = experience < CPodFloat(0.5)
                                       ? CPodFloatLerp(experience, CPodFloat(1), CPodFloat(1.5), 1)
                                       : CPodFloat(1);
    CPodFloat cover(1);
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        cover = terrain->GetEffectAt(kPlanningProtectionEffect, GetLocation(), GetDeployment(), GetFormation());
    // Holds the cover to 0 to 1, so terrain can reduce the fire but not add to it.
    Clamp(CPodFloat(0), cover, CPodFloat(1));

    // A tally of 100 with cover 0.5, an inexperience factor of 1 and 70 men gives 100 * 0.7 * 0.5
    // / 70, or about 0.5.
    CPodFloat fire = CPodFloat(sum) * CPodFloat(0.7);
    fire = fire * cover;
    fire = fire * inexperience;
    if (elements == 0)
        return kFirePressureNoElements;
    return fire / CPodFloat(elements);
}

// Each octant is scored with half of each neighbour's fire added, so the middle of a broad attack
// can win. Tallies of 8, 6 and 8 in octants 0 to 2, with none elsewhere, score 11, 14 and 11, and
// octant 1 is returned. With no fire at all every octant ties and the tie rules decide.
std::int32_t ScenRealForce::GetHeaviestFireDirection() const
{
    const std::array<std::int16_t, kOctantCount>& tally =
        PlanningCountsPersonnelFire(*this) ? GetIncomingFireVsPersonnel() : GetIncomingFireVsVehicles();
    std::vector<std::int32_t> heaviest;
    CPodFloat best;
    for (std::int32_t octant = 0; octant < kPlanningFactorsOctants; ++octant) {
        // Adding the count before subtracting 1 keeps the remainder from going negative, so octant
        // 0 wraps round to the last one.
        const std::int32_t before = (octant + kPlanningFactorsOctants - 1) % kPlanningFactorsOctants;
        const std::int32_t after = (octant + 1) % kPlanningFactorsOctants;
        const CPodFloat sum = CPodFloat(tally[static_cast<std::size_t>(octant)]) +
                              CPodFloat(tally[static_cast<std::size_t>(before)]) / CPodFloat(2) +
                              CPodFloat(tally[static_cast<std::size_t>(after)]) / CPodFloat(2);
        // The empty test comes first because the best score means nothing until one octant has
        // been entered.
        if (heaviest.empty() || sum > best) {
            heaviest.assign(1, octant);
            best = sum;
        } else if (sum == best) {
            heaviest.push_back(octant);
        }
    }
    if (heaviest.size() == 1)
        return heaviest.front();
    // Among equal octants the one the unit already faces wins. Otherwise its x position chooses,
    // so the same unit in the same place gets the same answer each time.
    const std::int32_t facing = GetOctantOfAngle(GetFacing());
    for (const std::int32_t octant : heaviest)
        if (octant == facing)
            return facing;
    // A non-negative remainder, so that a unit left of the origin still picks
    // an entry of the list.
    const std::int64_t count = static_cast<std::int64_t>(heaviest.size());
    // With three entries and x at -4, the inner remainder is -1, adding 3 gives 2, and the last
    // entry is taken.
    const std::int64_t index = ((std::int64_t{GetLocation().x} % count) + count) % count;
    return heaviest[static_cast<std::size_t>(index)];
}

bool ScenRealForce::HasRecentResupply(FPDateTime& when) const
{
    const CPodVector<ScenResupplyRecord>& records = GetResupplyRecords();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (records.empty() || scenario == nullptr)
        return false;
    // The last record alone is judged; an earlier delivery that would qualify is not looked for.
    const ScenResupplyRecord& last = records[records.size() - 1];
    // Compared in 64 bits: in the first day of a scenario the day before
    // lies before minute 0.
    const std::int64_t dayBefore =
        static_cast<std::int64_t>(scenario->GetCurrentTime().GetMinutes()) - kRecentResupplyMinutes;
    // At minute 600 the limit is -840, so a delivery at minute 0 counts. One exactly 24 hours old
    // does not, since the comparison is strict.
    const bool recent = static_cast<std::int64_t>(last.time.GetMinutes()) > dayBefore;
    const bool near = !last.location.IsFartherThan(GetLocation(), kRecentResupplyDistance);
    const bool brought = last.level >= kRecentResupplyLevel || last.amount > 0;
    if (!recent || !near || !brought)
        return false;
    when = last.time;
    return true;
}

bool ScenRealForce::HasPendingAbandonMission(const ScenMissionPlan* plan) const
{
    for (const CPodIDPtr<ScenEvent>& entry : GetEvents()) {
        // A null entry gives a null cast and is skipped. Passing a null plan matches abandon
        // events that carry no plan.
        const auto* abandon = dynamic_cast<const ScenAbandonMissionEvent*>(entry.Get());
        if (abandon != nullptr && abandon->GetMissionPlan() == plan)
            return true;
    }
    return false;
}

bool ScenRealForce::HasPendingReplanAll() const
{
    for (const CPodIDPtr<ScenEvent>& entry : GetEvents())
        if (dynamic_cast<const ScenReplanAllEvent*>(entry.Get()) != nullptr)
            return true;
    return false;
}

bool ScenRealForce::HasOrdersFromTopHQ() const
{
    const ScenSide* side = GetSide();
    const ScenRealForce* top = side != nullptr ? side->GetOnMapRootForce() : nullptr;
    if (top == nullptr)
        return false;
    for (const CPodIDPtr<ScenEvent>& entry : GetEvents()) {
        const auto* orders = dynamic_cast<const ScenReceiveOrdersEvent*>(entry.Get());
        if (orders != nullptr && orders->GetSender() == top)
            return true;
    }
    return false;
}

bool ScenRealForce::HasPendingResupplyRequest() const
{
    for (const CPodIDPtr<ScenEvent>& entry : GetEvents()) {
        const auto* request = dynamic_cast<const ScenResupplyRequestEvent*>(entry.Get());
        // The queue may hold a request made for another unit, so the event's unit is compared too.
        // If none matches, the depot of the unit's base is asked.
        if (request != nullptr && request->GetUnit() == this)
            return true;
    }
    const ScenRealForce* base = GetBase();
    return base != nullptr && base->GetDepot().HasRequestFrom(this);
}

// Returns the last reassess event in the queue, or makes one due a minute from now. Null is
// possible, so callers must check: nothing is created up to and including the scenario's start
// time, nor without a scenario or a database.
ScenReassessTaskEvent* ScenRealForce::FindReassessTaskEvent()
{
    ScenReassessTaskEvent* last = nullptr;
    for (const CPodIDPtr<ScenEvent>& entry : GetEvents()) {
        ScenEvent* event = entry.Get();
        if (event != nullptr && event->GetEventType() == ScenReassessTaskEvent::kEventType)
            if (auto* reassess = dynamic_cast<ScenReassessTaskEvent*>(event))
                last = reassess;
    }
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (last != nullptr || scenario == nullptr || scenario->GetCurrentTime() <= scenario->GetStartTime())
        return last;
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return nullptr;
    CPtr<ScenReassessTaskEvent> event;
    ScenReassessTaskEvent::Create(event);
    if (event == nullptr)
        return nullptr;
    database->AddObject(event.Get());
    // Binding the event to the unit queues it with the unit.
    event->SetForce(this);
    // The time is set before posting, so the scenario receives an event that already has its due
    // time. Because the event now sits in the unit's queue, the next call finds it instead of
    // making another.
    event->SetTime(scenario->GetCurrentTime() + FPDuration::FromMinutes(1));
    scenario->PostEvent(event.Get());
    return event.Get();
}
