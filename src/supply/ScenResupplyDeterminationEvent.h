#pragma once

#include "events/ScenEvent.h"
#include "foundation/FPDateTime.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenScenario;

// The twice-daily supply determination of every side. Its stored form is the
// event's alone.
class ScenResupplyDeterminationEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenResupplyDeterminationEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenResupplyDeterminationEvent"; }
    static constexpr std::int32_t kEventType = 37;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Once play has begun, every side in the scenario's order runs its supply
    // run; then the next determination is posted.
    void Execute() override;

    // When the next determination is due: with first set, the next 06:00 or
    // 18:00 after the current time's hour began (hour 5 or less: 06:00 today;
    // 6 to 17: 18:00 today; 18 or later: 06:00 tomorrow); otherwise 720
    // minutes after now.
    static FPDateTime GetNextTime(FPDateTime now, bool first);
    // Posts the next determination on the current scenario's list unless it
    // would not fall before the end time; null when nothing was posted.
    static ScenResupplyDeterminationEvent* PostNext(bool first);
};
