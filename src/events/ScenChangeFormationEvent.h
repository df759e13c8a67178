#pragma once

#include "events/ScenUnitBoundEvent.h"

#include <cstdint>

// Puts a unit into a new formation, at a tenth of its cohesion unless it is
// reorganising. The running game posts none; stored events of this kind load
// and run, and only loading sets the formation.
class ScenChangeFormationEvent final : public ScenUnitBoundEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenChangeFormationEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenChangeFormationEvent"; }
    static constexpr std::int32_t kEventType = 33;

    // The unit, then the formation type as one byte; loading fails on a
    // byte that names no formation type.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // A unit without a task pays the cohesion like any task but Reorg.
    void Execute() override;

    std::int32_t GetFormation() const noexcept { return m_formation; }

private:
    std::int32_t m_formation = 0;
};
