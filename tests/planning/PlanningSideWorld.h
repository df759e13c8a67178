#pragma once

// Two sides on the plain test map, with a headquarters of the own side that
// holds an operation plan, and mission plans built by hand for it: what the
// tests of the operation planner, its assessment, feasibility and fallback
// share.

#include "scenario/ScenSideTestWorld.h"

#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "forcegroups/ScenForceGroup.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/MissionDoctrineLookup.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <string>
#include <vector>

// A doctrine that answers every mission with the reason it is given.
class PlanningAnsweringDoctrine final : public PlanDoctrine
{
public:
    std::int32_t PlanMission(ScenMissionPlan&, std::int32_t, std::int32_t, std::int32_t) override
    {
        ++asked;
        return answer;
    }
    std::int32_t answer = 0;
    std::int32_t asked = 0;
};

inline PlanningAnsweringDoctrine*& PlanningSideDoctrine()
{
    static PlanningAnsweringDoctrine* doctrine = nullptr;
    return doctrine;
}

class PlanningSideWorld : public ScenSideTestWorld
{
protected:
    PlanningSideWorld()
    {
        PlanningSideDoctrine() = &doctrine;
        SetMissionDoctrineLookup([](const ScenTask&) -> PlanDoctrine* { return PlanningSideDoctrine(); });
        hq = AddUnit(own, Centre(3, 5));
        hq->SetName("Blue HQ");
        hq->SetSecondName("Blue HQ");
        auto* opPlan = Add<ScenOpPlan>();
        opPlan->SetHQ(hq);
        hq->SetOpPlan(opPlan);
        command = Add<ScenForceGroup>();
        command->SetRootForce(hq);
        opPlan->SetForceGroup(command);
    }
    ~PlanningSideWorld() override
    {
        SetMissionDoctrineLookup(nullptr);
        PlanningSideDoctrine() = nullptr;
    }

    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    FPDateTime In(std::int32_t minutes) const { return fixture.scenario->GetCurrentTime() + FPDuration(minutes); }

    // A task of the force at the point, running for the minutes given.
    ScenTask* Task(ScenRealForce* force, std::int32_t type, const Point& at, std::int32_t startIn = 0,
                   std::int32_t minutes = 600, std::int32_t status = TaskStatus::kCurrent)
    {
        auto* task = Add<ScenTask>();
        auto* group = Add<ScenForceGroup>();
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

    // A mission of the headquarters' op plan carried out by the force, for
    // an order of the same type and place: its objective (and, when asked, a
    // mission task) of the type at the point, its three groups headed by the
    // force.
    ScenMissionPlan* Mission(ScenRealForce* force, std::int32_t type, const Point& at,
                             std::int32_t status = ScenMissionPlan::kStatusCurrent, bool withMissionTask = true,
                             std::int32_t minutes = 600)
    {
        auto* plan = Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = Add<ScenForceGroup>();
            group->SetRootForce(force);
            (plan->*setter)(group);
        }
        ScenTask* objective = Task(force, type, at, 0, minutes);
        objective->SetTaskClass(TaskClass::kBlank);
        objective->SetAssigner(hq);
        objective->SetMissionPlan(plan);
        plan->SetObjectiveTask(objective);
        if (withMissionTask) {
            ScenTask* mission = Task(force, type, at, 0, minutes);
            mission->SetTaskClass(TaskClass::kDerivedMissionTask);
            mission->SetMissionPlan(plan);
            plan->SetMissionTask(mission);
        }
        // The order the headquarters was given for it.
        plan->SetBossTask(Task(hq, type, at, 0, minutes));
        plan->SetStatus(status);
        hq->GetOpPlan()->AddMissionPlan(plan);
        return plan;
    }

    // The unit's player is a person and the unit follows the player's orders.
    void PlayedByHuman(ScenRealForce& unit)
    {
        auto* playerCommand = Add<ScenCommand>();
        unit.SetCommand(playerCommand);
        auto* human = Add<ScenHumanPlayer>();
        human->SetCommand(playerCommand);
        human->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        unit.SetPlayerOrdersFlag(true);
    }

    static std::vector<std::string> ReportsOf(const ScenRealForce& unit)
    {
        std::vector<std::string> texts;
        if (const ScenHumanPlayer* player = unit.GetHumanPlayer())
            for (std::int32_t i = 0; i < player->GetReports().GetCount(); ++i)
                texts.push_back(player->GetReports().GetReport(i)->GetText());
        return texts;
    }

    ScenPlanScheduling& Planner() { return hq->GetPlanScheduling(); }

    PlanningAnsweringDoctrine doctrine;
    ScenRealForce* hq = nullptr;
    ScenForceGroup* command = nullptr;
};
