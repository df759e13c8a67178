// The unit's own part of its task cycle: the minute's recovery, fatigue,
// rations and morale, the end of a halt, and the morale check while it is in
// action.

#include "planning/ScenPlanScheduling.h"

#include "allocation/ComputeForceAggression.h"
#include "events/ScenTaskEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>

namespace
{
// A unit in action this recently takes the morale check.
constexpr std::uint32_t kUnitUpdateActionMinutes = 5;
} // namespace

void ScenPlanScheduling::UpdateUnitMinute(ScenTask& task)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    if (!(now > m_owner->GetUpdateTime()))
        return;
    CPodFloat aggression;
    ComputeForceAggression(aggression, m_owner, &task);
    m_owner->DecaySuppression(aggression);
    if (const auto* step = dynamic_cast<const ScenTaskEvent*>(task.GetTaskEvent()))
        m_owner->UpdateFatigue(step->GetExertionFactor());
    // The minute's rations go before morale is weighed, so hunger tells at once.
    m_owner->SetBasicsQuantity(std::max(CPodFloat(), m_owner->GetBasicsQuantity() - m_owner->GetBasicsUsePerMinute()));
    m_owner->UpdateMorale();
    // A unit falling back in order that has got to its retreat point starts
    // to recover there.
    if (m_owner->GetRoutStatus() == kScenRoutRetreating &&
        m_owner->GetLocation() == m_owner->GetRetreatDestination()) {
        EnterRoutStatus(task, kScenRoutRetreatRecovery);
        m_owner->ClearRoutStart();
    }
    EndHaltWhenOver(aggression);
    m_owner->SetUpdateTime(now);
}

bool ScenPlanScheduling::HoldsUnderFire() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || scenario == nullptr)
        return true;
    const FPDateTime now = scenario->GetCurrentTime();
    if (!(m_owner->GetLatestActivityTime().GetMinutes() > now.GetMinutes() - kUnitUpdateActionMinutes))
        return true;
    if (m_owner->GetRoutStatus() == kScenRoutRouting && m_owner->GetLocation() == m_owner->GetRetreatDestination())
        return true;
    return m_owner->CheckMorale();
}
