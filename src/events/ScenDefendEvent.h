#pragma once

#include "events/ScenTaskEvent.h"

#include <cstdint>

class ScenRealForce;

// One step of a unit that stays where it is under its task (holding,
// defending, resting, reorganising, building a bridge, or waiting during a
// move or an assault). Step by step the unit works up the deployment levels
// at a pace set by its establishment, the terrain, the ground, its training,
// fatigue and cohesion and the field works already there; it leaves field
// works behind, recovers cohesion while no fire reaches it, and a deployed
// base reviews its stock. It has no members of its own.
class ScenDefendEvent final : public ScenTaskEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenDefendEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenDefendEvent"; }
    static constexpr std::int32_t kEventType = kDefendEventType;

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Positive tires the unit, negative rests it.
    CPodFloat GetExertionFactor() const override;

    // The cohesion the unit regains this step; nothing while fire or bombs
    // have reached it lately.
    static void RecoverCohesion(ScenRealForce& force, std::int32_t taskType, FPDateTime now);

protected:
    void Perform() override;
};
