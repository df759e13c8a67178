#include "supply/ScenSupplyEntryPoint.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenSupplyEntryPoint, CPodFactoryImp<ScenSupplyEntryPoint>> s_scenSupplyEntryPointClass(CPodPersistent::GetStaticClassID(),
                                                          *CPodClassRegistry::Get());
} // namespace

ScenSupplyEntryPoint::~ScenSupplyEntryPoint() = default;

const CPodClass& ScenSupplyEntryPoint::GetClass() const
{
    return s_scenSupplyEntryPointClass;
}

void ScenSupplyEntryPoint::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
}

void ScenSupplyEntryPoint::SetLocation(const FPPoint<std::int32_t>& location)
{
    m_location = location;
    MarkModified();
}

void ScenSupplyEntryPoint::SetArrivalType(std::int32_t type)
{
    m_arrivalType = type;
    MarkModified();
}

void ScenSupplyEntryPoint::AddBase(ScenRealForce* base)
{
    if (base == nullptr || HasBase(base))
        return;
    m_bases.emplace_back(base);
    MarkModified();
}

bool ScenSupplyEntryPoint::HasBase(const ScenRealForce* base) const
{
    return std::find(m_bases.begin(), m_bases.end(), base) != m_bases.end();
}

void ScenSupplyEntryPoint::RemoveBase(const ScenRealForce* base)
{
    const auto entry = std::find(m_bases.begin(), m_bases.end(), base);
    if (entry == m_bases.end())
        return;
    m_bases.erase(entry);
    MarkModified();
}

void ScenSupplyEntryPoint::AddDailyRecord(std::int32_t day, bool active)
{
    m_dailyRecords.push_back({day, active});
    MarkModified();
}

bool ScenSupplyEntryPoint::IsActiveAt(FPDateTime time) const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    const std::int32_t day = scenario->GetDayNumberAt(time);
    return std::any_of(m_dailyRecords.begin(), m_dailyRecords.end(),
                       [day](const DailyRecord& record) { return record.day == day && record.active; });
}
