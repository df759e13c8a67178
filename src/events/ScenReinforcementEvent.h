#pragma once

#include "events/ScenEvent.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenForceGroup;
class ScenReinforcement;
class ScenSide;

// Brings one reinforcement onto the map at its arrival minute: places the
// arriving units around the arrival point as their manner of arrival
// scatters them, with landing losses, reduced strength and disorder; lets
// the enemy notice airborne landings; joins the units to the side's forces
// and staff; stocks arriving bases; raises the side's daily supply and
// reports the arrival. Activation creates, times and posts it when play
// starts; the units wait off the map until then.
class ScenReinforcementEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReinforcementEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenReinforcementEvent"; }
    static constexpr std::int32_t kEventType = 30;
    // Told to the current game document after each arrival.
    static constexpr std::int32_t kArrivedCode = 558001;
    // Told by each placed unit and by the enemy's picture of it.
    static constexpr std::int32_t kPlacedCode = 91005;

    ScenReinforcementEvent() = default;
    ~ScenReinforcementEvent() override;

    // The event's part, the reinforcement, then the arriving group.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes the arriving group (the units stay where they are), then
    // leaves the list and the database.
    void Cancel() override;
    std::int32_t GetEventType() const override { return kEventType; }
    // The arrival; a reinforcement that never arrives, or a minute at or
    // after the scenario's end, only clears the reinforcement's event.
    void Execute() override;
    // Always 2: reinforcements arrive in the last tick of their minute,
    // after everything else due then.
    CPodFloat GetOrderingValue() const override;

    // Stores the reinforcement, draws the minute of its window (one draw),
    // builds the arriving group from its force and every subordinate still
    // waiting to come into play, and gives them all the waiting status (out
    // of play for a force that never arrives).
    void Setup(ScenReinforcement* reinforcement);
    // Places every unit of the group (the jitter of the centre draws first).
    void PlaceOnMap();
    // Gives every arriving base its depot's initial stock.
    void SeedBases();

    ScenReinforcement* GetReinforcement() const;
    ScenForceGroup* GetForceGroup() const;

private:
    CPodIDPtr<ScenReinforcement> m_reinforcement;
    CPodIDPtr<ScenForceGroup> m_forceGroup;
};

// The share of the arriving men the enemy's fire near the landing takes: 0
// for arrivals on the ground; else the kind's factor scaled by the enemy's
// on-map anti-personnel firepower within 500 m of the scatter circle, full
// at 1000 or more.
CPodFloat ComputeReinforcementDropLoss(const FPPoint<std::int32_t>& centre, std::int32_t radius, std::int32_t kind,
                                       ScenSide* enemy);
