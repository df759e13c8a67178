#include "events/ScenEvent.h"

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"

namespace
{
// No plain event is ever created or loaded: a node of this class reads as nothing.
const CPodClassImp<ScenEvent, CPodAbstractFactoryImp<ScenEvent>> s_scenEventClass(CPodPersistent::GetStaticClassID(),
                                                                                  *CPodClassRegistry::Get());
constexpr std::int32_t kScenEventMinutesPerHour = 60;
} // namespace

ScenEvent::~ScenEvent() = default;

const CPodClass& ScenEvent::GetClass() const
{
    return s_scenEventClass;
}

void ScenEvent::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    m_time.Serialize(archive);
}

void ScenEvent::Cancel()
{
    // The list's reference may be the last one.
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        scenario->CancelEvent(this);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenEvent::SetTime(FPDateTime time)
{
    m_time = time;
    MarkModified();
}

CPodFloat ScenEvent::OrderingValueOf(std::int32_t objectID)
{
    // The remainder keeps the sign of a negative ID; no event has one once it
    // belongs to a database.
    return CPodFloat(objectID % kScenEventMinutesPerHour) / CPodFloat(kScenEventMinutesPerHour);
}

CPodFloat ScenEvent::GetOrderingValue() const
{
    return OrderingValueOf(GetObjectID());
}

void ScenEvent::Reschedule(FPDateTime time)
{
    const CPtr<ScenEvent> keepAlive(this);
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario != nullptr)
        scenario->CancelEvent(this);
    SetTime(time);
    if (scenario != nullptr)
        scenario->PostEvent(this);
}
