/*
 * Turns a unit's deployment state into a fire factor, with speed mattering to an undeployed unit
 * alone.
 */
#include "allocation/GetTargetPostureFactor.h"

#include "forces/ScenForceTypes.h"

namespace
{
constexpr CPodFloat kPostureMovingSpeed = CPodFloat(10);
} // namespace

CPodFloat GetTargetPostureFactor(std::int32_t deployment, CPodFloat speed)
{
    if (deployment == kScenDeploymentUndeployed) {
        if (speed > kPostureMovingSpeed)
            return CPodFloat(0.25);
        // The last argument 1 makes the result fall as speed rises: 5 km/h gives 0.375.
        return CPodFloatLerp(speed / kPostureMovingSpeed, CPodFloat(0.25), CPodFloat(0.5), 1);
    }
    if (deployment == kScenDeploymentTakingCover)
        return CPodFloat(0.5);
    return CPodFloat(1);
}
