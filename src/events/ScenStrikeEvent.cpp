#include "events/ScenStrikeEvent.h"

#include "plandoctrine/ScenStrikeRequest.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenSide.h"

namespace
{
const CPodClassImp<ScenStrikeEvent, CPodFactoryImp<ScenStrikeEvent>> s_strikeEventClass(ScenEvent::GetStaticClassID(),
                                                                                       *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenStrikeEvent::GetClass() const
{
    return s_strikeEventClass;
}

void ScenStrikeEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_request);
    archive.SerializeStorable(m_side);
    archive.SerializeInt32(m_target.x);
    archive.SerializeInt32(m_target.y);
    archive.SerializeIntAsByte(m_aircraftType);
    archive.SerializeIntAsByte(m_kind);
    archive.SerializeInt32(m_aircraftCount);
    m_duration.Serialize(archive);
}

void ScenStrikeEvent::Execute()
{
    ScenStrikeRequest* request = GetRequest();
    if (request == nullptr)
        return;
    m_request.SetObject(nullptr);
    MarkModified();
    if (CPodDatabase* database = request->GetDatabase())
        database->DeleteObject(request);
}

ScenStrikeRequest* ScenStrikeEvent::GetRequest() const
{
    return m_request.Get();
}

void ScenStrikeEvent::SetRequest(ScenStrikeRequest* request)
{
    m_request = request;
    MarkModified();
}

ScenSide* ScenStrikeEvent::GetSide() const
{
    return m_side.Get();
}

void ScenStrikeEvent::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

void ScenStrikeEvent::SetTarget(const FPPoint<std::int32_t>& target)
{
    m_target = target;
    MarkModified();
}

void ScenStrikeEvent::SetAircraftType(std::int32_t type)
{
    m_aircraftType = type;
    MarkModified();
}

void ScenStrikeEvent::SetKind(std::int32_t kind)
{
    m_kind = kind;
    MarkModified();
}

void ScenStrikeEvent::SetAircraftCount(std::int32_t count)
{
    m_aircraftCount = count;
    MarkModified();
}

void ScenStrikeEvent::SetDuration(FPDuration duration)
{
    m_duration = duration;
    MarkModified();
}
