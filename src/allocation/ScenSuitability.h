#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenAllocationRequirement;

// How well one resource of an allocation fits one requirement: a score
// (higher is better) and whether the resource may be given the requirement
// at all. Every resource holds one per requirement. Lives in an allocation
// store for one planning step; nothing of it is stored.
class ScenSuitability : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSuitability; }
    static constexpr const char* GetStaticClassName() { return "ScenSuitability"; }

    ScenSuitability() = default;
    ~ScenSuitability() override;

    // Writes and reads nothing.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves its store; the suitability may be destroyed by the call.
    virtual void Delete();

    ScenAllocationRequirement* GetRequirement() const noexcept { return m_requirement; }
    void SetRequirement(ScenAllocationRequirement* requirement) noexcept { m_requirement = requirement; }
    CPodFloat GetScore() const noexcept { return m_score; }
    void SetScore(CPodFloat score) noexcept { m_score = score; }
    bool IsFeasible() const noexcept { return m_feasible; }
    void SetFeasible(bool feasible) noexcept { m_feasible = feasible; }

private:
    ScenAllocationRequirement* m_requirement = nullptr;
    CPodFloat m_score;
    bool m_feasible = true;
};
