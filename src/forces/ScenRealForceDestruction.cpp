// A unit leaving play by destruction.

#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"

void ScenRealForce::Destroy(std::int32_t reason)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    SetStatus(kScenForceDestroyed);
    SetRemovalReason(reason);
    if (scenario != nullptr)
        SetStatusTime(scenario->GetCurrentTime());
    Notify(kDestroyedCode, this);
}
