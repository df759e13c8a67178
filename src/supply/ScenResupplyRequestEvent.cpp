/*
 * Carries a unit's emergency call until it falls due. Post creates the event in the unit's
 * database, binds it to unit and base and hands it to the scenario. Execute later looks up the
 * unit's base afresh and, if it is still the stored one, has that base's depot create a request,
 * then sets its location and priority.
 */
#include "supply/ScenResupplyRequestEvent.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "supply/ScenResupplyRequest.h"

namespace
{
const CPodClassImp<ScenResupplyRequestEvent, CPodFactoryImp<ScenResupplyRequestEvent>> s_resupplyRequestEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenResupplyRequestEvent* ScenResupplyRequestEvent::Post(FPDateTime time, ScenRealForce* unit, ScenRealForce* base)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // The unit's own database: the scenario root may live outside it.
    CPodDatabase* database = unit != nullptr ? unit->GetDatabase() : nullptr;
    if (scenario == nullptr || database == nullptr)
        return nullptr;
    CPtr<ScenResupplyRequestEvent> event(
        dynamic_cast<ScenResupplyRequestEvent*>(CPodClassRegistry::Get()->Create(GetStaticClassID())));
    if (event == nullptr)
        return nullptr;
    database->AddObject(event.Get());
    // Naming the unit queues the event with it.
    event->SetUnit(unit);
    event->SetBase(base);
    event->SetTime(time);
    // Posted last, so that the scenario receives the event with its unit, base and time already
    // set.
    scenario->PostEvent(event.Get());
    return event.Get();
}

void ScenResupplyRequestEvent::Serialize(CPodArchive& archive)
{
    ScenUnitBoundEvent::Serialize(archive);
    archive.SerializeStorable(m_base);
}

const CPodClass& ScenResupplyRequestEvent::GetClass() const
{
    return s_resupplyRequestEventClass;
}

void ScenResupplyRequestEvent::Execute()
{
    ScenRealForce* unit = GetUnit();
    // Read from the unit now, so that a change of base since posting shows up in the comparison
    // below. The null test there keeps two missing bases from counting as a match.
    ScenRealForce* base = unit != nullptr ? unit->GetBase() : nullptr;
    // A call to a base the unit no longer draws on is forgotten.
    if (base == nullptr || base != GetBase())
        return;
    // The location is the unit's position now, not where it stood when the call was posted. If the
    // depot returns no request, there is nothing to set.
    if (ScenResupplyRequest* request = base->GetDepot().CreateRequest(unit)) {
        request->SetLocation(unit->GetLocation());
        request->SetPriority(ScenResupplyRequest::kPriorityEmergency);
    }
}

ScenRealForce* ScenResupplyRequestEvent::GetBase() const
{
    return m_base.Get();
}

void ScenResupplyRequestEvent::SetBase(ScenRealForce* base)
{
    m_base = base;
    MarkModified();
}
