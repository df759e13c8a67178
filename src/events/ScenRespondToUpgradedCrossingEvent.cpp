#include "events/ScenRespondToUpgradedCrossingEvent.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenVersions.h"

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

void ScenRespondToUpgradedCrossingEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    m_crossingPoint.Serialize(archive);
    if (archive.GetVersion() >= ScenVersions::kScenVersionCrossingResponseClass)
        archive.SerializeIntAsByte(m_previousClass);
}

void ScenRespondToUpgradedCrossingEvent::Execute()
{
    if (ScenCrossingPoint* crossing = m_crossingPoint.Get()) {
        const CPtr<ScenCrossingPoint> keepAlive(crossing);
        crossing->RespondToUpgraded(m_previousClass);
    }
}

ScenCrossingPoint* ScenRespondToUpgradedCrossingEvent::GetCrossingPoint() const
{
    return m_crossingPoint.Get();
}

void ScenRespondToUpgradedCrossingEvent::SetCrossingPoint(ScenCrossingPoint* crossing)
{
    m_crossingPoint = crossing;
    MarkModified();
}

void ScenRespondToUpgradedCrossingEvent::SetPreviousClass(std::int32_t crossingClass)
{
    m_previousClass = crossingClass;
    MarkModified();
}
