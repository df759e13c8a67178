#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

class ScenRealForce;

// What the forces-to-tasks criteria and scoring read of one force, read once
// so that a rule asking about many codes asks the unit record once. A force
// without an establishment has no role, class or capability (role and class
// -1, size 0), so no criterion of those counts it.
struct AllocationForceProfile
{
    const ScenRealForce* force = nullptr;
    std::int32_t role = -1;
    std::int32_t forceClass = -1;
    std::int32_t size = 0;
    std::int32_t subType = 0;
    bool canMove = false;
    bool canAssault = false;
    bool canBombardTask = false;
    bool canBuildBridgeTask = false;
    bool canFire = false;
    // The establishment can bombard and the unit has the guns for it.
    bool canBombard = false;
    std::int32_t engineering = 0;
    std::int32_t bridges = 0;
    std::int32_t rating = 0;
    std::int32_t afvCount = 0;
    std::int32_t meanArmour = 0;
    std::int32_t indirectRange = 0;
    std::int32_t antiPersonnel = 0;
    std::int32_t antiArmour = 0;

    static AllocationForceProfile Of(const ScenRealForce& force);

    bool IsLine() const noexcept;
    bool IsHQ() const noexcept;
    bool IsBase() const noexcept;
    bool IsStatic() const noexcept;
    // Role Support and class Artillery.
    bool IsSupportArtillery() const noexcept;
};
