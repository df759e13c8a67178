/*
 * Copies what the allocation rules ask about a force into a flat record, then answers role
 * questions from that copy. Of fills in the establishment's facts first, if there is an
 * establishment, and then the figures asked of the force itself. A profile is a snapshot: changes
 * to the force afterwards do not show in the copied values.
 */
#include "allocation/AllocationForceProfile.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceQueries.h"
#include "forces/ScenRealForce.h"

AllocationForceProfile AllocationForceProfile::Of(const ScenRealForce& force)
{
    AllocationForceProfile profile;
    // A borrowed pointer: the force must outlive any use made of it through the profile.
    profile.force = &force;
    // Without an establishment the defaults stay, so role is -1 and the task flags are false.
    if (const EstabForce* estab = force.GetEstab()) {
        profile.role = estab->GetRole();
        profile.forceClass = estab->GetArm();
        profile.size = estab->GetSize();
        profile.subType = estab->GetSubType();
        profile.canMove = ScenForceQueries::CanDoTaskType(*estab, kEstabTaskMove);
        profile.canAssault = ScenForceQueries::CanDoTaskType(*estab, kEstabTaskAssault);
        profile.canBombardTask = ScenForceQueries::CanDoTaskType(*estab, kEstabTaskBombard);
        profile.canBuildBridgeTask = ScenForceQueries::CanDoTaskType(*estab, kEstabTaskConstructBridge);
        profile.canFire = ScenForceQueries::CanDoTaskType(*estab, kEstabTaskFire);
    }
    profile.canBombard = force.CanBombard();
    profile.engineering = ScenForceQueries::GetScaledEngineerRating(force);
    profile.bridges = force.GetBridgeCount();
    profile.rating = ScenForceQueries::GetScaledEstabRating(force);
    profile.afvCount = force.GetAFVCount();
    profile.meanArmour = force.GetArmourPerAFV().ToInt();
    profile.indirectRange = ScenForceQueries::GetFireRangeHigh(force);
    profile.antiPersonnel = force.GetAPerFirepower(1, 0);
    profile.antiArmour = force.GetAArmFirepower(1, 0);
    return profile;
}

bool AllocationForceProfile::IsLine() const noexcept
{
    return role == kEstabRoleLine;
}

bool AllocationForceProfile::IsHQ() const noexcept
{
    return role == kEstabRoleHQ;
}

bool AllocationForceProfile::IsBase() const noexcept
{
    return role == kEstabRoleBase;
}

bool AllocationForceProfile::IsStatic() const noexcept
{
    return role == kEstabRoleStatic;
}

bool AllocationForceProfile::IsSupportArtillery() const noexcept
{
    // Both must hold: artillery in another role gives false.
    return role == kEstabRoleSupport && forceClass == kEstabArmArtillery;
}
