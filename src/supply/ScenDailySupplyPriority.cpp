/*
 * Stores and serializes a side's supply level and delivery rhythm for one day; each setter marks
 * the record modified.
 */
#include "supply/ScenDailySupplyPriority.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenSide.h"

namespace
{
const CPodClassImp<ScenDailySupplyPriority, CPodFactoryImp<ScenDailySupplyPriority>> s_dailySupplyPriorityClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenDailySupplyPriority::ScenDailySupplyPriority() = default;

ScenDailySupplyPriority::~ScenDailySupplyPriority() = default;

const CPodClass& ScenDailySupplyPriority::GetClass() const
{
    return s_dailySupplyPriorityClass;
}

void ScenDailySupplyPriority::Serialize(CPodArchive& archive)
{
    // The calls run in the order of the stored layout, after the base part. The flag takes a
    // single byte, so changing its width or place would shift the level behind it.
    CPodPersistent::Serialize(archive);
    archive.SerializeStorable(m_side);
    archive.SerializeInt32(m_day);
    archive.SerializeByte(m_onceADay);
    archive.SerializeFloat(m_level);
}

ScenSide* ScenDailySupplyPriority::GetSide() const
{
    return m_side.Get();
}

void ScenDailySupplyPriority::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

void ScenDailySupplyPriority::SetDay(std::int32_t day)
{
    m_day = day;
    MarkModified();
}

void ScenDailySupplyPriority::SetOnceADay(bool onceADay)
{
    m_onceADay = onceADay;
    MarkModified();
}

void ScenDailySupplyPriority::SetLevel(CPodFloat level)
{
    // The level is stored as given, with no clamping; a new record starts at 1, which leaves a
    // scaled supply unchanged.
    m_level = level;
    MarkModified();
}
