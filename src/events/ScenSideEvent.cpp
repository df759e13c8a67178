/*
 * Keeps an event's side by reference; loading must read it right after the base part, and SetSide
 * marks the event modified.
 */
#include "events/ScenSideEvent.h"

#include "pod/CPodArchive.h"
#include "scenario/ScenSide.h"

ScenSideEvent::~ScenSideEvent() = default;

void ScenSideEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_side);
}

ScenSide* ScenSideEvent::GetSide() const
{
    return m_side.Get();
}

void ScenSideEvent::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}
