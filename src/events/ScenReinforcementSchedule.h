#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenRealForce;
class ScenReinforcement;

// One of the reinforcement schedules a scenario offers a side: the arrivals
// in order. So far the list the units' clean-up reads; its kind, entry
// points and stored form come with the reinforcement work.
class ScenReinforcementSchedule : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReinforcementSchedule; }
    static constexpr const char* GetStaticClassName() { return "ScenReinforcementSchedule"; }

    ScenReinforcementSchedule() = default;
    ~ScenReinforcementSchedule() override;

    // Stores nothing of its own yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    const CPodVector<CPodIDPtr<ScenReinforcement>>& GetReinforcements() const noexcept { return m_reinforcements; }
    void AddReinforcement(ScenReinforcement* reinforcement);
    bool ContainsForce(const ScenRealForce* force) const;
    // Erases and deletes the first arrival of the unit; later ones stay.
    // Whether there was one.
    bool DeleteFirstReinforcementOf(const ScenRealForce* force);

private:
    CPodVector<CPodIDPtr<ScenReinforcement>> m_reinforcements;
};
