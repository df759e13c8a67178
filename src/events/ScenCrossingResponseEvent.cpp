/*
 * Keeps a crossing together with an earlier class of it, and carries both through the archive
 * behind the base event's data.
 */
#include "events/ScenCrossingResponseEvent.h"

#include "pod/CPodArchive.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenVersions.h"

ScenCrossingResponseEvent::~ScenCrossingResponseEvent() = default;

void ScenCrossingResponseEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    m_crossingPoint.Serialize(archive);
    // Older files hold no class byte, and reading one would shift everything after it. The member
    // then keeps its value, 0 in a new event.
    if (archive.GetVersion() >= ScenVersions::kScenVersionCrossingResponseClass)
        archive.SerializeIntAsByte(m_previousClass);
}

ScenCrossingPoint* ScenCrossingResponseEvent::GetCrossingPoint() const
{
    return m_crossingPoint.Get();
}

void ScenCrossingResponseEvent::SetCrossingPoint(ScenCrossingPoint* crossing)
{
    m_crossingPoint = crossing;
    MarkModified();
}

void ScenCrossingResponseEvent::SetPreviousClass(std::int32_t crossingClass)
{
    m_previousClass = crossingClass;
    MarkModified();
}
