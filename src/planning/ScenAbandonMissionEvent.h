#pragma once

#include "planning/ScenMissionEvent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

// Gives up a headquarters' mission at its time. So far the record the units'
// queries and cancels read: the unit it is queued with, the second unit it
// names and the mission plan. Its stored members and what it does when it
// runs come with the planner's mission abandonment.
class ScenAbandonMissionEvent final : public ScenMissionEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenAbandonMissionEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenAbandonMissionEvent"; }
    static constexpr std::int32_t kEventType = 23;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Nothing yet.
    void Execute() override {}
};
