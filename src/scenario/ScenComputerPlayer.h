#pragma once

#include "scenario/ScenPlayer.h"

// A command played by the staff model alone. Stores nothing of its own.
class ScenComputerPlayer final : public ScenPlayer
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenComputerPlayer; }
    static constexpr const char* GetStaticClassName() { return "ScenComputerPlayer"; }

    ScenComputerPlayer();
    ~ScenComputerPlayer() override;

    const CPodClass& GetClass() const override;
    bool IsComputer() const override { return true; }
};
