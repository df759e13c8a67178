#pragma once

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/SubForceCandidateScore.h"
#include "forcegroups/SubForceSlotFit.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class ScenForceGroupValues;
class ScenFormationSlot;
class ScenTask;
struct ForceRequirement;

// One direct subordinate of a group's head with everything below it, cut out
// so that a formation build or a plan can share the group's forces out. It
// carries the seven strength-category amounts of its forces and the working
// state of the step that distributes it. Transient: never stored.
class ScenSubForceGroup : public ScenForceGroup
{
public:
    static constexpr std::int32_t kCategoryCount = 7;
    // How far a closest unit is looked for.
    static constexpr std::int32_t kClosestUnitLimit = 99999;
    using CategoryAmounts = std::array<std::pair<std::int32_t, std::int32_t>, kCategoryCount>;

    ScenSubForceGroup();
    ~ScenSubForceGroup() override;

    // The amounts of the seven categories from the values record (not
    // forced): personnel as it is, the others scaled by the quality.
    void ComputeCategoryAmounts();
    // The same amounts for any group's values record, into pairs whose
    // categories are already set.
    static void FillCategoryAmounts(const ScenForceGroupValues& values, CategoryAmounts& amounts);
    // The amount of the first pair of the category; 0 without one.
    std::int32_t GetCategoryAmount(std::int32_t category) const;
    const CategoryAmounts& GetCategoryAmounts() const noexcept { return m_categoryAmounts; }

    // ----- Fitting formation slots (a lower score is better) -----
    // One fit per slot, in order; every slot gets the share 1 / (slots + 1).
    void EvaluateSlots(const std::vector<ScenFormationSlot>& slots, std::int32_t scale, ScenTask* task);
    // Evaluates again the fits of the one slot whose contents changed.
    void ReevaluateSlot(const std::vector<ScenFormationSlot>& slots, std::int32_t scale,
                        const ScenFormationSlot* slot, ScenTask* task);
    void EvaluateSlot(CPodFloat share, std::int32_t scale, const ScenFormationSlot& slot, SubForceSlotFit& fit,
                      ScenTask* task);
    // The score of the slot's fit; 0 without one.
    CPodFloat GetSlotScore(const ScenFormationSlot* slot) const;
    // Whether adding this sub-force would make the slot fit its wants worse.
    bool WouldWorsenSlot(const std::vector<ScenFormationSlot>& slots, std::int32_t scale,
                         const ScenFormationSlot& slot);
    const std::vector<SubForceSlotFit>& GetSlotFits() const noexcept { return m_slotFits; }

    // ----- Scoring candidate tasks (a higher score is better) -----
    // Appends one record per candidate. A candidate the sub-force cannot
    // reach keeps an excluded record scoring -99; the rest are scored.
    void ScoreCandidates(const std::vector<ForceRequirement>& candidates);
    // Scores again after forces were handed out, toward the candidates that
    // already hold the head.
    void ReassessCandidates();
    // The score from 0 to 1 (draws once from the simulation's generator).
    CPodFloat ScoreCandidate(const ForceRequirement& candidate, SubForceCandidateScore& record);
    // The score of the candidate's record; 0 without one.
    CPodFloat GetCandidateScore(const ForceRequirement* candidate) const;
    const std::vector<SubForceCandidateScore>& GetCandidateScores() const noexcept { return m_candidateScores; }

    // ----- Working state -----
    std::int32_t GetHoldsPosition() const noexcept { return m_holdsPosition; }
    void SetHoldsPosition(std::int32_t holds) noexcept { m_holdsPosition = holds; }
    std::int32_t GetRadius() const noexcept { return m_radius; }
    void SetRadius(std::int32_t radius) noexcept { m_radius = radius; }
    std::int32_t GetAllocated() const noexcept { return m_allocationState; }
    void SetAllocated(std::int32_t state) noexcept { m_allocationState = state; }
    std::int32_t GetLeadCount() const noexcept { return m_leadCount; }
    void SetLeadCount(std::int32_t count) noexcept { m_leadCount = count < 0 ? 0 : count; }

    // The distance from the group to a point: from its closest unit (only
    // its HQ units when the head is an HQ of brigade size or larger), else
    // from the head; 0 for a group without a head.
    static std::int32_t MeasureDistance(const ScenForceGroup& group, const FPPoint<std::int32_t>& point);
    // The anti-personnel strength (row 1, at range 0) times the quality.
    static CPodFloat GetAvailableStrength(ScenForceGroup& group);

private:
    CategoryAmounts m_categoryAmounts;
    std::int32_t m_allocationState = 0;
    std::int32_t m_leadCount = 0;
    std::vector<SubForceCandidateScore> m_candidateScores;
    std::vector<SubForceSlotFit> m_slotFits;
    std::int32_t m_holdsPosition = 0;
    std::int32_t m_radius = 0;
};

// Appends one sub-force per child of the group's root, in child order, each
// with the child's subtree and, unless the caller needs only the trees, its
// category amounts (working out its values). out is not cleared.
void SplitIntoSubForces(const ScenForceGroup& group, std::vector<CPodPtr<ScenSubForceGroup>>& out,
                        bool withAmounts = true);
