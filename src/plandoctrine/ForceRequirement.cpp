/*
 * Fills a requirement record from a force group and counts the enemy around its location through
 * the intelligence of one side.
 */
#include "plandoctrine/ForceRequirement.h"

#include "allocation/PlanningRecords.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"

void ForceRequirement::InitFromGroup(ScenForceGroup& root)
{
    FillPlanAssessmentRecord(*this, root);
}

void ForceRequirement::CountEnemyNear(std::int32_t radius)
{
    const ScenRealForce* force = nullptr;
    // A record with a task never falls back to its own group: if neither the task's force nor the
    // root's head exists, the count is skipped.
    if (task != nullptr) {
        force = task->GetForce();
        if (force == nullptr && link != nullptr && link->group != nullptr)
            force = link->group->GetHead();
    } else if (group != nullptr) {
        force = group->GetHead();
    }
    const ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    if (intel == nullptr)
        return;
    ScenSideIntel::CellList cells;
    intel->CollectCellsNearLayer16(GridLoc(location), radius, cells, false, false);
    intel->SumEnemyCountsAroundCellsOnce(cells, opposition, false);
}
