/*
 * Stores an air strike request and passes it to its side. The setters take any value unchecked and
 * mark the record modified, while range checks run only when a request is loaded. Submit reads the
 * side and time already set, so both must be in place before it is called.
 */
#include "plandoctrine/ScenStrikeRequest.h"

#include "events/ScenAirAvailability.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

namespace
{
const CPodClassImp<ScenStrikeRequest, CPodFactoryImp<ScenStrikeRequest>> s_scenStrikeRequestClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenStrikeRequest::ScenStrikeRequest() = default;

ScenStrikeRequest::~ScenStrikeRequest() = default;

const CPodClass& ScenStrikeRequest::GetClass() const
{
    return s_scenStrikeRequestClass;
}

void ScenStrikeRequest::Serialize(CPodArchive& archive)
{
    // The base part comes first, then the fields. Loading and saving share these calls, so their
    // order and widths are the stored format, and moving one would misread existing data.
    CPodPersistent::Serialize(archive);
    archive.SerializeStorable(m_side);
    archive.SerializeStorable(m_target);
    archive.SerializeIntAsByte(m_aircraftType);
    archive.SerializeIntAsByte(m_kind);
    archive.SerializeInt32(m_aircraftCount);
    archive.SerializeStorable(m_time);
    archive.SerializeByte(m_poolFlag);
    if (archive.IsLoading()) {
        // The type picks a row of the side's air table and the count bounds
        // the side's loops: damage in either must not reach the side.
        if (m_aircraftType < 0 || m_aircraftType >= ScenAirAvailability::kAircraftTypeCount) {
            m_aircraftType = 0;
            archive.SetFailed();
        }
        // Zero is a valid count: 10000 is kept, while 10001 or -1 becomes 0 and fails the archive.
        if (m_aircraftCount < 0 || m_aircraftCount > kMaxAircraftCount) {
            m_aircraftCount = 0;
            archive.SetFailed();
        }
    }
}

ScenSide* ScenStrikeRequest::GetSide() const
{
    return m_side.Get();
}

void ScenStrikeRequest::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

void ScenStrikeRequest::SetTarget(const FPPoint<std::int32_t>& target)
{
    m_target = target;
    MarkModified();
}

void ScenStrikeRequest::SetAircraftType(std::int32_t index)
{
    m_aircraftType = index;
    MarkModified();
}

void ScenStrikeRequest::SetKind(std::int32_t kind)
{
    m_kind = kind;
    MarkModified();
}

void ScenStrikeRequest::SetAircraftCount(std::int32_t count)
{
    m_aircraftCount = count;
    MarkModified();
}

void ScenStrikeRequest::SetTime(FPDateTime time)
{
    m_time = time;
    MarkModified();
}

void ScenStrikeRequest::SetPoolFlag(bool flag)
{
    m_poolFlag = flag;
    MarkModified();
}

void ScenStrikeRequest::Submit()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    ScenSide* side = GetSide();
    // With a delay of two hours at 10:00, a request for 11:00 moves to 12:00 and one for 13:00
    // stays. Without a side the limit is the current time.
    const FPDateTime earliest =
        side != nullptr ? scenario->GetCurrentTime() + side->GetStrikeDelay() : scenario->GetCurrentTime();
    if (m_time < earliest)
        m_time = earliest;
    // The side receives this object itself, with the time already adjusted. Without a side the
    // request goes no further.
    if (side != nullptr)
        side->HandleStrikeRequest(*this);
}
