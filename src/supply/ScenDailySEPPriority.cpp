/*
 * Stores and serializes one entry point's weight for one day; each setter marks the record
 * modified so that the change is noticed.
 */
#include "supply/ScenDailySEPPriority.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "supply/ScenSupplyEntryPoint.h"

namespace
{
const CPodClassImp<ScenDailySEPPriority, CPodFactoryImp<ScenDailySEPPriority>> s_dailySEPPriorityClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenDailySEPPriority::ScenDailySEPPriority() = default;

ScenDailySEPPriority::~ScenDailySEPPriority() = default;

const CPodClass& ScenDailySEPPriority::GetClass() const
{
    return s_dailySEPPriorityClass;
}

void ScenDailySEPPriority::Serialize(CPodArchive& archive)
{
    // The base part comes first and the order of the calls is the stored layout: swapping day and
    // priority, both int32, would load without complaint and exchange their values.
    CPodPersistent::Serialize(archive);
    archive.SerializeStorable(m_entryPoint);
    archive.SerializeInt32(m_day);
    archive.SerializeInt32(m_priority);
}

ScenSupplyEntryPoint* ScenDailySEPPriority::GetEntryPoint() const
{
    return m_entryPoint.Get();
}

void ScenDailySEPPriority::SetEntryPoint(ScenSupplyEntryPoint* entryPoint)
{
    m_entryPoint = entryPoint;
    MarkModified();
}

void ScenDailySEPPriority::SetDay(std::int32_t day)
{
    // The day is stored as given, and setting the same day again still marks the record.
    m_day = day;
    MarkModified();
}

void ScenDailySEPPriority::SetPriority(std::int32_t priority)
{
    m_priority = priority;
    MarkModified();
}
