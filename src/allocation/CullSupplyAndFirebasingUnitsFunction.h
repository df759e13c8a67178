#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenRealForce;

// Gathers the units of a tree that are bases or long-range artillery (the
// supply and fire-base units) in walk order. The walk is never stopped.
class CullSupplyAndFirebasingUnitsFunction final : public ForceGroupProcessFunction
{
public:
    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t depth) override;

    const std::vector<ScenRealForce*>& GetUnits() const noexcept { return m_units; }

private:
    std::vector<ScenRealForce*> m_units;
};

// Removes the group's supply and fire-base units (their subordinates move up
// to the removed unit's superior in the tree). A group headed by such a unit
// is left alone, as is a group without a head. Changes only this group.
void CullSupplyAndFirebasingUnits(ScenForceGroup& group);

// The personnel the group's values would count once its supply and fire-base
// units were culled from a copy of it, found without copying the group: the
// same forces, summed in the order the culled copy would walk them.
std::int32_t GetCulledPersonnel(const ScenForceGroup& group);
