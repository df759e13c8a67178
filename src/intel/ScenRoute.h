#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"
#include "pod/CPodVector.h"

#include <cstdint>

class CPodArchive;
class ScenTask;

// The route record every task owns: the planned route, the lead index of
// each point for a formation member, and how far the force has come along
// it. So far its stored form and the fields it keeps; the movement and
// planning operations come with the route work.
class ScenRoute final : public CPodStorable
{
public:
    explicit ScenRoute(ScenTask* owner) noexcept : m_owner(owner) {}
    ~ScenRoute() = default;
    ScenRoute(const ScenRoute&) = delete;
    ScenRoute& operator=(const ScenRoute&) = delete;

    // Loading refuses (fails the archive, keeps an empty route) any index that
    // does not name a point of the stored route.
    void Serialize(CPodArchive& archive) override;

    // Back to the empty route of a new task.
    void Reset();

    ScenTask* GetOwner() const noexcept { return m_owner; }
    bool HasRoute() const { return m_route.GetPointCount() > 0; }
    const FPRouteOutput& GetRoute() const noexcept { return m_route; }
    FPRouteOutput& GetRoute() noexcept { return m_route; }
    const CPodVector<std::int16_t>& GetLeadIndices() const noexcept { return m_leadIndices; }
    void AppendLeadIndex(std::int32_t leadIndex) { m_leadIndices.push_back(static_cast<std::int16_t>(leadIndex)); }

    std::int32_t GetHoldIndex() const noexcept { return m_holdIndex; }
    std::int32_t GetProgressIndex() const noexcept { return m_progressIndex; }
    std::int32_t GetReachedIndex() const noexcept { return m_reachedIndex; }
    FPPoint<std::int32_t> GetStepPosition() const noexcept { return m_stepPosition; }
    CPodFloat GetStepFacing() const noexcept { return m_stepFacing; }
    CPodFloat GetStepSpeed() const noexcept { return m_stepSpeed; }
    std::int32_t GetMarkedIndex() const noexcept { return m_markedIndex; }
    std::int32_t GetStepsSinceMark() const noexcept { return m_stepsSinceMark; }
    FPDateTime GetEvaluationTime() const noexcept { return m_evaluationTime; }

    void SetHoldIndex(std::int32_t index) noexcept { m_holdIndex = index; }
    void SetProgressIndex(std::int32_t index) noexcept { m_progressIndex = index; }
    void SetReachedIndex(std::int32_t index) noexcept { m_reachedIndex = index; }
    void SetStep(FPPoint<std::int32_t> position, CPodFloat facing, CPodFloat speed) noexcept;
    void SetMark(std::int32_t markedIndex, std::int32_t stepsSinceMark) noexcept;

private:
    // Records older than the stored mark: the last code point at or before the progress index.
    void RepairMarkedIndex();
    bool AreStoredIndicesValid() const;

    FPRouteOutput m_route;
    CPodVector<std::int16_t> m_leadIndices;
    std::int32_t m_holdIndex = -1;
    std::int32_t m_progressIndex = 0;
    std::int32_t m_reachedIndex = 0;
    FPPoint<std::int32_t> m_stepPosition = FPNullPoint;
    CPodFloat m_stepFacing;
    CPodFloat m_stepSpeed;
    std::int32_t m_markedIndex = FPRouteOutput::kNoIndex;
    std::int32_t m_stepsSinceMark = 0;
    ScenTask* m_owner;
    // Not stored: a loaded route is evaluated again on its first refresh.
    FPDateTime m_evaluationTime;
};
