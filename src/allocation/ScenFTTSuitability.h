#pragma once

#include "allocation/ScenSuitability.h"

// The suitability of a force for a task: besides score and feasibility,
// whether the force's ground is connected to the task's on the normal
// movement network of its type, and on the second one (variant 2, where a
// bridge to be built counts). A force that reaches a task only over the
// second network makes it a bridging task while it is assigned to it.
class ScenFTTSuitability : public ScenSuitability
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenFTTSuitability; }
    static constexpr const char* GetStaticClassName() { return "ScenFTTSuitability"; }

    ScenFTTSuitability() = default;
    ~ScenFTTSuitability() override;
    const CPodClass& GetClass() const override;

    bool IsConnected() const noexcept { return m_connected; }
    void SetConnected(bool connected) noexcept { m_connected = connected; }
    bool IsConnectedByVariant2() const noexcept { return m_connectedByVariant2; }
    void SetConnectedByVariant2(bool connected) noexcept { m_connectedByVariant2 = connected; }
    // Reached over the second network only.
    bool NeedsBridge() const noexcept { return !m_connected && m_connectedByVariant2; }

private:
    bool m_connected = true;
    bool m_connectedByVariant2 = true;
};
