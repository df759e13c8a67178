#include "events/ScenCrossingEvent.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"

namespace
{
const CPodClassImp<ScenCrossingEvent, CPodFactoryImp<ScenCrossingEvent>>
    s_crossingEventClass(ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

constexpr FPDuration kCrossingEventInterval(1);

// A mission is in force while it is current and its subject is the
// headquarters that owns its op plan.
ScenRealForce* CrossingEventForceInForce(const ScenMissionPlan* plan)
{
    if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
        return nullptr;
    ScenRealForce* subject = plan->GetPlanSubject();
    const ScenOpPlan* opPlan = plan->GetOpPlan();
    if (subject == nullptr || opPlan == nullptr || opPlan->GetHQ() != subject)
        return nullptr;
    return subject;
}

// Charges ready (the map tool or the priming of the charges sets the work)
// and a denying mission in force to fire them: the crossing is blown by that
// mission's subject. The missions are shuffled first, so that no one of them
// is always the one that blows.
bool CrossingEventTryBlow(ScenCrossingPoint& crossing)
{
    if (crossing.IsDenyingListEmpty() || crossing.GetCrossingClass() == ScenCrossingPoint::kCrossingPoint)
        return false;
    if (crossing.GetDemolitionWork() < crossing.GetRequiredWork())
        return false;
    crossing.ShuffleDenyingMissions();
    for (const CPodIDPtr<ScenMissionPlan>& entry : crossing.GetDenyingMissions())
        if (ScenRealForce* blower = CrossingEventForceInForce(entry.Get())) {
            crossing.Blow(blower);
            return true;
        }
    return false;
}
} // namespace

ScenCrossingEvent::ScenCrossingEvent() = default;

const CPodClass& ScenCrossingEvent::GetClass() const
{
    return s_crossingEventClass;
}

void ScenCrossingEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    m_crossingPoint.Serialize(archive);
}

void ScenCrossingEvent::Cancel()
{
    const CPtr<ScenCrossingEvent> keepAlive(this);
    if (ScenCrossingPoint* crossing = m_crossingPoint.Get(); crossing != nullptr && crossing->GetCrossingEvent() == this)
        crossing->SetCrossingEvent(nullptr);
    ScenEvent::Cancel();
}

void ScenCrossingEvent::Execute()
{
    ScenCrossingPoint* crossing = m_crossingPoint.Get();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (crossing == nullptr || scenario == nullptr)
        return;
    const CPtr<ScenCrossingPoint> keepAlive(crossing);
    const bool blown = CrossingEventTryBlow(*crossing);
    if (!blown && !crossing->IsBridgingListEmpty() && crossing->GetUpgradeWork() > 0 &&
        crossing->GetBridgingWork() >= crossing->GetUpgradeWork())
        crossing->CompleteUpgrade();
    if (crossing->IsDenyingListEmpty() && crossing->IsCrossingListEmpty() && crossing->IsBridgingListEmpty())
        return;
    crossing->ScheduleCrossingEvent(scenario->GetCurrentTime() + kCrossingEventInterval);
}

ScenCrossingPoint* ScenCrossingEvent::GetCrossingPoint() const
{
    return m_crossingPoint.Get();
}

void ScenCrossingEvent::SetCrossingPoint(ScenCrossingPoint* crossing)
{
    m_crossingPoint = crossing;
    MarkModified();
}
