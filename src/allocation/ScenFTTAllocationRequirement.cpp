#include "allocation/ScenFTTAllocationRequirement.h"

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{
const CPodClassImp<ScenFTTAllocationRequirement, CPodAbstractFactoryImp<ScenFTTAllocationRequirement>>
    s_fttRequirementClass(ScenAllocationRequirement::GetStaticClassID(), *CPodClassRegistry::Get());

// The bridging criteria with their minimums, in the order they are set.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 3> kFTTBridgingCriteria{{
    {AllocationCriterion::kCodeEngineering, 15},
    {AllocationCriterion::kCodeBridgeBuilding, 15},
    {AllocationCriterion::kCodeBridges, 1},
}};
} // namespace

ScenFTTAllocationRequirement::~ScenFTTAllocationRequirement() = default;

const CPodClass& ScenFTTAllocationRequirement::GetClass() const
{
    return s_fttRequirementClass;
}

void ScenFTTAllocationRequirement::SetTask(ScenTask* task) noexcept
{
    m_task = task;
    SetTarget(task);
}

void ScenFTTAllocationRequirement::AddCriterion(const AllocationCriterion& criterion)
{
    m_criteria.push_back(criterion);
}

AllocationCriterion* ScenFTTAllocationRequirement::FindCriterion(std::int32_t code) noexcept
{
    for (auto it = m_criteria.rbegin(); it != m_criteria.rend(); ++it) {
        if (it->code == code)
            return &*it;
    }
    return nullptr;
}

AllocationCriterion* ScenFTTAllocationRequirement::FindCriterionWithValue(std::int32_t code,
                                                                          std::int32_t value) noexcept
{
    for (AllocationCriterion& criterion : m_criteria) {
        if (criterion.code == code && criterion.value == value)
            return &criterion;
    }
    return nullptr;
}

bool ScenFTTAllocationRequirement::HasCriterion(std::int32_t code, std::int32_t value) const noexcept
{
    return std::any_of(m_criteria.begin(), m_criteria.end(), [code, value](const AllocationCriterion& criterion) {
        return criterion.code == code && criterion.value == value;
    });
}

void ScenFTTAllocationRequirement::RemoveCriterion(const AllocationCriterion* criterion)
{
    if (criterion == nullptr || m_criteria.empty() || criterion < m_criteria.data() ||
        criterion >= m_criteria.data() + m_criteria.size())
        return;
    m_criteria.erase(m_criteria.begin() + (criterion - m_criteria.data()));
}

void ScenFTTAllocationRequirement::SetBridgingCriteria()
{
    for (const auto& [code, minimum] : kFTTBridgingCriteria) {
        if (AllocationCriterion* criterion = FindCriterion(code)) {
            criterion->value = AllocationCriterion::kWanted;
            criterion->minimum = minimum;
        } else {
            AllocationCriterion added;
            added.code = code;
            added.value = AllocationCriterion::kWanted;
            added.minimum = minimum;
            AddCriterion(added);
        }
    }
}

void ScenFTTAllocationRequirement::RemoveBridgingCriteria()
{
    for (const auto& entry : kFTTBridgingCriteria)
        RemoveCriterion(FindCriterion(entry.first));
}

bool ScenFTTAllocationRequirement::IsBridgingTask() const noexcept
{
    return std::all_of(kFTTBridgingCriteria.begin(), kFTTBridgingCriteria.end(), [this](const auto& entry) {
        return HasCriterion(entry.first, AllocationCriterion::kWanted);
    });
}
