#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <string>

#include <vector>

class CPodArchive;
class CPodClass;
class ScenMissionPlan;
class ScenRealForce;
class ScenScenario;
class ScenSide;
class ScenTask;

// One objective of one side and the points the side scores on it: an exit
// objective (scored by units leaving the map through it) or a hold objective
// (scored by holding its area). The side's minute updates its scoring and
// sums its points.
class ScenVictoryCondition : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenVictoryCondition; }
    static constexpr const char* GetStaticClassName() { return "ScenVictoryCondition"; }

    // The editor's text for an objective without a description.
    static constexpr const char* kDefaultDescription = "No Objective description provided.";

    ScenVictoryCondition() = default;
    ~ScenVictoryCondition() override;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves the database. The condition may be destroyed by the call.
    virtual void Delete();

    CPodIDPtr<ScenSide>& GetSide() noexcept { return m_side; }
    void SetSide(ScenSide* side);
    CPodIDPtr<ScenTask>& GetObjective() noexcept { return m_objective; }
    // The objective task (an exit objective's exit task); null without one.
    ScenTask* GetObjectiveTask() const;
    std::int32_t GetOccupationPoints() const noexcept { return m_occupationPoints; }
    void SetOccupationPoints(std::int32_t points);
    std::int32_t GetTimePoints() const noexcept { return m_timePoints; }
    void SetTimePoints(std::int32_t points);
    std::int32_t GetExitQuota(int measure) const;
    void SetExitQuota(int measure, std::int32_t quota);
    std::int32_t GetExitedUnits() const noexcept { return m_exitedUnits; }
    std::int32_t GetExited(int measure) const;
    CPodFloat GetExitOccupationScore() const noexcept { return m_exitOccupationScore; }
    CPodFloat GetExitTimeScore() const noexcept { return m_exitTimeScore; }
    bool IsConditional() const noexcept { return m_conditional; }
    void SetConditional(bool conditional);
    std::int32_t GetConditionGroup() const noexcept { return m_conditionGroup; }
    void SetConditionGroup(std::int32_t group);
    bool IsHeld() const noexcept { return m_held; }
    bool IsOccupationAwarded() const noexcept { return m_occupationAwarded; }
    FPDuration GetTimeHeld() const noexcept { return m_timeHeld; }
    const std::string& GetDescription() const noexcept { return m_description; }
    void SetDescription(const std::string& description);
    bool GetEndsBattle() const noexcept { return m_endsBattle; }
    void SetEndsBattle(bool endsBattle);
    bool IsCounted() const noexcept { return m_counted; }
    void SetCounted(bool counted) noexcept { m_counted = counted; }
    FPDateTime GetChangeTime() const noexcept { return m_changeTime; }
    void SetChangeTime(FPDateTime time);

    // --- Scoring ---
    void SetObjective(ScenTask* objective);
    void SetExited(int measure, std::int32_t amount);
    void SetExitOccupationScore(CPodFloat score);
    // Scored by units leaving through it rather than by holding it.
    bool IsExitObjective() const;
    bool HasPoints() const noexcept;
    // Minutes from the later of the objective's start and activation to the
    // end of its last minute; 0 without an objective. A window of 0 or less
    // scores no time points.
    static std::int32_t GetWindowLength(const ScenTask& objective);
    std::int32_t GetOccupationPointsScored() const;
    std::int32_t GetTimePointsScored() const;
    std::int32_t GetPointsScored() const;
    std::int32_t GetProjectedPoints() const;
    std::int32_t GetRemainingTimePoints() const;
    std::int32_t GetRemainingPoints() const;
    // The minute's update: the hold or the exit update within the window.
    void UpdateScoring();
    // The hold update once the held test has answered.
    void UpdateHoldScoring(bool heldNow);
    // Books what one unit leaving through an exit objective brings to the
    // unfilled quotas and takes the unit out of play.
    void ExitUnit(ScenRealForce* unit);
    // The mission plans that pursue the objective.
    void CollectObjectiveMissions(std::vector<ScenMissionPlan*>& list) const;

private:
    void PostReplanOnHeldChange(ScenSide& side, ScenRealForce& root, const ScenTask& objective,
                                const ScenScenario& scenario, bool completed);
    void UpdateExitScoring();
    bool AllQuotasFilled() const;
    CPodIDPtr<ScenSide> m_side;
    CPodIDPtr<ScenTask> m_objective;
    std::int32_t m_occupationPoints = 0;
    std::int32_t m_timePoints = 0;
    std::int32_t m_exitQuota1 = 0;
    std::int32_t m_exitQuota2 = 0;
    std::int32_t m_exitQuota3 = 0;
    std::int32_t m_exitedUnits = 0;
    std::int32_t m_exited1 = 0;
    std::int32_t m_exited2 = 0;
    std::int32_t m_exited3 = 0;
    CPodFloat m_exitOccupationScore;
    CPodFloat m_exitTimeScore;
    bool m_conditional = false;
    std::int32_t m_conditionGroup = 0;
    bool m_held = false;
    bool m_occupationAwarded = false;
    FPDuration m_timeHeld;
    std::string m_description;
    bool m_endsBattle = false;
    bool m_counted = false;
    FPDateTime m_changeTime = FPZeroDateTime;
};
