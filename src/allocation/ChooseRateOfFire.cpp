#include "allocation/ChooseRateOfFire.h"

#include "tasks/ScenTask.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kRateOfFireSustained = 0;
constexpr std::int32_t kRateOfFireNormal = 1;
constexpr std::int32_t kRateOfFireRapid = 2;
} // namespace

std::int32_t ChooseRateOfFire(const ScenTask* task, std::int32_t, const EstabWeapon*, std::int32_t,
                              const ScenRealForce*, const FPPoint<std::int32_t>&)
{
    if (task == nullptr)
        return kRateOfFireNormal;
    // A code outside the three levels (a damaged task) fires at the nearest.
    return std::clamp(task->GetROF(), kRateOfFireSustained, kRateOfFireRapid);
}
