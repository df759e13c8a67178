#pragma once

#include "events/ScenSideEvent.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"
#include "supply/ScenDump.h"

#include <cstdint>

class ScenRealForce;
class ScenSide;
class ScenSupplyEntryPoint;

// The day's load from a ground entry point reaching one of its bases. When
// it runs, the enemy along the road takes a share, and the rest goes into
// the base's depot; without a road it tries again an hour later on a new
// one, losing part of the load each time.
class ScenSupplyArrivalEvent final : public ScenSideEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSupplyArrivalEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenSupplyArrivalEvent"; }
    static constexpr std::int32_t kEventType = 17;

    // The event part, side, entry point, load; from data version 106 the
    // road; from 84 the base and the re-route flag. An older arrival has no
    // base and does nothing.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;

    ScenSupplyEntryPoint* GetEntryPoint() const;
    void SetEntryPoint(ScenSupplyEntryPoint* entryPoint);
    ScenRealForce* GetBase() const;
    void SetBase(ScenRealForce* base);
    ScenDump& GetLoad() noexcept { return m_load; }
    const ScenDump& GetLoad() const noexcept { return m_load; }
    const FPRouteOutput& GetRoute() const noexcept { return m_route; }
    void SetRoute(const FPRouteOutput& route);
    bool IsReroute() const noexcept { return m_reroute; }
    void SetReroute(bool reroute);

    // The share of the load lost from a threat value n: (n / 10) over a
    // third of the load, scaled by the base's training and experience,
    // within 0..1; 0 below a threat of 10.
    CPodFloat ComputeLossFraction(std::int32_t threat) const;
    // Judges the road and takes its losses from the load; true when no road
    // was found (the fraction is then a random share below a quarter).
    bool ApplyRouteLosses(CPodFloat& lossFraction);

private:
    // An hour later on a new road, unless that is past the scenario's end;
    // the base's supply line counts as cut either way.
    void Repost();

    CPodIDPtr<ScenSupplyEntryPoint> m_entryPoint;
    ScenDump m_load;
    CPodIDPtr<ScenRealForce> m_base;
    FPRouteOutput m_route;
    bool m_reroute = false;
};
