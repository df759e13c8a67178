#include "supply/ScenResupplyRequestEvent.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"

namespace
{
const CPodClassImp<ScenResupplyRequestEvent, CPodFactoryImp<ScenResupplyRequestEvent>> s_resupplyRequestEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

void ScenResupplyRequestEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_unit);
    archive.SerializeStorable(m_base);
}

const CPodClass& ScenResupplyRequestEvent::GetClass() const
{
    return s_resupplyRequestEventClass;
}

void ScenResupplyRequestEvent::Cancel()
{
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenRealForce* unit = GetUnit())
        unit->RemoveEvent(this);
    ScenEvent::Cancel();
}

ScenRealForce* ScenResupplyRequestEvent::GetUnit() const
{
    return m_unit.Get();
}

void ScenResupplyRequestEvent::SetUnit(ScenRealForce* unit)
{
    if (ScenRealForce* previous = GetUnit())
        previous->RemoveEvent(this);
    m_unit = unit;
    if (unit != nullptr)
        unit->AddEvent(this);
    MarkModified();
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
