#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"

#include <cstdint>
#include <vector>

class ScenRealForce;
class ScenSide;
class ScenSupplyEntryPoint;

// Shares a side's bases among its open supply entry points for one supply
// run and works out how far the day's supply goes against the bases' stock
// requirements. Each base draws on the nearest open entry point (the earlier
// listed of two equally near); the ratios are the side's daily supply over
// the bases' total requirement, one per supply type, 1.0 where nothing is
// required. Lives for one run only and is never stored.
class ScenBasesToSEPsAllocation final
{
public:
    void SetSide(ScenSide* side) noexcept { m_side = side; }
    ScenSide* GetSide() const noexcept { return m_side; }
    void SetDay(std::int32_t day) noexcept { m_day = day; }
    std::int32_t GetDay() const noexcept { return m_day; }
    void AddForces(const std::vector<CPodPtr<ScenRealForce>>& bases);
    // The side's entry points in its order; only open ones take bases.
    void AddEntryPoint(ScenSupplyEntryPoint* entryPoint, bool open);

    // Reassigns every base: it leaves every listed entry point's bases and
    // joins its nearest open one's; with no open entry point it draws on none.
    void Run();

    CPodFloat GetSupplyRatio1() const noexcept { return m_ratios[0]; }
    CPodFloat GetSupplyRatio2() const noexcept { return m_ratios[1]; }
    CPodFloat GetSupplyRatio3() const noexcept { return m_ratios[2]; }

private:
    ScenSide* m_side = nullptr;
    std::int32_t m_day = 1;
    std::vector<ScenRealForce*> m_bases;
    std::vector<ScenSupplyEntryPoint*> m_entryPoints;
    std::vector<bool> m_open;
    CPodFloat m_ratios[3] = {CPodFloat(1), CPodFloat(1), CPodFloat(1)};
};
