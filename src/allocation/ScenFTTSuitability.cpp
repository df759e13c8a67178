/*
 * Registers the suitability class at start-up under its base class's ID, and lets a caller clear a
 * suitability's feasibility and record the reason for it in one step.
 */
#include "allocation/ScenFTTSuitability.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenFTTSuitability, CPodFactoryImp<ScenFTTSuitability>> s_fttSuitabilityClass(
    ScenSuitability::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenFTTSuitability::~ScenFTTSuitability() = default;

const CPodClass& ScenFTTSuitability::GetClass() const
{
    return s_fttSuitabilityClass;
}

void ScenFTTSuitability::MakeUnsuitable(std::int32_t reason) noexcept
{
    SetFeasible(false);
    m_reason = reason;
}
