#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/GridLoc.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenTask;

// Adds the cell of the mission task's location to a cell list once for a
// tree in which some unit on the map is engaged in an Attack or a Probe:
// where the group's own attacks go is enemy ground the task must weigh,
// whether or not the enemy there is known yet. Walks the whole tree.
class GetTargetedEnemySuperGridsFunction final : public ForceGroupProcessFunction
{
public:
    GetTargetedEnemySuperGridsFunction(std::vector<GridLoc>& cells, const ScenTask& missionTask)
        : m_cells(cells), m_missionTask(missionTask)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    std::vector<GridLoc>& m_cells;
    const ScenTask& m_missionTask;
};

void AddTargetedEnemySuperGrids(const ScenForceGroup& group, std::vector<GridLoc>& cells, const ScenTask& missionTask);
