#include "scenario/ScenSide.h"

#include "estab/EstabForce.h"
#include "events/ScenReport.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <string>

namespace
{
// A unit whose supply cannot reach it.
constexpr std::int32_t kScenSideSetupSupplyCutOff = 2;
// Side tasks are of their own class and start at this planner value.
constexpr std::int32_t kScenSideSetupSideTaskClass = 4;
constexpr std::int32_t kScenSideSetupSideTaskPlannerValue = 10;
} // namespace

void ScenSide::ReportBlockedSupplyRoutes(const std::vector<CPodPtr<ScenRealForce>>& bases)
{
    for (const CPodPtr<ScenRealForce>& entry : bases) {
        ScenRealForce* base = entry.Get();
        if (base == nullptr || (base->GetSupplyEntryPoint() == nullptr && base->GetBase() != nullptr))
            continue;
        base->SetSupplyState(kScenSideSetupSupplyCutOff);
        PostReport(base->GetHumanPlayer(), nullptr, kReportUrgent, base->GetLocation(),
                   "Sir, " + base->GetSecondName() + "'s supply route is blocked.", kReportActionNone);
    }
}

void ScenSide::CheckIntelEstablishments(std::vector<std::string>* errors)
{
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : m_knownEnemies) {
        ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || picture->GetEstab() != nullptr)
            continue;
        picture->SetEstab(nullptr);
        if (errors == nullptr)
            continue;
        ScenSide* owner = picture->GetOwnerSide();
        picture->SetEstab((owner != nullptr ? owner : this)->GuessEnemyEstablishment(picture, nullptr));
        errors->push_back("Intel Force: " + picture->GetSecondName() + " ( ID = " +
                          std::to_string(picture->GetObjectID()) + " ) had an invalid Estab. Valid Estab substituted.");
    }
}

ScenTask* ScenSide::CreateSideTask(std::int32_t taskType)
{
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return nullptr;
    auto* task = new ScenTask();
    database->AddObject(task);
    auto* group = new ScenForceGroup();
    database->AddObject(group);
    task->SetForceGroup(group);
    task->SetType(taskType);
    task->SetTaskClass(kScenSideSetupSideTaskClass);
    task->SetPlannerValue(kScenSideSetupSideTaskPlannerValue);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    task->SetTimestamp(scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime());
    return task;
}
