#include "supply/ScenResupplyRequest.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenSupplyEntryPoint.h"

namespace
{
const CPodClassImp<ScenResupplyRequest, CPodFactoryImp<ScenResupplyRequest>> s_resupplyRequestClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenResupplyRequest::GetClass() const
{
    return s_resupplyRequestClass;
}

void ScenResupplyRequest::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    archive.SerializeStorable(m_location);
    archive.SerializeStorable(m_requestingUnit);
    archive.SerializeStorable(m_supplyingBase);
    archive.SerializeFloat(m_urgency);
    archive.SerializeStorable(m_requestTime);
    archive.SerializeStorable(m_despatchTime);
    archive.SerializeStorable(m_arrivalTime);
    archive.SerializeStorable(m_load);
    archive.SerializeIntAsByte(m_state);
    if (version >= ScenVersions::kScenVersionRequestPriority) {
        archive.SerializeIntAsByte(m_priority);
        archive.SerializeStorable(m_route);
    }
    if (version >= ScenVersions::kScenVersionRequestEntryPoint)
        archive.SerializeStorable(m_entryPoint);
}

void ScenResupplyRequest::Delete()
{
    const CPtr<ScenResupplyRequest> keepAlive(this);
    if (ScenRealForce* base = GetSupplyingBase()) {
        ScenDepot& depot = base->GetDepot();
        if (depot.HoldsRequest(this)) {
            depot.RemoveRequest(this);
            base->MarkModified();
        }
    }
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenResupplyRequest::SetLocation(const FPPoint<std::int32_t>& location)
{
    m_location = location;
    MarkModified();
}

ScenRealForce* ScenResupplyRequest::GetRequestingUnit() const
{
    return m_requestingUnit.Get();
}

void ScenResupplyRequest::SetRequestingUnit(ScenRealForce* unit)
{
    m_requestingUnit = unit;
    MarkModified();
}

ScenRealForce* ScenResupplyRequest::GetSupplyingBase() const
{
    return m_supplyingBase.Get();
}

void ScenResupplyRequest::SetSupplyingBase(ScenRealForce* base)
{
    m_supplyingBase = base;
    MarkModified();
}

void ScenResupplyRequest::SetUrgency(CPodFloat urgency)
{
    m_urgency = urgency;
    MarkModified();
}

void ScenResupplyRequest::SetRequestTime(FPDateTime time)
{
    m_requestTime = time;
    MarkModified();
}

void ScenResupplyRequest::SetState(std::int32_t state)
{
    m_state = state;
    MarkModified();
}

bool ScenResupplyRequest::IsSuspended() const noexcept
{
    switch (m_state) {
    case kSuspendedUnreachable:
    case kSuspendedNoRoute:
    case kSuspendedHostileRoute:
    case kSuspendedNotRequired:
    case kSuspendedNoTransport:
        return true;
    default:
        return false;
    }
}

void ScenResupplyRequest::SetPriority(std::int32_t priority)
{
    m_priority = priority;
    MarkModified();
}

ScenSupplyEntryPoint* ScenResupplyRequest::GetEntryPoint() const
{
    return m_entryPoint.Get();
}
