/*
 * Registers the event class at static initialisation with ScenEvent's class id as parent, and
 * forwards a running event to its side's OnAirSupportArrival, keeping no state of its own.
 */
#include "events/ScenCASArrivalEvent.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenSide.h"

namespace
{
const CPodClassImp<ScenCASArrivalEvent, CPodFactoryImp<ScenCASArrivalEvent>> s_casArrivalEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenCASArrivalEvent::GetClass() const
{
    return s_casArrivalEventClass;
}

void ScenCASArrivalEvent::Execute()
{
    if (ScenSide* side = GetSide())
        side->OnAirSupportArrival(this);
}

