#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Defend missions.
class PlanDefend : public PlanDoctrine
{
public:
    static PlanDefend* GetInstance();
    ~PlanDefend() override;

    // Some exposure, no wish for speed, high levels, and a Vee's frontage and
    // depth a man for the task's group.
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    void GetFactorTable(FactorTable& record, std::int32_t ignored, CPodFloat divisor) override;
    // A subject that is in position (by its main group's close range where
    // no enemy is known and it cannot bombard), static, ordered In-Situ, dug
    // in at the mission or low on fuel defends there (on call to support when
    // it can bombard); its units low on fuel or dug in near the mission are
    // split off into a Defend of their own (or, when the subject itself
    // stays put, they keep its task and the rest defend apart); before that,
    // when the mission asks for it, the main group's long-range guns take
    // firebases of their own. Any other subject moves there first. The
    // mission task stops being the plan's derived task either way.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

protected:
    friend class PlanDoctrine;
    PlanDefend() = default;
};
