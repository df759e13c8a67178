#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenSupplyEntryPoint;

// The weight of one supply entry point on one scenario day: the side shares
// the day's supply over its open entry points by these weights; 0 sends
// nothing through the point that day.
class ScenDailySEPPriority final : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenDailySEPPriority; }
    static constexpr const char* GetStaticClassName() { return "ScenDailySEPPriority"; }

    ScenDailySEPPriority();
    ~ScenDailySEPPriority() override;

    // Entry point, day (int32), priority (int32).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    ScenSupplyEntryPoint* GetEntryPoint() const;
    void SetEntryPoint(ScenSupplyEntryPoint* entryPoint);
    std::int32_t GetDay() const noexcept { return m_day; }
    void SetDay(std::int32_t day);
    std::int32_t GetPriority() const noexcept { return m_priority; }
    void SetPriority(std::int32_t priority);

private:
    CPodIDPtr<ScenSupplyEntryPoint> m_entryPoint;
    std::int32_t m_day = 1;
    std::int32_t m_priority = 1;
};
