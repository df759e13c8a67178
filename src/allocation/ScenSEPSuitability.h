#pragma once

#include "allocation/ScenSuitability.h"
#include "intel/FPRouteOutput.h"

#include <cstdint>

// How well a supply base suits a supply entry point: besides score and
// feasibility, whether the base's ground is connected to the point's, the
// straight-line distance between them and the supply road found from the
// point to the base. The road becomes the base's supply route when the base
// is given the point.
class ScenSEPSuitability final : public ScenSuitability
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSEPSuitability; }
    static constexpr const char* GetStaticClassName() { return "ScenSEPSuitability"; }

    ScenSEPSuitability() = default;
    ~ScenSEPSuitability() override;
    const CPodClass& GetClass() const override;

    bool IsReachable() const noexcept { return m_reachable; }
    void SetReachable(bool reachable) noexcept { m_reachable = reachable; }
    std::int32_t GetDistance() const noexcept { return m_distance; }
    void SetDistance(std::int32_t distance) noexcept { m_distance = distance; }
    FPRouteOutput& GetRoute() noexcept { return m_route; }
    const FPRouteOutput& GetRoute() const noexcept { return m_route; }

private:
    bool m_reachable = true;
    std::int32_t m_distance = 0;
    FPRouteOutput m_route;
};
