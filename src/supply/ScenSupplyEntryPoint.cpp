#include "supply/ScenSupplyEntryPoint.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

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
