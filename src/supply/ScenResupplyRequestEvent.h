#pragma once

#include "events/ScenUnitBoundEvent.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenRealForce;

// A unit's emergency call for supply to its base, due at its time; it sits in
// the requesting unit's queued events. Stored as the event part, then the
// requesting unit and the base. When it runs, the base's depot opens an
// emergency request for the unit where it stands, unless the unit has since
// changed base.
class ScenResupplyRequestEvent final : public ScenUnitBoundEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenResupplyRequestEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenResupplyRequestEvent"; }
    static constexpr std::int32_t kEventType = 8;

    // Creates the event in the unit's database, names the unit and its base
    // and posts it for the time; null without a scenario or a database.
    static ScenResupplyRequestEvent* Post(FPDateTime time, ScenRealForce* unit, ScenRealForce* base);

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;

    // The requesting unit; the previous unit drops the event from its queued
    // events, the new one takes it.
    ScenRealForce* GetUnit() const { return GetForce(); }
    void SetUnit(ScenRealForce* unit) { SetForce(unit); }
    ScenRealForce* GetBase() const;
    void SetBase(ScenRealForce* base);

private:
    CPodIDPtr<ScenRealForce> m_base;
};
