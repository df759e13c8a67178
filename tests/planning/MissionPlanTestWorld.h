#pragma once

// Headquarters with operation plans, mission plans and plan tasks, built by
// hand in a scenario database for the tests of the plans' own operations.

#include "../forces/ForceTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/MissionDoctrineLookup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class MissionPlanTestWorld
{
public:
    MissionPlanTestWorld() { world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(48 * 60)); }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }
    FPDateTime In(std::int32_t minutes) const { return Now() + FPDuration(minutes); }

    // A unit with an operation plan of its own.
    ScenRealForce* Unit(FPPoint<std::int32_t> at = {1000, 1000})
    {
        ScenRealForce* unit = world.AddUnit(nullptr);
        unit->SetLocation(at);
        auto* opPlan = world.Add<ScenOpPlan>();
        opPlan->SetHQ(unit);
        unit->SetOpPlan(opPlan);
        return unit;
    }

    // A task of the force, its group the force alone, from now on for the
    // minutes given.
    ScenTask* Task(ScenRealForce* force, std::int32_t type, std::int32_t status = TaskStatus::kCurrent,
                   std::int32_t startIn = 0, std::int32_t minutes = 600, FPPoint<std::int32_t> at = {5000, 5000})
    {
        auto* task = world.Add<ScenTask>();
        auto* group = world.Add<ScenForceGroup>();
        if (force != nullptr)
            group->SetRootForce(force);
        task->SetForceGroup(group);
        task->SetForce(force);
        task->SetType(type);
        task->SetLocation(at);
        task->SetStart(In(startIn));
        task->SetEnd(In(startIn + minutes));
        task->SetHHour(In(startIn));
        task->SetStartAtTime(In(startIn));
        task->SetStatus(status);
        return task;
    }

    // A plan task of the plan with a role.
    ScenTask* PlanTask(ScenMissionPlan* plan, ScenRealForce* force, std::int32_t type, std::int32_t role,
                       std::int32_t status = TaskStatus::kCurrent, std::int32_t startIn = 0, std::int32_t minutes = 600)
    {
        ScenTask* task = Task(force, type, status, startIn, minutes);
        task->SetTaskClass(TaskClass::kPlanTask);
        task->SetPlanTaskType(role);
        plan->AddPlanTask(task);
        return task;
    }

    // A Current mission of the headquarters carried out by the subject: its
    // objective and mission tasks of the type, its three groups headed by
    // the subject. The subject's own task is the mission task when asked.
    ScenMissionPlan* Plan(ScenRealForce* hq, ScenRealForce* subject, std::int32_t type, bool subjectOnIt = true,
                          std::int32_t status = ScenMissionPlan::kStatusCurrent)
    {
        auto* plan = world.Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = world.Add<ScenForceGroup>();
            group->SetRootForce(subject);
            (plan->*setter)(group);
        }
        ScenTask* objective = Task(subject, type);
        objective->SetTaskClass(TaskClass::kBlank);
        objective->SetAssigner(hq);
        plan->SetObjectiveTask(objective);
        objective->SetMissionPlan(plan);
        ScenTask* mission = Task(subject, type);
        mission->SetTaskClass(TaskClass::kDerivedMissionTask);
        mission->SetMissionPlan(plan);
        plan->SetMissionTask(mission);
        plan->SetStatus(status);
        if (hq != nullptr)
            hq->GetOpPlan()->AddMissionPlan(plan);
        if (subjectOnIt)
            subject->SetTask(mission);
        return plan;
    }

    // The plan the task's force makes for it: the task becomes its boss task.
    ScenMissionPlan* PlanBelow(ScenTask* boss, std::int32_t type)
    {
        ScenRealForce* force = boss->GetForce();
        ScenMissionPlan* plan = Plan(force, force, type);
        plan->SetBossTask(boss);
        return plan;
    }

    ForceTestWorld world;
};

// Replaces the first (a, b) pair of int32 values in the bytes by (c, d).
inline bool MissionPlanReplacePair(std::vector<std::uint8_t>& bytes, std::int32_t a, std::int32_t b, std::int32_t c,
                                   std::int32_t d)
{
    std::uint8_t pattern[8];
    std::memcpy(pattern, &a, 4);
    std::memcpy(pattern + 4, &b, 4);
    const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
    if (found == bytes.end())
        return false;
    std::memcpy(&*found, &c, 4);
    std::memcpy(&*found + 4, &d, 4);
    return true;
}

// While it lives, every mission is planned by handing one task of the type
// down to the unit, as a doctrine that gives a subordinate the mission would.
class MissionPlanHandingDown final : public PlanDoctrine
{
public:
    MissionPlanHandingDown(MissionPlanTestWorld& world, ScenRealForce* unit, std::int32_t type)
        : m_world(world), m_unit(unit), m_type(type)
    {
        Current() = this;
        SetMissionDoctrineLookup([](const ScenTask&) -> PlanDoctrine* { return Current(); });
    }
    ~MissionPlanHandingDown() override
    {
        SetMissionDoctrineLookup(nullptr);
        Current() = nullptr;
    }
    MissionPlanHandingDown(const MissionPlanHandingDown&) = delete;
    MissionPlanHandingDown& operator=(const MissionPlanHandingDown&) = delete;

    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t, std::int32_t, std::int32_t) override
    {
        handed.push_back(m_world.PlanTask(&plan, m_unit, m_type, 1, TaskStatus::kCurrent));
        return 0;
    }
    std::vector<ScenTask*> handed;

private:
    static MissionPlanHandingDown*& Current()
    {
        static MissionPlanHandingDown* current = nullptr;
        return current;
    }
    MissionPlanTestWorld& m_world;
    ScenRealForce* m_unit;
    std::int32_t m_type;
};
