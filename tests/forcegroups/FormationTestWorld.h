#pragma once

// The force-group world with what formations stand on: tasks with force
// groups, mission plans with a boss task, formations and their sub-groups,
// formation effects, and a map for the terrain's cell step.

#include "ForceGroupTestWorld.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapPodDatabase.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"

#include <initializer_list>

class FormationTestWorld : public ForceGroupTestWorld
{
public:
    ~FormationTestWorld() { scenario->SetMap(nullptr); }

    // The default map (open ground, 100 m cells), so that the terrain has an
    // average cell step.
    void UseMap()
    {
        map = MapBuilder(&mapDatabase).BuildNewMap(100, 0);
        map->GetTerrainTable()->EnsureBuilt();
        scenario->SetMap(map);
    }

    // A task of the type and formation type whose group is the head and,
    // when asked, its subordinates. The head takes it as its current task.
    ScenTask* NewTask(ScenRealForce* head, std::int32_t type, std::int32_t formationType, bool withSubordinates)
    {
        auto* group = Add<ScenForceGroup>();
        if (withSubordinates)
            group->SetRootForceAndSubordinates(head);
        else
            group->SetRootForce(head);
        auto* task = Add<ScenTask>();
        task->SetForceGroup(group);
        task->SetType(type);
        task->SetFormationType(formationType);
        head->SetTask(task);
        return task;
    }

    // A mission plan whose boss task is the boss, holding the task.
    ScenMissionPlan* PutUnderBoss(ScenTask* task, ScenTask* boss)
    {
        auto* plan = Add<ScenMissionPlan>();
        plan->SetBossTask(boss);
        task->SetMissionPlan(plan);
        return plan;
    }

    ScenForceFormation* NewFormation(ScenTask* task, std::int32_t type)
    {
        auto* formation = Add<ScenForceFormation>();
        formation->SetType(type);
        formation->SetTask(task);
        if (task != nullptr)
            task->SetForceFormation(formation);
        return formation;
    }

    // A sub-group of the role headed by the head, with the given forces
    // below the head (in that order), appended to the formation.
    ScenFormationSubGroup* NewSubGroup(ScenForceFormation* formation, std::int32_t role, ScenRealForce* head,
                                       std::initializer_list<ScenRealForce*> below = {})
    {
        auto* subGroup = Add<ScenFormationSubGroup>();
        subGroup->SetRootForce(head);
        for (ScenRealForce* force : below) {
            ScenForceGroup single;
            single.SetRootForce(force);
            subGroup->InsertGroupUnder(head, single);
        }
        subGroup->SetRole(role);
        formation->AddSubGroup(subGroup);
        return subGroup;
    }

    // Formation effects of the type with these metres per man.
    EstabFormationEffects* SetEffects(std::int32_t type, CPodFloat frontagePerMan, CPodFloat depthPerMan)
    {
        auto* effects = new EstabFormationEffects();
        estabDatabase.AddObject(effects);
        effects->SetFormationType(type);
        effects->SetFrontagePerMan(frontagePerMan);
        effects->SetDepthPerMan(depthPerMan);
        scenario->SetFormationEffects(type, effects);
        return effects;
    }

    MapPodDatabase mapDatabase;
    Map* map = nullptr;
};
