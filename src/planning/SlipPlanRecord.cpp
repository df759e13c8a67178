/*
 * Keeps the stages one computation worked on for a plan and sums up from them whether the plan was
 * delayed or brought forward.
 */
#include "planning/SlipPlanRecord.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"

// The special members are defined here because the header only forward-declares the plan and unit
// classes that the pointers refer to.
SlipPlanRecord::SlipPlanRecord(ScenMissionPlan* missionPlan, ScenRealForce* owner) : plan(missionPlan), unit(owner) {}
SlipPlanRecord::~SlipPlanRecord() = default;
SlipPlanRecord::SlipPlanRecord(const SlipPlanRecord&) = default;
SlipPlanRecord::SlipPlanRecord(SlipPlanRecord&&) noexcept = default;
SlipPlanRecord& SlipPlanRecord::operator=(const SlipPlanRecord&) = default;
SlipPlanRecord& SlipPlanRecord::operator=(SlipPlanRecord&&) noexcept = default;

std::int32_t SlipPlanRecord::GetDirection() const
{
    std::int32_t direction = kDirectionNone;
    for (const SlipStageRecord& stage : stages) {
        // A stage with equal slip and advance leaves the answer as it was. Stages of 10 minutes'
        // slip, then 5 minutes' advance, then neither, give advance.
        if (stage.slipApplied > FPDuration() && stage.slipApplied > stage.advanceApplied)
            direction = kDirectionDelay;
        else if (stage.advanceApplied > FPDuration() && stage.advanceApplied > stage.slipApplied)
            direction = kDirectionAdvance;
    }
    return direction;
}
