/*
 * Keeps the target vehicles in one list that m_openCount splits into open entries in front and
 * closed ones behind. Take and RecordKill close an entry by swapping it with the last open one, so
 * nothing is shifted, but an index held from before may then name another vehicle. Score ranks the
 * open part only and leaves the closed entries as they are.
 */
#include "forces/VectorVehicleTarget.h"

#include "estab/EstabFireTable.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr CPodFloat kVehicleTargetThreatShare = CPodFloat(0.8);
constexpr CPodFloat kVehicleTargetEffectShare = CPodFloat(0.2);
constexpr std::size_t kVehicleTargetThreatScore = 2;
constexpr std::size_t kVehicleTargetEffectScore = 3;
constexpr std::int32_t kRPGKillCause = 6;
constexpr std::int32_t kOtherKillCause = 1;
} // namespace

void VectorVehicleTarget::Append(const VehicleTarget& target)
{
    m_targets.push_back(target);
    // Entries behind the open ones stay closed; an appended entry is open
    // only while none has been removed.
    if (m_openCount + 1 == GetSize())
        ++m_openCount;
}

void VectorVehicleTarget::Take(std::int32_t index, ScenRealForce* firingUnit, bool remove)
{
    if (index < 0 || index >= m_openCount)
        return;
    VehicleTarget& target = m_targets[static_cast<std::size_t>(index)];
    // The first taker stays recorded; a later call changes neither unit nor weight, but can still
    // close the entry.
    if (!target.taken) {
        target.taken = true;
        target.takenBy = firingUnit;
        const EstabVehicle* vehicle = target.vehicle.Get();
        target.weight = vehicle != nullptr && vehicle->GetVehicleType() == kEstabVehicleTank
                            ? VehicleTarget::kTankWeight
                            : VehicleTarget::kOtherWeight;
    }
    if (remove) {
        // With 5 open entries, removing index 1 swaps it with index 4 and leaves 4 open. After the
        // swap, target refers to the entry that was last.
        std::swap(target, m_targets[static_cast<std::size_t>(m_openCount - 1)]);
        --m_openCount;
    }
}

void VectorVehicleTarget::RecordKill(std::int32_t index, const EstabWeapon* weapon, bool visible)
{
    if (index < 0 || index >= m_openCount)
        return;
    VehicleTarget& target = m_targets[static_cast<std::size_t>(index)];
    if (!target.taken) {
        target.taken = true;
        target.killer = weapon;
        target.cause = weapon != nullptr && weapon->GetWeaponType() == kEstabWeaponRPG ? kRPGKillCause : kOtherKillCause;
    }
    if (visible) {
        std::swap(target, m_targets[static_cast<std::size_t>(m_openCount - 1)]);
        --m_openCount;
    }
}

void VectorVehicleTarget::Score()
{
    const auto open = m_targets.begin() + m_openCount;
    CPodFloat sum;
    for (auto target = m_targets.begin(); target != open; ++target) {
        CPodFloat& combined = target->scores[VehicleTarget::kCombinedScore];
        // Scores 10 and 5 combine to about 9, scores 0 and 5 to about 1; divided by their sum they
        // become about 0.9 and 0.1, and the second entry is sorted to the front.
        combined = kVehicleTargetThreatShare * target->scores[kVehicleTargetThreatScore] +
                   kVehicleTargetEffectShare * target->scores[kVehicleTargetEffectScore];
        sum += combined;
    }
    // Nothing to share out when every score is 0.
    if (sum != CPodFloat())
        for (auto target = m_targets.begin(); target != open; ++target)
            target->scores[VehicleTarget::kCombinedScore] /= sum;
    std::stable_sort(m_targets.begin(), open, [](const VehicleTarget& a, const VehicleTarget& b) {
        return a.scores[VehicleTarget::kCombinedScore] < b.scores[VehicleTarget::kCombinedScore];
    });
}
