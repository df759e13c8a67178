#pragma once

#include "events/ScenUnitBoundEvent.h"
#include "pod/CPtr.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// Turns a unit to a new facing once the time the turn takes has passed. A
// deployed unit loses a tenth of its cohesion in the turn.
class ScenChangeFacingEvent final : public ScenUnitBoundEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenChangeFacingEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenChangeFacingEvent"; }
    static constexpr std::int32_t kEventType = 32;

    // The unit, then the facing as its raw value.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;

    CPodFloat GetFacing() const noexcept { return m_facing; }
    void SetFacing(CPodFloat facing);

private:
    CPodFloat m_facing;
};

// A new change-facing event made through its class descriptor into the
// pointer, in no database yet.
void CreateChangeFacingEvent(CPtr<ScenChangeFacingEvent>& event);
