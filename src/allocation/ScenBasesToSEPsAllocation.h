#pragma once

#include "allocation/ScenAllocation.h"
#include "pod/CPodFloat.h"
#include "supply/ScenDump.h"

#include <cstdint>

class ScenSEPAllocationRequirement;
class ScenSEPSuitability;
class ScenSide;
class ScenSupplyEntryPoint;

// Shares a side's supply bases among its supply entry points for one supply
// run. Each entry point the enemy has not cut off becomes a requirement
// needing its share of the day's priorities; each base scores every point by
// the supply road from the point to it (shorter and less threatened is
// better, a point without stock, out of reach or behind a threatened road is
// no choice at all), with a bonus for the point its own parent base likes
// best. The framework's passes give each point bases until their scaled
// stock requirements reach its stock; a point lets go of bases that would
// take it more than 5 % over. A base given a point its own base also draws
// on becomes that base's sub-base; a base given no point is cut off. The
// side reads three supply ratios: how far its daily supply goes against what
// the bases require.
//
// Use, within one supply run of the side (only when the day's priorities of
// the open entry points add up to more than 0):
//   1. Create it in an allocation store; AddForces with the side's bases,
//      SetSide, SetDay with the scenario's day.
//   2. Initialise(nullptr); Run(true).
//   3. Read the three supply ratios; Delete.
class ScenBasesToSEPsAllocation final : public ScenAllocation
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenBasesToSEPsAllocation; }
    static constexpr const char* GetStaticClassName() { return "ScenBasesToSEPsAllocation"; }

    // An entry point counts as cut off when the enemy dominates the ground
    // within this of it.
    static constexpr std::int32_t kCutOffRadius = 500;

    ScenBasesToSEPsAllocation() = default;
    ~ScenBasesToSEPsAllocation() override;
    const CPodClass& GetClass() const override;

    // ----- Inputs -----
    ScenSide* GetSide() const noexcept { return m_side; }
    void SetSide(ScenSide* side) noexcept { m_side = side; }
    std::int32_t GetDay() const noexcept { return m_day; }
    void SetDay(std::int32_t day) noexcept { m_day = day; }

    // ----- Results -----
    // For each quantity (ammunition, basics, fuel): the side's daily supply
    // over the bases' total scaled requirement; 1.0 when nothing is required.
    CPodFloat GetSupplyRatio1() const;
    CPodFloat GetSupplyRatio2() const;
    CPodFloat GetSupplyRatio3() const;
    // What the bases require in all, at the side's daily supply factor.
    const ScenDump& GetStockRequirementTotal() const noexcept { return m_requirementTotal; }

    // ----- The framework's slots -----
    // One requirement per entry point of the side that is not cut off, in
    // the side's order, needing its priority for the day over the sum of
    // theirs; those points' lists of bases are emptied.
    bool CreateRequirements() override;
    // Seeds the bases and makes the requirements, then sums what the bases
    // require at the side's daily supply factor.
    bool Initialise(ScenForceGroup* group) override;
    // One suitability per base and point, scored by the point's supply road;
    // then the bases most senior first, each with a bonus for its parent
    // base's first choice.
    void ComputeSuitabilities() override;
    void PreAssign() override {}
    // Every base left without a point stops drawing on a base of its own
    // and is cut off.
    void FinishAllocation() override;
    bool IsForcesToTasks() const override { return false; }
    // The force's base, unless that is the force itself.
    ScenRealForce* GetParentForce(const ScenRealForce& force) const override;
    void OnResourceMoved(ScenAllocationResource&) override {}

    // The entry point's priority for the allocation's day; a negative one
    // from a file counts as none.
    std::int32_t GetDailyPriority(const ScenSupplyEntryPoint& entryPoint) const;
    // Whether the enemy dominates the ground round the entry point.
    bool IsCutOff(const ScenSupplyEntryPoint& entryPoint) const;

    // The movement type the base's reach to the point is judged by: the
    // point's own (Foot for Air and anything above), or the base's when
    // supply comes to the point by air.
    static std::int32_t GetEntryMovementType(const ScenSupplyEntryPoint& entryPoint, std::int32_t baseMoveType);

private:
    struct PendingRoad;
    // Makes the base's suitability for the requirement and finds out whether
    // it is feasible: the point holds stock, the base reaches it and a
    // supply road without threat joins them.
    // Its supply road is not searched here but asked for in `roads` (the
    // request and the suitability it is for), so that all the roads are
    // searched together.
    void MakeSuitability(ScenAllocationResource& resource, ScenSEPAllocationRequirement& requirement,
                         std::vector<PendingRoad>& roads);
    // Scores the base's feasible suitabilities against its longest and most
    // threatened feasible road.
    static void ScoreResource(ScenAllocationResource& resource, CPodFloat lastPriority);

    ScenSide* m_side = nullptr;
    std::int32_t m_day = 1;
    ScenDump m_requirementTotal;
};
