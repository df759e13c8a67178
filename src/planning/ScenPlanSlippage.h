#pragma once

#include "foundation/FPDuration.h"

#include <cstdint>
#include <vector>

class ScenMissionPlan;
class ScenRealForce;
class ScenTask;
class SlipPlanRecord;
class SlipStageRecord;
class SlipWorkingSet;
struct SlipTaskRecord;

// Keeps the plans a unit's tasks stand in on time: when a task runs late the
// tasks timed against it, the mission's objective and, up the chain of
// command, the boss task's stage move with it (a slip); when a task is done
// early the tasks timed after it move forward (a crib). A computation only
// records new times in a working set that the caller owns for one event;
// ApplySlippage then writes them. Owned by its unit and never stored.
//
// A caller of a slip: ComputeSlippage; when the slip is above zero, extend
// the late task's End by it, ApplySlippage with the unit, then, when the
// task's mission plan has a boss task, ApplyToObjectiveTask. SlipTask does
// all of that in one call.
class ScenPlanSlippage
{
public:
    // The climb up the assigners and the crib's walks stop this deep: far
    // deeper than any chain of command, shallow enough that a loop in a
    // damaged file ends.
    static constexpr std::int32_t kMaxDepth = 99;

    explicit ScenPlanSlippage(ScenRealForce* owner) noexcept : m_owner(owner) {}
    ScenPlanSlippage(const ScenPlanSlippage&) = delete;
    ScenPlanSlippage& operator=(const ScenPlanSlippage&) = delete;
    virtual ~ScenPlanSlippage() = default;

    ScenRealForce* GetOwner() const noexcept { return m_owner; }

    // ----- Slip (ScenPlanSlippage.cpp) -----
    // How much of the delay the task's plan takes (0 when nothing moves);
    // records the shifted times in the set and carries what the plan cannot
    // absorb up to the headquarters that assigned the mission. The only
    // tasks written are a player's boss tasks retimed directly.
    FPDuration ComputeSlippage(ScenTask* task, FPDuration delay, SlipWorkingSet& set, bool holdLeadStart);
    // Writes the recorded times of the plan's boss task onto its objective
    // task (times already passed stay).
    void ApplyToObjectiveTask(ScenMissionPlan* plan, const SlipWorkingSet& set);
    // The caller's whole round of a slip for the task: compute, extend the
    // task's End, apply, then the objective. The slip taken.
    FPDuration SlipTask(ScenTask* task, FPDuration delay, bool holdLeadStart);
    void BuildStageRecord(ScenTask* lead, SlipStageRecord& stage, bool holdLeadStart);
    void FillTaskRecord(const ScenTask& lead, ScenTask* task, SlipTaskRecord& record, bool holdLeadStart);
    static SlipTaskRecord* FindTaskRecord(const ScenTask* task, SlipWorkingSet& set);
    static const SlipTaskRecord* FindTaskRecord(const ScenTask* task, const SlipWorkingSet& set);
    static SlipTaskRecord* FindTaskRecordInPlan(const ScenTask* task, SlipPlanRecord& record);
    static SlipTaskRecord* FindTaskRecordInStage(const ScenTask* task, SlipStageRecord& stage);

    // ----- Application (ScenPlanSlippageApply.cpp) -----
    // Writes every record onto its tasks, brings each plan's objective,
    // mission and dependent tasks into line, then has every other unit of the
    // set replan its subordinates.
    void ApplySlippage(const SlipWorkingSet& set, ScenRealForce* unit);
    static void WriteStageToTasks(const SlipStageRecord& stage);

    // ----- Crib (ScenPlanSlippageCrib.cpp) -----
    // How much earlier the tasks timed after the finished task can run, at
    // most the advance; records the new times in the set.
    FPDuration ComputeCrib(ScenTask* finished, FPDuration largestAdvance, SlipWorkingSet& set, ScenRealForce* unit);
    void CribStage(SlipStageRecord& stage, FPDuration largestAdvance, FPDuration& result, ScenTask* finished,
                   ScenRealForce* unit);
    void CribTaskRecord(SlipTaskRecord& record, std::vector<SlipTaskRecord>& records,
                        std::vector<const ScenTask*>& handled, FPDuration largestAdvance, FPDuration& result,
                        ScenTask* finished, ScenRealForce* unit);
    // The time the task's force needs to cover its route from now.
    static FPDuration EstimateRemainingMoveTime(ScenTask& task);

private:
    FPDuration ComputeSlippageAt(ScenTask* task, FPDuration delay, SlipWorkingSet& set, bool holdLeadStart,
                                 std::int32_t depth);
    FPDuration RetimeBossTask(ScenTask& boss, FPDuration shift);
    FPDuration ComputeCribAt(ScenTask* finished, FPDuration largestAdvance, SlipWorkingSet& set, ScenRealForce* unit,
                             std::int32_t depth);
    void CribTaskRecordAt(SlipTaskRecord& record, std::vector<SlipTaskRecord>& records,
                          std::vector<const ScenTask*>& handled, FPDuration largestAdvance, FPDuration& result,
                          ScenTask* finished, ScenRealForce* unit, std::int32_t depth);
    void BringBossTaskForward(ScenTask& boss, FPDuration largestAdvance);

    ScenRealForce* m_owner;
};
