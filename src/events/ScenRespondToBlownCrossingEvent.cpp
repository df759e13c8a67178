/*
 * Registers the event class during static initialisation and, when the event runs, passes the
 * crossing its previous class, doing nothing if there is no crossing.
 */
#include "events/ScenRespondToBlownCrossingEvent.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"

namespace
{
const CPodClassImp<ScenRespondToBlownCrossingEvent, CPodFactoryImp<ScenRespondToBlownCrossingEvent>>
    s_respondToBlownCrossingEventClass(ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenRespondToBlownCrossingEvent::ScenRespondToBlownCrossingEvent() = default;

const CPodClass& ScenRespondToBlownCrossingEvent::GetClass() const
{
    return s_respondToBlownCrossingEventClass;
}

void ScenRespondToBlownCrossingEvent::Execute()
{
    if (ScenCrossingPoint* crossing = GetCrossingPoint()) {
        // Holds the crossing for the length of the call, so it outlasts its own response.
        const CPtr<ScenCrossingPoint> keepAlive(crossing);
        crossing->RespondToBlown(GetPreviousClass());
    }
}
