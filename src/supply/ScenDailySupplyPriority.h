#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenSide;

// How much of its daily supply a side gets on one scenario day: a level that
// scales the day's supply, and whether it comes in one delivery at 18:00
// rather than two halves at 06:00 and 18:00. The side keeps one per day.
class ScenDailySupplyPriority final : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenDailySupplyPriority; }
    static constexpr const char* GetStaticClassName() { return "ScenDailySupplyPriority"; }

    ScenDailySupplyPriority();
    ~ScenDailySupplyPriority() override;

    // Side, day (int32), once-a-day flag (byte), level.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    ScenSide* GetSide() const;
    void SetSide(ScenSide* side);
    std::int32_t GetDay() const noexcept { return m_day; }
    void SetDay(std::int32_t day);
    bool IsOnceADay() const noexcept { return m_onceADay; }
    void SetOnceADay(bool onceADay);
    CPodFloat GetLevel() const noexcept { return m_level; }
    void SetLevel(CPodFloat level);

private:
    CPodIDPtr<ScenSide> m_side;
    std::int32_t m_day = 1;
    bool m_onceADay = false;
    CPodFloat m_level = CPodFloat(1);
};
