#include "allocation/DisposeLeftoverOrders.h"

void AddLeftoverDefendTask(ScenMissionPlan&, ScenForceGroup&, std::int32_t) {}

void PlanLeftoverStandingTask(ScenRealForce&, ScenForceGroup&, const FPPoint<std::int32_t>&, FPDateTime,
                              std::int32_t)
{
}
