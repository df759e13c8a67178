#include "events/ScenCASArrivalEvent.h"

#include "pod/CPodArchive.h"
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

void ScenCASArrivalEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_side);
}

void ScenCASArrivalEvent::Execute()
{
    if (ScenSide* side = GetSide())
        side->OnAirSupportArrival(this);
}

ScenSide* ScenCASArrivalEvent::GetSide() const
{
    return m_side.Get();
}

void ScenCASArrivalEvent::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}
