#pragma once

#include "anim/GameAnimForceData.h"
#include "foundation/FPColor.h"
#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <string>
#include <vector>

class FGForceTreeView;
class GamePlan;

// The walk that lists a force group in the order-of-battle tree: each force
// of the group, in the walk's order, becomes one row read from the model and
// the unit's display record, handed to the tree. It never stops the walk, so
// a unit the tree leaves out still has its subordinates visited. Runs with
// the map's lock and then the simulation's state lock held (or no game
// running); the tree places the rows once both are released.
class CopyFGtoTreeFunction final : public ForceGroupProcessFunction
{
public:
    // What the tree needs of one force.
    struct Row
    {
        GameAnimForceData::Link unit;
        // The force of the node above it in the walk (null at the head).
        GameAnimForceData::Link superior;
        std::string name;
        // 0 on the map, 1 destroyed, 2 a reinforcement (the display
        // record's); anything else is never listed.
        std::int32_t status = 0;
        bool hasOrder = false;
        bool isStatic = false;
        // The symbol's fill and shape (0: the plain box of a unit without
        // an establishment).
        FPColor colour;
        std::int32_t icon = 0;
        bool operator==(const Row& other) const = default;
    };

    // plan: the player's orders (null: none).
    CopyFGtoTreeFunction(FGForceTreeView& target, const GamePlan* plan);
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    FGForceTreeView& m_target;
    const GamePlan* m_plan;
};
