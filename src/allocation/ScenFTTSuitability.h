#pragma once

#include "allocation/ScenSuitability.h"

#include <cstdint>

// The suitability of a force for a task: besides score and feasibility, why
// the force may not take the task, whether the force's ground is connected
// to the task's on the normal movement network of its type and on the second
// one (variant 2, where a bridge to be built counts), whether it already
// stands at the task, and the figures its score was made from. A force that
// reaches a task only over the second network makes it a bridging task while
// it is assigned to it.
class ScenFTTSuitability : public ScenSuitability
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenFTTSuitability; }
    static constexpr const char* GetStaticClassName() { return "ScenFTTSuitability"; }

    // Why a force may not take a task.
    enum Reason : std::int32_t
    {
        kSuitable = 0,
        kPriorityZero = 1,
        kRoutingInAttack = 2,
        kTooFar = 3,
        kStaticOutOfReach = 4,
        kFailsHardCriteria = 5,
        kNotConnected = 6,
        kReleasedNoLine = 7,
        kLowOnFuel = 8,
        kUnfitToAssault = 9,
    };

    ScenFTTSuitability() = default;
    ~ScenFTTSuitability() override;
    const CPodClass& GetClass() const override;

    // Infeasible for the reason.
    void MakeUnsuitable(std::int32_t reason) noexcept;

    std::int32_t GetReason() const noexcept { return m_reason; }
    void SetReason(std::int32_t reason) noexcept { m_reason = reason; }
    bool IsConnected() const noexcept { return m_connected; }
    void SetConnected(bool connected) noexcept { m_connected = connected; }
    bool IsConnectedByVariant2() const noexcept { return m_connectedByVariant2; }
    void SetConnectedByVariant2(bool connected) noexcept { m_connectedByVariant2 = connected; }
    // Reached over the second network only.
    bool NeedsBridge() const noexcept { return !m_connected && m_connectedByVariant2; }
    bool IsNear() const noexcept { return m_near; }
    void SetNear(bool near) noexcept { m_near = near; }
    bool PassesHardCriteria() const noexcept { return m_passesHardCriteria; }
    void SetPassesHardCriteria(bool passes) noexcept { m_passesHardCriteria = passes; }
    std::int32_t GetDistance() const noexcept { return m_distance; }
    void SetDistance(std::int32_t distance) noexcept { m_distance = distance; }
    CPodFloat GetCombatPower() const noexcept { return m_combatPower; }
    void SetCombatPower(CPodFloat power) noexcept { m_combatPower = power; }
    CPodFloat GetStrength() const noexcept { return m_strength; }
    void SetStrength(CPodFloat strength) noexcept { m_strength = strength; }
    std::int32_t GetDeployment() const noexcept { return m_deployment; }
    void SetDeployment(std::int32_t deployment) noexcept { m_deployment = deployment; }
    // The score without the criteria term.
    CPodFloat GetBaseScore() const noexcept { return m_baseScore; }
    void SetBaseScore(CPodFloat score) noexcept { m_baseScore = score; }

private:
    std::int32_t m_reason = kSuitable;
    bool m_connected = true;
    bool m_connectedByVariant2 = true;
    bool m_near = false;
    bool m_passesHardCriteria = true;
    std::int32_t m_distance = 0;
    CPodFloat m_combatPower;
    CPodFloat m_strength;
    std::int32_t m_deployment = 0;
    CPodFloat m_baseScore;
};
