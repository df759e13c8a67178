#pragma once

#include "events/ScenEvent.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenCrossingPoint;
class ScenMissionPlan;
class ScenRealForce;

// The minute of engineering work at a crossing, while any mission works on
// it: a defender with the charges at least half primed and the enemy at hand
// may blow it (a roll that a failure costs the charges); otherwise defenders
// prime the charges and attackers clear them, and builders advance the next
// class until it is complete. Then it posts its successor a minute later.
// One such event is pending per crossing at most.
class ScenCrossingEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCrossingEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenCrossingEvent"; }
    static constexpr std::int32_t kEventType = 16;

    ScenCrossingEvent();

    // The event part, then the crossing.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // The crossing lets go of this event first.
    void Cancel() override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;

    // The chance that the unit brings the crossing down when it fires the
    // charges for the plan: the primed work above half, the mission's timing,
    // the unit's state and kind, its commander and the engineers at hand.
    // The draw decides which way the commander's judgement swings it.
    static CPodFloat ComputeBlowChance(const ScenCrossingPoint& crossing, const ScenMissionPlan& plan,
                                       const ScenRealForce& unit, CPodFloat judgementDraw);

    ScenCrossingPoint* GetCrossingPoint() const;
    void SetCrossingPoint(ScenCrossingPoint* crossing);

private:
    CPodIDPtr<ScenCrossingPoint> m_crossingPoint;
};
