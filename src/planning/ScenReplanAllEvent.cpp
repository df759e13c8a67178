#include "planning/ScenReplanAllEvent.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"

namespace
{
const CPodClassImp<ScenReplanAllEvent, CPodFactoryImp<ScenReplanAllEvent>> s_replanAllEventClass(
    ScenClassId::Find(ScenClassId::kScenReplanAllEvent)->parentId, *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenReplanAllEvent::GetClass() const
{
    return s_replanAllEventClass;
}

ScenReplanAllEvent* ScenReplanAllEvent::Post(ScenRealForce* force, FPDateTime time)
{
    CPodDatabase* database = force != nullptr ? force->GetDatabase() : nullptr;
    if (database == nullptr)
        return nullptr;
    auto* event = dynamic_cast<ScenReplanAllEvent*>(CPodClassRegistry::Get()->Create(GetStaticClassID()));
    if (event == nullptr)
        return nullptr;
    database->AddObject(event);
    event->SetForce(force);
    event->SetTime(time);
    if (ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        scenario->PostEvent(event);
    return event;
}
