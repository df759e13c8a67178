#include "plandoctrine/PlanDenyCrossing.h"

#include "planning/ScenMissionPlan.h"

PlanDenyCrossing* PlanDenyCrossing::GetInstance()
{
    return GetSingleton<PlanDenyCrossing>();
}

PlanDenyCrossing::~PlanDenyCrossing() = default;

CPodFloat PlanDenyCrossing::GetSecureFactor() const
{
    return CPodFloat(10);
}
