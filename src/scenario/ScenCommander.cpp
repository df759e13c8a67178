#include "scenario/ScenCommander.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenCommander, CPodFactoryImp<ScenCommander>> s_scenCommanderClass(CPodPersistent::GetStaticClassID(),
                                                          *CPodClassRegistry::Get());
} // namespace

ScenCommander::~ScenCommander() = default;

const CPodClass& ScenCommander::GetClass() const
{
    return s_scenCommanderClass;
}

void ScenCommander::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
}
