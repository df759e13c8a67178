// State predicates, posture codes and the seniority of bases of a real unit.

#include "estab/EstabForce.h"
#include "events/ScenEvent.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"

#include <array>
#include <utility>

namespace
{
constexpr std::int32_t kRealPredicateQuietMinutes = 2;
constexpr std::int32_t kRealPredicatePostureCount = 3;
constexpr std::int32_t kRealPredicateBadPosture = 9;

bool IsLightArtilleryType(std::int32_t typeCode)
{
    return typeCode == 201 || typeCode == 203 || typeCode == 209;
}
} // namespace

CPodFloat ScenRealForce::GetFuelRatio() const
{
    const CPodFloat level = GetFuelLevel();
    const EstabForce* estab = GetEstab();
    const std::int32_t held = GetFuelVehicleCount();
    const std::int32_t listed = estab != nullptr ? estab->GetFuelVehicleCount() : 0;
    if (held <= 0 || listed == 0)
        return level;
    const CPodFloat share = CPodFloat::FromRatio(held, listed);
    // A share too small to show in the fraction would divide by zero.
    return share > CPodFloat() ? level / share : level;
}

bool ScenRealForce::IsLowOnFuel(CPodFloat threshold) const
{
    const EstabForce* estab = GetEstab();
    return GetFuelVehicleCount() != 0 && estab != nullptr && estab->GetFuelVehicleCount() != 0 &&
           GetFuelRatio() <= threshold;
}

FPDateTime ScenRealForce::GetLatestActivityTime() const
{
    FPDateTime latest = GetLastAirStrikeTime();
    for (const FPDateTime& time : {GetLastBombardedTime(), GetLastAntiArmourHitTime(), GetLastAntiPersonnelHitTime()})
        if (time > latest)
            latest = time;
    return latest;
}

bool ScenRealForce::CanMoveMounted() const
{
    constexpr std::int32_t kMountedAssault = 7;
    constexpr std::int32_t kMountedHold = 12;
    constexpr std::int32_t kMountedDefend = 13;
    constexpr std::int32_t kMountedQuietMinutes = 10;
    if (!IsVehicleBorne())
        return false;
    const EstabForce* estab = GetEstab();
    if (estab != nullptr && estab->GetTargetClass() == kEstabTargetHard)
        return true;
    const std::int32_t taskType = GetTaskType();
    if (taskType == kMountedAssault ||
        ((taskType == kMountedHold || taskType == kMountedDefend) && GetDeployment() >= kScenDeploymentDeployed))
        return false;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return true;
    return GetLatestActivityTime() < scenario->GetCurrentTime() - FPDuration(kMountedQuietMinutes);
}

bool ScenRealForce::IsSeniorBaseTo(const ScenRealForce* other) const
{
    return IsSeniorBaseToAtDepth(other, 0);
}

bool ScenRealForce::IsSeniorBaseToAtDepth(const ScenRealForce* other, std::int32_t depth) const
{
    if (other == nullptr)
        return true;
    // Each comparison of chains may compare bases again; a chain that has
    // gone deeper than any real one is looping, so the chains stop counting.
    if (depth < kMaxCommandDepth) {
        const std::int32_t next = depth + 1;
        const auto seniorDrawingUnit = [next](const ScenRealForce& base) {
            const ScenRealForce* senior = nullptr;
            for (const CPodIDPtr<ScenRealForce>& entry : base.GetDepot().GetDrawingUnits()) {
                const ScenRealForce* unit = entry.Get();
                if (unit != nullptr && (senior == nullptr || unit->IsSeniorToAtDepth(senior, next)))
                    senior = unit;
            }
            return senior;
        };
        const std::array<std::pair<const ScenRealForce*, const ScenRealForce*>, 3> chains = {{
            {GetSecondSuperior(), other->GetSecondSuperior()},
            {seniorDrawingUnit(*this), seniorDrawingUnit(*other)},
            {GetSuperior(), other->GetSuperior()},
        }};
        for (const auto& [mine, theirs] : chains) {
            if (mine != nullptr && mine->IsSeniorToAtDepth(theirs, next))
                return true;
            if (theirs != nullptr && theirs->IsSeniorToAtDepth(mine, next))
                return false;
        }
    }
    const std::int64_t rank = GetSeniorityRank();
    const std::int64_t otherRank = other->GetSeniorityRank();
    if (rank != otherRank)
        return rank > otherRank;
    return GetObjectID() < other->GetObjectID();
}

std::int32_t ScenRealForce::GetPostureClass() const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return 0;
    if (estab->GetArm() != kEstabArmArtillery) {
        const std::int32_t moveType = GetMoveType();
        return moveType != kEstabMoveBicycle && moveType != kEstabMoveFoot ? 1 : 0;
    }
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const bool firedLately =
        scenario != nullptr &&
        GetLastFireTime() >= scenario->GetCurrentTime() - FPDuration::FromMinutes(kRealPredicateQuietMinutes);
    if (GetDeployment() < kScenDeploymentDeployed || firedLately || !IsLightArtilleryType(estab->GetSubType()))
        return 2;
    return 0;
}

std::int32_t ScenRealForce::GetActivityCode() const
{
    const ScenEvent* event = GetCurrentEvent();
    if (GetTask() == nullptr || event == nullptr)
        return 0;
    const std::int32_t type = event->GetEventType();
    if (type == 0 || type == 3 || type == 7)
        return 2;
    return GetDeployment() < kScenDeploymentDeployed ? 1 : 0;
}

std::int32_t ScenRealForce::GetPostureCode() const
{
    const std::int32_t postureClass = GetPostureClass();
    const std::int32_t activity = GetActivityCode();
    if (postureClass < 0 || postureClass >= kRealPredicatePostureCount || activity < 0 ||
        activity >= kRealPredicatePostureCount)
        return kRealPredicateBadPosture;
    return kRealPredicatePostureCount * postureClass + activity;
}
