#pragma once

// The six-unit order of battle of the force-group tests, all on the map and
// listed with one side whose trees are built, facing an enemy side that holds
// a picture of each unit on the map:
//
//   Division(2nd Brigade(Battery) 1st Brigade(Infantry Tanks))

#include "forcegroups/ForceGroupTestWorld.h"

#include "estab/EstabSide.h"
#include "forcegroups/ScenForceGroup.h"
#include "intel/ScenIntelEnemyForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <map>
#include <string>
#include <vector>

class UnitLossTestWorld : public ForceGroupTestWorld
{
public:
    UnitLossTestWorld()
    {
        side = Add<ScenSide>();
        side->SetEstabSide(builder.GetSide());
        enemy = Add<ScenSide>();
        side->SetEnemySide(enemy);
        enemy->SetEnemySide(side);
        for (ScenRealForce* unit : Units()) {
            side->AddForce(unit);
            unit->SetSide(side);
            auto* picture = Add<ScenIntelEnemyForce>();
            picture->SetRealForce(unit);
            picture->SetOwnerSide(enemy);
            picture->SetStatus(kScenForceOnMap);
            unit->SetEnemyPicture(picture);
            enemy->GetKnownEnemies().emplace_back(picture);
        }
    }

    std::vector<ScenRealForce*> Units() const { return {division, brigade2, battery, brigade1, infantry, tanks}; }

    // The full and on-map trees of the side from the units' statuses.
    void BuildTrees()
    {
        side->RebuildForceGroup(false);
        side->DetermineOnMapForceGroup();
    }

    std::string DescribeOnMap() const
    {
        const ScenForceGroup* group = side->GetOnMapForceGroup().Get();
        return group != nullptr ? Describe(*group) : std::string("none");
    }

    // A new group in the database: the head with its subordinates.
    ScenForceGroup* Group(ScenRealForce* head)
    {
        auto* group = Add<ScenForceGroup>();
        group->SetRootForceAndSubordinates(head);
        return group;
    }

    // A plan task of the type for the group, in the plan's tasks.
    ScenTask* PlanTask(ScenMissionPlan* plan, std::int32_t type, ScenRealForce* head, std::int32_t status)
    {
        auto* task = Add<ScenTask>();
        task->SetType(type);
        task->SetTaskClass(TaskClass::kPlanTask);
        task->SetStatus(status);
        task->SetForceGroup(Group(head));
        task->SetMissionPlan(plan);
        plan->AddPlanTask(task);
        return task;
    }

    // A Current mission plan of the headquarters' op plan, whose total group
    // is the headquarters' tree and whose core and main groups are empty.
    ScenMissionPlan* MissionPlan(ScenRealForce* hq)
    {
        ScenOpPlan* opPlan = hq->GetOpPlan();
        if (opPlan == nullptr) {
            opPlan = Add<ScenOpPlan>();
            opPlan->SetHQ(hq);
            opPlan->SetForceGroup(Group(hq));
            hq->SetOpPlan(opPlan);
        }
        auto* plan = Add<ScenMissionPlan>();
        opPlan->AddMissionPlan(plan);
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        plan->SetTotalForceGroup(Group(hq));
        plan->SetCoreForceGroup(Add<ScenForceGroup>());
        plan->SetMainForceGroup(Add<ScenForceGroup>());
        return plan;
    }

    ScenSide* side = nullptr;
    ScenSide* enemy = nullptr;
};
