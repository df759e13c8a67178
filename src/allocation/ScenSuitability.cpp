/*
 * Registers the suitability base class, keeps its contents out of archives and takes an object out
 * of its allocation store on request.
 */
#include "allocation/ScenSuitability.h"

#include "allocation/ScenAllocationStore.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenSuitability, CPodFactoryImp<ScenSuitability>> s_suitabilityClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenSuitability::~ScenSuitability() = default;

void ScenSuitability::Serialize(CPodArchive&) {}

const CPodClass& ScenSuitability::GetClass() const
{
    return s_suitabilityClass;
}

void ScenSuitability::Delete()
{
    // Leaving the store may drop the last other reference, so this one keeps the object alive
    // until the call ends.
    const CPtr<ScenSuitability> keepAlive(this);
    if (ScenAllocationStore* store = ScenAllocationStore::Of(*this))
        store->DeleteObject(*this);
}
