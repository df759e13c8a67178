/*
 * Registers the entry point suitability with the class registry, naming its base class by ID, and
 * answers GetClass with that one registration.
 */
#include "allocation/ScenSEPSuitability.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenSEPSuitability, CPodFactoryImp<ScenSEPSuitability>> s_sepSuitabilityClass(
    ScenSuitability::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenSEPSuitability::~ScenSEPSuitability() = default;

const CPodClass& ScenSEPSuitability::GetClass() const
{
    return s_sepSuitabilityClass;
}
