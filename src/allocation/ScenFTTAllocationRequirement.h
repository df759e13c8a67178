#pragma once

#include "allocation/AllocationCriterion.h"
#include "allocation/ScenAllocationRequirement.h"

#include <cstdint>
#include <vector>

class ScenTask;

// A task's claim on the forces of a forces-to-tasks allocation: the task and
// the criteria it puts on forces. The allocation framework adds and removes
// the bridging criteria as forces that can reach the task only over the
// second movement network come and go, and calls the finishing steps from
// its leftover pass; the scoring, coverage and finishing rules are the
// forces-to-tasks kind's own.
class ScenFTTAllocationRequirement : public ScenAllocationRequirement
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenFTTAllocationRequirement; }
    static constexpr const char* GetStaticClassName() { return "ScenFTTAllocationRequirement"; }
    using CriterionList = std::vector<AllocationCriterion>;

    ~ScenFTTAllocationRequirement() override;
    const CPodClass& GetClass() const override;

    // ----- The finishing steps of the leftover pass and the kind's passes -----
    // Gives back the forces of a task that needs a bridge and has not got what
    // it takes to build one; with mark, their suitabilities become infeasible.
    virtual void FinishBridging(bool mark) = 0;
    // Gives back every force of a task that wants line units and has none;
    // with mark, their suitabilities become infeasible.
    virtual void FinishLineRole(bool mark) = 0;

    // The task (also the requirement's target).
    ScenTask* GetTask() const noexcept { return m_task; }
    void SetTask(ScenTask* task) noexcept;

    // ----- Criteria; several records may share a code -----
    const CriterionList& GetCriteria() const noexcept { return m_criteria; }
    std::int32_t GetCriteriaCount() const noexcept { return static_cast<std::int32_t>(m_criteria.size()); }
    // Appends a copy. A record found below stays valid only until the next
    // change of the list.
    void AddCriterion(const AllocationCriterion& criterion);
    // The last record of the code; null when none has it.
    AllocationCriterion* FindCriterion(std::int32_t code) noexcept;
    // The first record of the code with the value; null when none.
    AllocationCriterion* FindCriterionWithValue(std::int32_t code, std::int32_t value) noexcept;
    bool HasCriterion(std::int32_t code, std::int32_t value) const noexcept;
    // Removes the record the pointer points at; nothing for one not in the list.
    void RemoveCriterion(const AllocationCriterion* criterion);
    // Engineering and bridge building wanted with a minimum of 15, bridges
    // with a minimum of 1: the last record of each code is changed, a missing
    // one appended.
    void SetBridgingCriteria();
    // Removes the last record of each of the three codes, where there is one.
    void RemoveBridgingCriteria();
    // The three bridging criteria are all wanted.
    bool IsBridgingTask() const noexcept;

protected:
    ScenFTTAllocationRequirement() = default;

private:
    ScenTask* m_task = nullptr;
    CriterionList m_criteria;
};
