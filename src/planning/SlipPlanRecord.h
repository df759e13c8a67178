#pragma once

#include "planning/SlipStageRecord.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <vector>

class ScenMissionPlan;
class ScenRealForce;

// One mission plan that a slip or crib computation worked on, with the unit
// whose slippage object made the record.
class SlipPlanRecord
{
public:
    static constexpr std::int32_t kDirectionDelay = 0;
    static constexpr std::int32_t kDirectionAdvance = 1;
    static constexpr std::int32_t kDirectionNone = 2;

    SlipPlanRecord(ScenMissionPlan* plan, ScenRealForce* unit);
    ~SlipPlanRecord();
    SlipPlanRecord(const SlipPlanRecord&);
    SlipPlanRecord(SlipPlanRecord&&) noexcept;
    SlipPlanRecord& operator=(const SlipPlanRecord&);
    SlipPlanRecord& operator=(SlipPlanRecord&&) noexcept;

    // Delay when a stage's slip exceeds its advance, advance for the
    // reverse, none otherwise; the last stage that decides wins.
    std::int32_t GetDirection() const;

    CPtr<ScenMissionPlan> plan;
    CPtr<ScenRealForce> unit;
    std::vector<SlipStageRecord> stages;
};
