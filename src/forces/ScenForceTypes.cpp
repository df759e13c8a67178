/*
 * Turns the small state values of a unit into the words shown for them. Each public function hands
 * its own constant table to one shared lookup, which checks the bounds, so a value outside the
 * table gives an empty string and not a null pointer. The assertions tie the length of each table
 * to the count in the header, but they cannot see the order: swapped words would compile and
 * mislabel the values.
 */
#include "forces/ScenForceTypes.h"

#include <cstddef>
#include <iterator>

namespace
{
// The word for 1 and for 5 is the same, so a text cannot be turned back into its value.
const char* const kScenForceStatusNames[] = {"On Map",   "Destroyed", "Reinforcement", "WITHDRAWAL - BAD VALUE",
                                             "Inactive", "Destroyed", "Surrendered",   "Disbanded"};
const char* const kScenForceRoutStatusNames[] = {"Normal",           "Halted", "Retreating", "Routing",
                                                 "Retreat Recovery", "Rout Recovery"};
const char* const kScenForceReactionNames[] = {"Not Reacting", "Bunkering Down", "Resting",
                                               "Reorging",     "Withdrawing",    "Refueling"};
const char* const kScenForceDeploymentNames[] = {"Undeployed", "Taking Cover", "Deployed",
                                                 "Dug In",     "Entrenched",   "Fortified"};

static_assert(std::size(kScenForceStatusNames) == kScenForceStatusCount);
static_assert(std::size(kScenForceRoutStatusNames) == kScenRoutStatusCount);
static_assert(std::size(kScenForceReactionNames) == kScenReactionStatusCount);
static_assert(std::size(kScenForceDeploymentNames) == kScenDeploymentCount);

template <std::size_t N>
const char* ScenForceNameAt(const char* const (&names)[N], std::int32_t value)
{
    // The sign is tested before the cast to an unsigned type.
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "";
}
} // namespace

const char* GetForceStatusName(std::int32_t status)
{
    return ScenForceNameAt(kScenForceStatusNames, status);
}

const char* GetRoutStatusName(std::int32_t routStatus)
{
    return ScenForceNameAt(kScenForceRoutStatusNames, routStatus);
}

const char* GetReactionStatusName(std::int32_t reactionStatus)
{
    return ScenForceNameAt(kScenForceReactionNames, reactionStatus);
}

const char* GetDeploymentName(std::int32_t deployment)
{
    return ScenForceNameAt(kScenForceDeploymentNames, deployment);
}
