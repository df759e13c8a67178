#include "events/ScenTaskEvent.h"

#include "intel/ScenRoute.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/GameAnimForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
const CPodClassImp<ScenTaskEvent, CPodAbstractFactoryImp<ScenTaskEvent>> s_taskEventClass(
    ScenClassId::Find(ScenClassId::kScenTaskEvent)->parentId, *CPodClassRegistry::Get());

constexpr FPDuration kTaskEventStep(1);

// Where the unit stands in the outermost formation that holds it: its index
// in that formation's march order (-1 when it is not in it) and the length of
// the march order.
struct TaskEventFormationPlace
{
    std::int32_t index = -1;
    std::int32_t count = 0;
};

// Formations nest no deeper than this; a chain of sub-groups that loops on
// itself in a damaged file stops here.
constexpr std::int32_t kMaxFormationNesting = 64;

TaskEventFormationPlace FindTaskEventFormationPlace(const ScenTask& task, const ScenRealForce& force)
{
    const ScenForceFormation* formation = task.GetForceFormation();
    const ScenFormationSubGroup* subGroup = task.GetFormationSubGroup();
    for (std::int32_t level = 0; subGroup != nullptr && level < kMaxFormationNesting; ++level) {
        formation = subGroup->GetFormation();
        const ScenTask* outerTask = formation != nullptr ? formation->GetTask() : nullptr;
        subGroup = outerTask != nullptr ? outerTask->GetFormationSubGroup() : nullptr;
    }
    if (formation == nullptr)
        return {};
    return {formation->GetMarchOrderIndex(&force), formation->GetMarchOrderCount()};
}
} // namespace

ScenTaskEvent::~ScenTaskEvent() = default;

void ScenTaskEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_task);
    archive.SerializeFloat(m_orderingValue);
    if (!archive.IsLoading() || archive.GetVersion() >= ScenVersions::kScenVersionTaskEventUnitAhead) {
        archive.SerializeStorable(m_unitAhead);
        return;
    }
    // Older files did not keep it: the unit the task's force follows now.
    m_unitAhead.SetNull();
    if (const ScenTask* task = m_task.Get())
        if (const ScenRealForce* force = task->GetForce())
            m_unitAhead = force->GetUnitAhead();
}

void ScenTaskEvent::SetTask(ScenTask* task)
{
    m_task = task;
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
    if (task != nullptr) {
        task->SetTaskEvent(this);
        if (force != nullptr && force->GetTask() == task)
            force->SetCurrentEvent(this);
    }
    if (scenario != nullptr)
        SetTime(scenario->GetCurrentTime() + kTaskEventStep);

    if (task != nullptr && force != nullptr && IsTaskMovingInFormation(*task, true)) {
        const TaskEventFormationPlace place = FindTaskEventFormationPlace(*task, *force);
        m_orderingValue = GetFormationOrderingValue(place.index, place.count);
    } else if (force != nullptr) {
        // Every step of one unit falls on the same tick of its minute.
        m_orderingValue = OrderingValueOf(force->GetObjectID());
    } else {
        m_orderingValue = OrderingValueOf(GetObjectID());
    }
    MarkModified();
}

ScenTask* ScenTaskEvent::GetTask() const
{
    return m_task.Get();
}

void ScenTaskEvent::SetUnitAhead(ScenRealForce* unit)
{
    m_unitAhead = unit;
    MarkModified();
}

ScenRealForce* ScenTaskEvent::GetUnitAhead() const
{
    return m_unitAhead.Get();
}

ScenEvent::TaskLinks ScenTaskEvent::GetTaskLinks() const
{
    TaskLinks links;
    links.isTaskEvent = true;
    links.taskID = m_task.GetObjectID();
    if (const ScenTask* task = m_task.Get())
        if (const ScenRealForce* force = task->GetForce())
            links.taskForceID = force->GetObjectID();
    links.unitAheadID = m_unitAhead.GetObjectID();
    return links;
}

CPodFloat ScenTaskEvent::GetFormationOrderingValue(std::int32_t index, std::int32_t count)
{
    // An empty list would divide by zero; its units are as good as missing.
    if (count <= 0)
        return kUnboundOrderingValue;
    return CPodFloat(index) / CPodFloat(count);
}

void ScenTaskEvent::Execute()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenTask* task = GetTask();
    ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
    if (scenario == nullptr || force == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();

    force->SetMoveRate(CPodFloat(0));
    const std::int32_t type = GetEventType();
    if (type == kMoveEventType) {
        force->SetActionTime(now);
    } else if (type != kDefendEventType) {
        // A unit that has stood idle catches up one minute per step.
        const FPDateTime next = force->GetActionTime() + kTaskEventStep;
        force->SetActionTime(next < now ? next : now);
    }
    if (GameAnimForce* anim = force->GetAnimForce()) {
        anim->RequestRefresh();
        anim->RestartMotion();
    }

    Perform();

    if (force->IsOnMap()) {
        force->StepFrontageAndDepth();
        force->GetPlanScheduling().ProcessTask(task, true);
    }
}
