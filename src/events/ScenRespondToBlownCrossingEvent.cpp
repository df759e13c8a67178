#include "events/ScenRespondToBlownCrossingEvent.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenVersions.h"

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

void ScenRespondToBlownCrossingEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    m_crossingPoint.Serialize(archive);
    if (archive.GetVersion() >= ScenVersions::kScenVersionCrossingResponseClass)
        archive.SerializeIntAsByte(m_previousClass);
}

void ScenRespondToBlownCrossingEvent::Execute()
{
    if (ScenCrossingPoint* crossing = m_crossingPoint.Get()) {
        const CPtr<ScenCrossingPoint> keepAlive(crossing);
        crossing->RespondToBlown(m_previousClass);
    }
}

ScenCrossingPoint* ScenRespondToBlownCrossingEvent::GetCrossingPoint() const
{
    return m_crossingPoint.Get();
}

void ScenRespondToBlownCrossingEvent::SetCrossingPoint(ScenCrossingPoint* crossing)
{
    m_crossingPoint = crossing;
    MarkModified();
}

void ScenRespondToBlownCrossingEvent::SetPreviousClass(std::int32_t crossingClass)
{
    m_previousClass = crossingClass;
    MarkModified();
}
