#pragma once

#include "allocation/AllocationCriterion.h"
#include "allocation/ScenAllocationRequirement.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <utility>
#include <vector>

struct AllocationForceProfile;
class ScenForceGroupValues;
class ScenTask;

// A task's claim on the forces of a forces-to-tasks allocation: the task and
// where it lies, the combat power it requires, the ground and the enemy
// around it, and the criteria it puts on forces (coded properties that it
// excludes, wants or requires). The passes read the criteria to refuse
// forces outright, to score them, to count what the task already has and to
// release or move forces. The allocation framework adds and removes the
// bridging criteria as forces that can reach the task only over the second
// movement network come and go. Lives in an allocation store for one
// planning step; nothing of it is stored.
class ScenFTTAllocationRequirement : public ScenAllocationRequirement
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenFTTAllocationRequirement; }
    static constexpr const char* GetStaticClassName() { return "ScenFTTAllocationRequirement"; }
    using CriterionList = std::vector<AllocationCriterion>;

    // Farther than this from the task a force is unsuitable; nothing changes it.
    static constexpr std::int32_t kMaxDistance = 99999;
    // An enemy nearer to a task than this counts as near.
    static constexpr std::int32_t kNearEnemyDistance = 3000;

    // What the selection check reads of one selected unit: its own display
    // figures, and the values of the group it heads when it heads one.
    struct SelectionUnit
    {
        const AllocationForceProfile* profile = nullptr;
        std::int32_t reactionStatus = 0;
        bool lowOnFuel = false;
        const ScenForceGroupValues* groupValues = nullptr;
    };

    ScenFTTAllocationRequirement() = default;
    ~ScenFTTAllocationRequirement() override;
    const CPodClass& GetClass() const override;

    // ----- The framework's slots -----
    // Sheds forces beyond 105 % of the required power (HQs first, then the
    // best scoring), keeping those the criteria still need and the bases and
    // battalion artillery of an assigned superior.
    void Review() override;
    // need x assigned power / required power; 0 when nothing is required.
    CPodFloat GetCoverage() const override;
    // Merges every assigned force into the task's force group.
    void Apply() override;
    // The combat power a force brings to the task (its own, as it stands).
    virtual CPodFloat GetForcePower(const ScenRealForce& force) const;
    // After the run; reads and changes nothing that anyone sees.
    virtual void AfterRun();
    // Gives back the forces of a bridging task that has not got what it
    // takes to build the bridge; with mark, their suitabilities become
    // infeasible.
    virtual void FinishBridging(bool mark);
    // Gives back every force of a task that wants line units and has none;
    // with mark, their suitabilities become infeasible.
    virtual void FinishLineRole(bool mark);

    // ----- Fields -----
    // The task (also the requirement's target).
    ScenTask* GetTask() const noexcept { return m_task; }
    void SetTask(ScenTask* task) noexcept;
    std::int32_t GetMaxDistance() const noexcept { return m_maxDistance; }
    std::int32_t GetTaskRadius() const noexcept { return m_taskRadius; }
    void SetTaskRadius(std::int32_t radius) noexcept { m_taskRadius = radius; }
    CPodFloat GetRequiredPower() const noexcept { return m_requiredPower; }
    void SetRequiredPower(CPodFloat power) noexcept { m_requiredPower = power; }
    const FPPoint<std::int32_t>& GetLocation() const noexcept { return m_location; }
    void SetLocation(const FPPoint<std::int32_t>& location) noexcept { m_location = location; }
    std::int32_t GetControlClass() const noexcept { return m_controlClass; }
    void SetControlClass(std::int32_t controlClass) noexcept { m_controlClass = controlClass; }
    const ScenStrengthCounts& GetEnemyStrength() const noexcept { return m_enemyStrength; }
    void SetEnemyStrength(const ScenStrengthCounts& counts) noexcept { m_enemyStrength = counts; }
    std::int32_t GetEnemyDistance() const noexcept { return m_enemyDistance; }
    void SetEnemyDistance(std::int32_t distance) noexcept { m_enemyDistance = distance; }
    std::int32_t GetHeadquartersCount() const noexcept { return m_headquartersCount; }
    void SetHeadquartersCount(std::int32_t count) noexcept { m_headquartersCount = count; }
    std::int32_t GetHeadquartersLimit() const noexcept { return m_headquartersLimit; }
    void SetHeadquartersLimit(std::int32_t limit) noexcept { m_headquartersLimit = limit; }
    std::int32_t GetSingleForceFlag() const noexcept { return m_singleForce; }
    void SetSingleForceFlag(std::int32_t flag) noexcept { m_singleForce = flag; }
    bool IsEnemyNear() const noexcept { return m_enemyDistance < kNearEnemyDistance; }

    // ----- Criteria; several records may share a code -----
    const CriterionList& GetCriteria() const noexcept { return m_criteria; }
    std::int32_t GetCriteriaCount() const noexcept { return static_cast<std::int32_t>(m_criteria.size()); }
    // Appends a copy. A record found below stays valid only until the next
    // change of the list: code that moves forces fetches it again.
    void AddCriterion(const AllocationCriterion& criterion);
    // The whole list at once, as a doctrine filled it in.
    void SetCriteria(CriterionList criteria) { m_criteria = std::move(criteria); }
    // The last record of the code; null when none has it.
    AllocationCriterion* FindCriterion(std::int32_t code) noexcept;
    const AllocationCriterion* FindCriterion(std::int32_t code) const noexcept;
    // The first record of the code with the value; null when none.
    AllocationCriterion* FindCriterionWithValue(std::int32_t code, std::int32_t value) noexcept;
    const AllocationCriterion* FindCriterionWithValue(std::int32_t code, std::int32_t value) const noexcept;
    bool HasCriterion(std::int32_t code, std::int32_t value) const noexcept;
    // Removes the record the pointer points at; nothing for one not in the list.
    void RemoveCriterion(const AllocationCriterion* criterion);
    // Engineering and bridge building wanted with a minimum of 15, bridges
    // with a minimum of 1: the last record of each code is changed, a missing
    // one appended.
    void SetBridgingCriteria();
    // Removes the last record of each of the three codes, where there is one.
    void RemoveBridgingCriteria();
    // The three bridging criteria are all wanted.
    bool IsBridgingTask() const noexcept;
    bool WantsCommander() const noexcept;

    // ----- Evaluations -----
    // No record refuses the force: an excluded property it has, a required
    // one it lacks, or a Line maximum already reached.
    bool PassesHardCriteria(const ScenRealForce& force) const;
    bool PassesHardCriteria(const AllocationForceProfile& force) const;
    // Whether the force has the record's property (its value is not read).
    bool ForceMeetsCriterion(const ScenRealForce& force, const AllocationCriterion& criterion) const;
    bool ForceMeetsCriterion(const AllocationForceProfile& force, const AllocationCriterion& criterion) const;
    // The criteria term of the force's score for the task.
    CPodFloat ScoreCriteria(const ScenRealForce& force) const;
    CPodFloat ScoreCriteria(const AllocationForceProfile& force) const;
    bool IsCriterionMet(const AllocationCriterion& criterion) const;
    bool IsLineCriterionMet() const;
    bool AreBridgingCriteriaMet() const;
    std::int32_t CountForcesMeeting(const AllocationCriterion& criterion) const;
    // How many assigned forces the task wants for the code: 0 for an
    // excluded one or none, the HQ count for HQs, else 1.
    std::int32_t GetCriterionTarget(std::int32_t code) const;
    // The task could give the force up without falling short of a wanted
    // criterion.
    bool IsSurplus(const ScenRealForce& force) const;

    // ----- Counting over the assigned list -----
    // Assigned forces (Line ones only when asked) whose chain of superiors
    // meets the force within the given number of steps up.
    std::int32_t CountForcesUnder(const ScenRealForce* force, bool lineOnly, std::int32_t levels) const;
    // The same over the assigned HQs other than the force.
    std::int32_t CountSubordinateHeadquarters(const ScenRealForce* force, std::int32_t levels) const;
    // Each assigned resource keeps, in its spare value, how many assigned
    // HQs stand directly under its force.
    void MarkSubordinateHeadquarters();
    // Larger units first, then more HQs under them, then force object ID.
    void SortResourcesForLead();
    // The largest assigned unit, the more senior of equals; null when none.
    ScenRealForce* GetSeniorForce() const;
    // The force's superior is a battalion HQ assigned here that cannot spare it.
    bool IsTiedToParent(const ScenRealForce& force) const;
    CPodFloat GetRemainingPower() const;
    CPodFloat GetAssignedPower() const;
    std::int32_t GetAssignedCount() const noexcept { return static_cast<std::int32_t>(GetAssigned().size()); }
    bool HasAssignedForce(const ScenRealForce* force) const noexcept { return FindResource(force) != nullptr; }
    // Sums of the assigned forces' engineering ratings and bridges carried.
    std::int32_t GetEngineeringSum() const;
    std::int32_t GetBridgesSum() const;

    // Sets the enemy strength to what the commander's side knows of the
    // enemy within the radius of the task.
    void EstimateEnemyStrength(std::int32_t radius);

    // ----- The map tools' check of a selection against a task type -----
    // As PassesHardCriteria on the unit's figures, without the Line maximum
    // and the commander.
    bool CheckSelectionHardCriteria(const SelectionUnit& unit) const;
    bool SelectionMeetsCriterion(const SelectionUnit& unit, const AllocationCriterion& criterion) const;
    // Every wanted record is met by some unit of the selection.
    bool CheckSelectionWantedCriteria(const std::vector<SelectionUnit>& selection) const;

    // The commander of the requirement's allocation (its resource group's
    // head); null without one.
    const ScenRealForce* GetCommander() const;

    // The sums over the assigned forces that the counted criteria compare
    // with; read again only when the assigned list has changed.
    struct AssignedSums
    {
        std::int64_t line = 0;
        std::int64_t bridges = 0;
        std::int64_t engineering = 0;
        std::int64_t rating = 0;
        std::int64_t armour = 0;
        std::int64_t antiArmour = 0;
        std::int64_t antiPersonnel = 0;
        std::int64_t indirect = 0;
    };
    const AssignedSums& GetAssignedSums() const;

private:
    // Gives back the collected resources, marking their suitabilities for
    // this task infeasible with the reason when mark is set.
    void GiveBack(const ResourceList& resources, bool mark, std::int32_t reason);

    ScenTask* m_task = nullptr;
    std::int32_t m_maxDistance = kMaxDistance;
    std::int32_t m_taskRadius = 0;
    CPodFloat m_requiredPower;
    CriterionList m_criteria;
    FPPoint<std::int32_t> m_location = FPNullPoint;
    std::int32_t m_controlClass = 1;
    ScenStrengthCounts m_enemyStrength{};
    std::int32_t m_enemyDistance = kNearEnemyDistance;
    std::int32_t m_headquartersCount = 0;
    std::int32_t m_headquartersLimit = 0;
    std::int32_t m_singleForce = 0;
    // The assigned list the cached sums were read from.
    mutable ResourceList m_sumsFor;
    mutable AssignedSums m_sums;
    mutable bool m_sumsRead = false;
};
