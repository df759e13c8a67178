#include "planning/ScenOpPlan.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenOpPlan, CPodFactoryImp<ScenOpPlan>> s_scenOpPlanClass(CPodPersistent::GetStaticClassID(),
                                                          *CPodClassRegistry::Get());
} // namespace

ScenOpPlan::~ScenOpPlan() = default;

const CPodClass& ScenOpPlan::GetClass() const
{
    return s_scenOpPlanClass;
}

void ScenOpPlan::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
}
