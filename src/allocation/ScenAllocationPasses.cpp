// The run of an allocation: its passes over the free list.

#include "allocation/ScenAllocation.h"

#include "allocation/ScenAllocationRequirement.h"
#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenSuitability.h"

#include <algorithm>

namespace
{
// The share of its need a requirement may be covered by before it stops
// taking a resource's j-th choice: 0.8 in the first pass, 0.1 more a pass,
// never more than the whole need.
constexpr CPodFloat kPassFirstShare = CPodFloat(0.8);
constexpr CPodFloat kPassShareStep = CPodFloat(0.1);

CPodFloat PassShare(std::int32_t pass)
{
    return std::min(CPodFloat(1), kPassFirstShare + kPassShareStep * pass);
}

// Assigns the free resource at the position; whether it left that position
// (a move that is refused would otherwise be tried forever).
bool PassAssignAt(ScenAllocation& allocation, std::size_t position, ScenAllocationRequirement& requirement)
{
    const ScenAllocation::ResourceList& free = allocation.GetFreeResources();
    ScenAllocationResource* resource = free[position];
    allocation.Assign(*resource, requirement);
    return position >= free.size() || free[position] != resource;
}
} // namespace

void ScenAllocation::Run(bool apply)
{
    ComputeSuitabilities();
    PreAssign();
    RunPreferencePasses();
    BeforeAllocate();
    Allocate();
    AssignLeftovers();
    FinishAllocation();
    if (apply)
        ApplyRequirements();
    CompleteRun();
}

void ScenAllocation::RunPreferencePasses()
{
    const auto passes = static_cast<std::int32_t>(m_requirements.size());
    std::size_t skipped = 0;
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        if (m_free.empty() || m_free.size() <= skipped)
            break;
        const CPodFloat share = PassShare(pass);
        skipped = 0;
        // A resource that is assigned leaves the list, and the next one moves
        // into its position.
        for (std::size_t position = 0; position < m_free.size();) {
            ScenAllocationResource* resource = m_free[position];
            if (IsReserved(*resource)) {
                ++skipped;
                ++position;
                continue;
            }
            const ScenSuitability* choice = resource->GetSuitability(pass);
            ScenAllocationRequirement* requirement = choice != nullptr && choice->IsFeasible()
                                                         ? choice->GetRequirement()
                                                         : nullptr;
            if (requirement != nullptr && requirement->GetCoverage() < requirement->GetNeed() * share &&
                PassAssignAt(*this, position, *requirement))
                continue;
            ++position;
        }
        for (std::size_t i = 0; i < m_requirements.size(); ++i)
            m_requirements[i]->Review();
    }
}

void ScenAllocation::Allocate()
{
    if (m_free.empty())
        return;
    SortRequirementsByCoverage();
    for (std::size_t index = 0; index < m_requirements.size(); ++index) {
        if (m_free.empty())
            return;
        ScenAllocationRequirement& requirement = *m_requirements[index];
        if (!(requirement.GetCoverage() < requirement.GetNeed()))
            continue;
        SortFreeResourcesForRequirement(requirement);
        // Coverage is asked again before every candidate: the requirement
        // stops as soon as it is covered.
        for (std::size_t position = 0;
             position < m_free.size() && requirement.GetCoverage() < requirement.GetNeed();) {
            const ScenSuitability* suitability = m_free[position]->FindSuitability(&requirement);
            if (suitability != nullptr && suitability->IsFeasible() && PassAssignAt(*this, position, requirement))
                continue;
            ++position;
        }
    }
}

void ScenAllocation::AssignLeftovers()
{
    if (m_free.empty())
        return;
    for (std::size_t position = 0; position < m_free.size();) {
        const ScenSuitability* first = m_free[position]->GetSuitability(0);
        ScenAllocationRequirement* requirement =
            first != nullptr && first->IsFeasible() ? first->GetRequirement() : nullptr;
        if (requirement != nullptr && PassAssignAt(*this, position, *requirement))
            continue;
        ++position;
    }
    // The finishing steps of the forces-to-tasks kind; the requirements of
    // an allocation are all of one kind.
    if (m_taskFinish) {
        for (std::size_t i = 0; i < m_requirements.size(); ++i) {
            auto* task = dynamic_cast<ScenFTTAllocationRequirement*>(m_requirements[i]);
            if (task == nullptr)
                break;
            task->FinishBridging(false);
        }
    }
    for (std::size_t i = 0; i < m_requirements.size(); ++i) {
        auto* task = dynamic_cast<ScenFTTAllocationRequirement*>(m_requirements[i]);
        if (task == nullptr)
            break;
        task->FinishLineRole(false);
    }
}

void ScenAllocation::ApplyRequirements()
{
    for (std::size_t i = 0; i < m_requirements.size(); ++i)
        m_requirements[i]->Apply();
}
