#include "plandoctrine/PlanSecureCrossing.h"

#include "planning/ScenMissionPlan.h"

PlanSecureCrossing* PlanSecureCrossing::GetInstance()
{
    return GetSingleton<PlanSecureCrossing>();
}

PlanSecureCrossing::~PlanSecureCrossing() = default;

CPodFloat PlanSecureCrossing::GetSecureFactor() const
{
    return CPodFloat(5);
}
