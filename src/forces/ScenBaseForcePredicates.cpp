// State predicates and the seniority order of a unit.

#include "estab/EstabForce.h"
#include "forces/ScenBaseForce.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenHumanPlayer.h"

namespace
{
// Role and echelon a unit without an establishment ranks by: neither
// headquarters nor line unit, and below the smallest echelon.
constexpr std::int32_t kSeniorityNoRole = -1;
// Sizes run downward, a smaller value being the larger echelon, so the count itself sorts behind
// the real sizes.
constexpr std::int32_t kSeniorityNoSize = kEstabSizeCount;
constexpr std::int32_t kSeniorityLongRange = 5000;

std::int32_t SeniorityRoleOf(const EstabForce* estab)
{
    return estab != nullptr ? estab->GetRole() : kSeniorityNoRole;
}

std::int32_t SenioritySizeOf(const EstabForce* estab)
{
    return estab != nullptr ? estab->GetSize() : kSeniorityNoSize;
}
} // namespace

// An enabled capability is not enough: the unit also needs firepower in row 1, so a capable unit
// whose row 1 has come down to 0 answers false.
bool ScenBaseForce::CanBombard() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr && estab->GetCapability(kEstabTaskBombard).IsEnabled() && GetBombardFirepower(1) != 0;
}

bool ScenBaseForce::IsHQ() const
{
    return SeniorityRoleOf(GetEstab()) == kEstabRoleHQ;
}

bool ScenBaseForce::IsBase() const
{
    return SeniorityRoleOf(GetEstab()) == kEstabRoleBase;
}

bool ScenBaseForce::IsStatic() const
{
    return SeniorityRoleOf(GetEstab()) == kEstabRoleStatic;
}

bool ScenBaseForce::IsHQOfSize(std::int32_t size) const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr && estab->GetRole() == kEstabRoleHQ && estab->GetSize() == size;
}

// The comparison runs against the name because larger values are smaller echelons: asked with size
// 3, a headquarters of size 4 passes and one of size 2 does not.
bool ScenBaseForce::IsHQOfSizeOrSmaller(std::int32_t size) const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr && estab->GetRole() == kEstabRoleHQ && estab->GetSize() >= size;
}

bool ScenBaseForce::IsHQOfSizeOrLarger(std::int32_t size) const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr && estab->GetRole() == kEstabRoleHQ && estab->GetSize() <= size;
}

// The range is the establishment's figure for row 1, not that of the weapons the unit still holds;
// exactly 5000 is enough.
bool ScenBaseForce::IsLongRangeArtillery() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr && estab->GetArm() == kEstabArmArtillery && estab->GetRole() == kEstabRoleSupport &&
           estab->GetBombardMaxRange(1) >= kSeniorityLongRange;
}

bool ScenBaseForce::IsVehicleBorne() const
{
    const std::int32_t moveType = GetMoveType();
    return moveType == kEstabMoveHalfTracked || moveType == kEstabMoveTracked || moveType == kEstabMoveWheeled;
}

// Null both for a unit without a command and for a command whose player is not a ScenHumanPlayer,
// so callers have to test the result.
ScenHumanPlayer* ScenBaseForce::GetHumanPlayer() const
{
    const ScenCommand* command = GetCommand();
    return command != nullptr ? dynamic_cast<ScenHumanPlayer*>(command->GetPlayer()) : nullptr;
}

bool ScenBaseForce::IsHumanControlled() const
{
    const ScenCommand* command = GetCommand();
    return command != nullptr && command->IsHumanControlled();
}

// The 64-bit result leaves room for -1 below rank 0. A stored rank of -1 would read as 4294967295
// and so as the highest.
std::int64_t ScenBaseForce::GetSeniorityRank() const
{
    const ScenCommander* commander = GetCommander();
    // Ranks compare as unsigned 32-bit numbers; no commander is below them all.
    return commander != nullptr ? std::int64_t{static_cast<std::uint32_t>(commander->GetRank())} : -1;
}

bool ScenBaseForce::IsSeniorTo(const ScenBaseForce* other) const
{
    return IsSeniorToAtDepth(other, 0);
}

// The first difference decides, in a fixed order: headquarters, line unit, the bases' own rule,
// larger echelon, higher commander rank and last the lower object ID. The depth is not used here,
// only handed on to the base comparison. A unit is senior to a null other.
bool ScenBaseForce::IsSeniorToAtDepth(const ScenBaseForce* other, std::int32_t depth) const
{
    if (other == nullptr)
        return true;
    const EstabForce* estab = GetEstab();
    const EstabForce* otherEstab = other->GetEstab();
    const std::int32_t role = SeniorityRoleOf(estab);
    const std::int32_t otherRole = SeniorityRoleOf(otherEstab);
    // Decides only when exactly one of the two is a headquarters; two headquarters, or none, go on
    // to the next test.
    if ((role == kEstabRoleHQ) != (otherRole == kEstabRoleHQ))
        return role == kEstabRoleHQ;
    if ((role == kEstabRoleLine) != (otherRole == kEstabRoleLine))
        return role == kEstabRoleLine;
    // Two bases that are not both ScenRealForce objects go on to the echelon test like other
    // units.
    if (role == kEstabRoleBase && otherRole == kEstabRoleBase) {
        const auto* base = dynamic_cast<const ScenRealForce*>(this);
        const auto* otherBase = dynamic_cast<const ScenRealForce*>(other);
        if (base != nullptr && otherBase != nullptr)
            return base->IsSeniorBaseToAtDepth(otherBase, depth);
    }
    const std::int32_t size = SenioritySizeOf(estab);
    const std::int32_t otherSize = SenioritySizeOf(otherEstab);
    if (size != otherSize)
        return size < otherSize;
    const std::int64_t rank = GetSeniorityRank();
    const std::int64_t otherRank = other->GetSeniorityRank();
    if (rank != otherRank)
        return rank > otherRank;
    return GetObjectID() < other->GetObjectID();
}
