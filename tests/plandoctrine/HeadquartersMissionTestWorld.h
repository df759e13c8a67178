#pragma once

// A battalion headquarters on open ground with a mission of its own, for
// the mission planners' tests: its staff plans on a map of plain cells, and
// the staff's check of a new task accepts it without planning further, so
// that a test reads what the planner under test made.

#include "forces/StaffTestWorld.h"
#include "intel/RouteTestSupport.h"

#include "estab/EstabCapability.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTestAccess.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenUnitEquipment.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/MissionDoctrineLookup.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPtr.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>
#include <memory>
#include <vector>

class HeadquartersMissionTestWorld
{
public:
    using Point = FPPoint<std::int32_t>;

    // columns x rows cells of 100 m; the headquarters at the column of row.
    HeadquartersMissionTestWorld(std::int32_t columns, std::int32_t rows, std::int32_t row, std::int32_t hqColumn)
        : terrain(std::make_unique<RouteMap>(columns, rows)), m_row(row)
    {
        world.scenario->SetMap(terrain->map);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(4 * 1440));
        world.side->GetSideIntel().Resize(columns, rows);
        hq = world.Unit(kEstabSizeBattalion, kEstabRoleHQ);
        hq->SetLocation(At(hqColumn));
        Fuel(hq, true);
        world.Command(hq, {});
        SetMissionDoctrineLookup([](const ScenTask&) -> PlanDoctrine* {
            static Accepting accepting;
            return &accepting;
        });
    }
    ~HeadquartersMissionTestWorld() { SetMissionDoctrineLookup(nullptr); }
    HeadquartersMissionTestWorld(const HeadquartersMissionTestWorld&) = delete;
    HeadquartersMissionTestWorld& operator=(const HeadquartersMissionTestWorld&) = delete;

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }
    Point At(std::int32_t column) const { return CellCentre(column, m_row); }
    Point At(std::int32_t column, std::int32_t row) const { return CellCentre(column, row); }
    CPodVector<Point> AtColumns(const std::vector<std::int32_t>& columns) const
    {
        CPodVector<Point> points;
        for (std::int32_t column : columns)
            points.push_back(At(column));
        return points;
    }

    // The headquarters' mission of the type along the columns for ten
    // hours, priority 1; the mission task is also the objective and the
    // boss task, and still the plan's derived task. Every group of the plan
    // is the headquarters alone until units join.
    ScenMissionPlan* Plan(std::int32_t type, const std::vector<std::int32_t>& columns)
    {
        plan = world.Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = world.Add<ScenForceGroup>();
            group->SetRootForce(hq);
            (plan->*setter)(group);
        }
        mission = world.Add<ScenTask>();
        // Held: the staff's check may let the mission task go once a
        // planner's own task takes its place, and tests still read it.
        heldMission = CPtr<ScenTask>(mission);
        mission->SetForceGroup(world.Add<ScenForceGroup>());
        mission->SetForce(hq);
        mission->SetType(type);
        mission->SetTaskClass(TaskClass::kDerivedMissionTask);
        mission->AssignWaypoints(AtColumns(columns));
        mission->SetStart(Now());
        mission->SetEnd(Now() + FPDuration::FromMinutes(600));
        mission->SetPriority(CPodFloat(1));
        mission->SetMissionPlan(plan);
        plan->SetObjectiveTask(mission);
        plan->SetMissionTask(mission);
        plan->SetBossTask(mission);
        plan->SetPendingMissionTask(mission);
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        hq->GetOpPlan()->AddMissionPlan(plan);
        plan->SetOpPlan(hq->GetOpPlan());
        return plan;
    }

    void Fuel(ScenRealForce* unit, bool full)
    {
        ScenDump need;
        unit->AddStockRequirements(need, CPodFloat(1), CPodFloat(1), CPodFloat(1));
        unit->SetFuelQuantity(full ? CPodFloat(need.GetFuel()) : CPodFloat());
    }

    // A company-sized unit of the role under the headquarters, a row off the
    // headquarters' at the column, in the main group and, when asked, the
    // core group.
    ScenRealForce* Unit(std::int32_t column, std::int32_t role, bool inCore)
    {
        ScenRealForce* unit = nullptr;
        if (role == kEstabRoleLine) {
            // Tanks with their trucks: a company that runs on fuel.
            unit = world.AddUnit(world.builder.GetTankCompany(), 200);
            unit->SetSide(world.side);
            CPodVector<ScenUnitEquipment> trucks;
            trucks.emplace_back(world.builder.GetTruck(), 10);
            unit->SetEquipment(trucks);
            unit->RecomputeEquipment();
        } else {
            unit = world.Unit(kEstabSizeCompany, role);
        }
        unit->SetLocation(At(column, m_row + 1));
        Fuel(unit, true);
        unit->SetSuperior(hq);
        ScenForceGroup member;
        member.SetRootForce(unit);
        for (ScenForceGroup* group : {plan->GetMainForceGroup(), inCore ? plan->GetCoreForceGroup() : nullptr})
            if (group != nullptr)
                group->InsertGroupUnder(hq, member);
        Changed();
        return unit;
    }
    // A battery under the headquarters at the point, in the main and core
    // groups, its guns reaching the range once deployed.
    ScenRealForce* Battery(Point at, std::int32_t reach)
    {
        EstabForce* estab = world.Estab(kEstabSizeCompany, kEstabRoleSupport);
        estab->GetCapability(TaskType::kBombard).SetEnabled(true);
        ScenRealForce* battery = world.Unit(estab);
        battery->SetLocation(at);
        Fuel(battery, true);
        ScenForceTestAccess::SetBombardFirepower(*battery, 1, 20);
        ScenForceTestAccess::SetBombardRange(*battery, 1, 0, reach);
        battery->SetSuperior(hq);
        ScenForceGroup member;
        member.SetRootForce(battery);
        for (ScenForceGroup* group : {plan->GetMainForceGroup(), plan->GetCoreForceGroup()})
            group->InsertGroupUnder(hq, member);
        Changed();
        return battery;
    }
    // The plan's firebase, listed apart from its other tasks; null for none.
    ScenTask* Firebase() const
    {
        for (const CPodIDPtr<ScenTask>& entry : plan->GetSecondExtraTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == PlanTaskType::kFirebase)
                return task;
        return nullptr;
    }
    // The groups' figures are read afresh after a test changed their units.
    void Changed()
    {
        plan->GetMainForceGroup()->ResetValues();
        plan->GetCoreForceGroup()->ResetValues();
    }

    std::vector<ScenTask*> TasksOfRole(std::int32_t role) const
    {
        std::vector<ScenTask*> out;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == role)
                out.push_back(task);
        return out;
    }

    StaffTestWorld world;
    std::unique_ptr<RouteMap> terrain;
    ScenRealForce* hq = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    CPtr<ScenTask> heldMission;

private:
    class Accepting final : public PlanDoctrine
    {
    public:
        std::int32_t PlanMission(ScenMissionPlan&, std::int32_t, std::int32_t, std::int32_t) override { return 0; }
    };

    std::int32_t m_row = 0;
};
