/*
 * Registers the event class during static initialisation and, when the event runs, tells the
 * crossing which class it was upgraded from; without a crossing it does nothing.
 */
#include "events/ScenRespondToUpgradedCrossingEvent.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"

namespace
{
const CPodClassImp<ScenRespondToUpgradedCrossingEvent, CPodFactoryImp<ScenRespondToUpgradedCrossingEvent>>
    s_respondToUpgradedCrossingEventClass(ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenRespondToUpgradedCrossingEvent::ScenRespondToUpgradedCrossingEvent() = default;

const CPodClass& ScenRespondToUpgradedCrossingEvent::GetClass() const
{
    return s_respondToUpgradedCrossingEventClass;
}

void ScenRespondToUpgradedCrossingEvent::Execute()
{
    if (ScenCrossingPoint* crossing = GetCrossingPoint()) {
        // Released only after RespondToUpgraded returns, so the crossing stays held throughout its
        // own response.
        const CPtr<ScenCrossingPoint> keepAlive(crossing);
        crossing->RespondToUpgraded(GetPreviousClass());
    }
}
