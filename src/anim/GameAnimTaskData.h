#pragma once

#include "anim/GameAnimObjectiveData.h"
#include "anim/GameAnimTaskSettings.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>

class GameTask;
class ScenSide;
class ScenTask;

// The display snapshot of one task or order: what its route, its markers and
// its footprint show. It holds values only (the force by its object ID), so
// that drawing never reaches into the model, which the simulation thread may
// change or delete at any time. The copies read the model: the caller holds
// the simulation's state lock, or no game is running.
class GameAnimTaskData {
public:
    // Task statuses.
    static constexpr int32_t kCompleted = 0;
    static constexpr int32_t kCurrent = 1;
    static constexpr int32_t kFuture = 2;
    static constexpr int32_t kAbandoned = 3;
    // The class of a side's own task, shown only while it is active.
    static constexpr int32_t kSideTaskClass = 4;

    void CopyFromScenTask(const ScenTask& task);
    void CopyFromGameTask(const GameTask& order);
    // The objective's snapshot, for an objective's route: its side's
    // condition on the task (side null: the task's own side).
    void CopyObjective(const ScenTask& task, ScenSide* side);
    const GameAnimObjectiveData& GetObjectiveData() const { return m_objective; }

    int32_t GetStatus() const { return m_status; }
    void SetStatus(int32_t status) { m_status = status; }
    int32_t GetTaskType() const { return m_taskType; }
    int32_t GetTaskClass() const { return m_taskClass; }
    // 0 when the task has no force.
    int32_t GetForceID() const { return m_forceID; }
    FPDateTime GetStartTime() const { return m_startTime; }
    void SetStartTime(FPDateTime time) { m_startTime = time; }
    FPDateTime GetEndTime() const { return m_endTime; }
    void SetEndTime(FPDateTime time) { m_endTime = time; }
    FPDateTime GetActivationTime() const { return m_activationTime; }
    // The task's last waypoint (the null point without waypoints).
    const FPPoint<int32_t>& GetLocation() const { return m_location; }
    bool IsClosedFootprint() const { return m_closedFootprint; }
    int32_t GetFormationType() const { return m_formationType; }
    CPodFloat GetFacing() const { return m_facing; }
    int32_t GetFrontage() const { return m_frontage; }
    int32_t GetDepth() const { return m_depth; }
    int32_t GetDepthSplit() const { return m_depthSplit; }
    int32_t GetShownFrontage() const { return m_shownFrontage; }
    void SetShownFrontage(int32_t frontage) { m_shownFrontage = frontage; }
    int32_t GetShownDepth() const { return m_shownDepth; }
    void SetShownDepth(int32_t depth) { m_shownDepth = depth; }
    CPodFloat GetShownFacing() const { return m_shownFacing; }
    void SetShownFacing(CPodFloat facing) { m_shownFacing = facing; }
    // What the task's data dialogs show and edit.
    const GameAnimTaskSettings& GetSettings() const { return m_settings; }
    GameAnimTaskSettings& GetSettings() { return m_settings; }

private:
    int32_t m_status = kFuture;
    int32_t m_taskType = 0;
    int32_t m_taskClass = 0;
    int32_t m_forceID = 0;
    FPDateTime m_startTime;
    FPDateTime m_endTime;
    FPDateTime m_activationTime;
    FPPoint<int32_t> m_location = FPPoint<int32_t>(-1, -1);
    bool m_closedFootprint = false;
    int32_t m_formationType = 11;
    CPodFloat m_facing;
    int32_t m_frontage = 0;
    int32_t m_depth = 0;
    int32_t m_depthSplit = 0;
    int32_t m_shownFrontage = 0;
    int32_t m_shownDepth = 0;
    CPodFloat m_shownFacing;
    GameAnimTaskSettings m_settings;
    GameAnimObjectiveData m_objective{this};
};
