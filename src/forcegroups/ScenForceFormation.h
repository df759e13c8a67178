#pragma once

#include "forcegroups/ScenFormationSubGroup.h"
#include "foundation/FPPoint.h"
#include "foundation/FPPolarCoord.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodPtr.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <array>
#include <cstdint>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenForceGroup;
class ScenForceGroupValuesCache;
class ScenFormationSlot;
class ScenRealForce;
class ScenSubForceGroup;
class ScenTask;

// How the forces of one task are deployed: the formation type the task asked
// for, the sub-groups its force group was divided into (each with a role, an
// offset from the task's location and a size), the size of the whole, the
// order in which its forces march and how far it was squeezed or stretched to
// the frontage and depth the task asked for. The formation owns its
// sub-groups: taking one out deletes it. When the task belongs to a sub-group
// of a larger formation, that one is its super-formation.
class ScenForceFormation : public CPodPersistent
{
public:
    using SubGroupList = CPodVector<CPodIDPtr<ScenFormationSubGroup>>;
    using ForceList = CPodVector<CPodIDPtr<ScenRealForce>>;
    using SlotList = std::vector<ScenFormationSlot>;

    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenForceFormation; }
    static constexpr const char* GetStaticClassName() { return "ScenForceFormation"; }

    // A Road Column is always this wide.
    static constexpr std::int32_t kRoadColumnFrontage = 20;

    ScenForceFormation();
    ~ScenForceFormation() override;

    // Type, sub-groups, frontage, forward extent, depth and the two group
    // speeds, then by version the march order and task, the single-file flag,
    // the frontage scale and the depth scales (one stored scale fills both).
    // References to objects of another class are dropped on load.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Takes every sub-group out, empties the march order, drops the task and
    // deletes the formation from its database. It may be destroyed by the call.
    virtual void Delete();

    // "Advance Guard" ... "In Situ Filler"; "" outside the table.
    static const char* GetRoleName(std::int32_t role);

    // ----- Accessors (each setter marks the formation modified) -----
    std::int32_t GetType() const noexcept { return m_type; }
    void SetType(std::int32_t type);
    std::int32_t GetFrontage() const noexcept { return m_frontage; }
    void SetFrontage(std::int32_t frontage);
    std::int32_t GetForwardExtent() const noexcept { return m_forwardExtent; }
    void SetForwardExtent(std::int32_t extent);
    std::int32_t GetDepth() const noexcept { return m_depth; }
    void SetDepth(std::int32_t depth);
    CPodFloat GetGroupSpeed(std::int32_t kind) const;
    // Taken at each build without marking the formation modified.
    void SetGroupSpeeds(CPodFloat foot, CPodFloat wheeled) noexcept;
    ScenTask* GetTask() const;
    void SetTask(ScenTask* task);
    bool IsSingleFile() const noexcept { return m_singleFile; }
    void SetSingleFile(bool singleFile);
    CPodFloat GetFrontageScale() const noexcept { return m_frontageScale; }
    void SetFrontageScale(CPodFloat scale);
    CPodFloat GetDepthScale() const noexcept { return m_depthScale; }
    void SetDepthScale(CPodFloat scale);
    CPodFloat GetDepthScale2() const noexcept { return m_depthScale2; }
    void SetDepthScale2(CPodFloat scale);

    // (frontage + depth) / 4: the footprint radius.
    std::int32_t GetRadius() const noexcept;
    // How far the centre lies ahead of the reference point (negative: behind).
    std::int32_t GetCentreAhead() const noexcept;

    // ----- Sub-groups -----
    const SubGroupList& GetSubGroupIterator() const noexcept { return m_subGroups; }
    std::int32_t GetSubGroupCount() const noexcept { return static_cast<std::int32_t>(m_subGroups.size()); }
    // Null when i is out of range or the sub-group cannot be read.
    ScenFormationSubGroup* GetSubGroup(std::int32_t i) const;
    // Binds the sub-group to this formation and appends it.
    void AddSubGroup(ScenFormationSubGroup* subGroup);
    ScenFormationSubGroup* FindSubGroupContaining(const ScenRealForce* force) const;
    // The sub-group is one of this formation's.
    bool HoldsSubGroup(const ScenFormationSubGroup* subGroup) const;
    bool HasMainRoleSubGroup() const;
    // Takes every entry of the sub-group out; the sub-group itself is left alone.
    void RemoveSubGroup(const ScenFormationSubGroup* subGroup);
    // Unbinds every task from each sub-group, then takes it out and deletes it.
    void RemoveAllSubGroups();

    // ----- March order -----
    const ForceList& GetMarchOrderIterator() const noexcept { return m_marchOrder; }
    std::int32_t GetMarchOrderCount() const noexcept { return static_cast<std::int32_t>(m_marchOrder.size()); }
    ScenRealForce* GetMarchOrderForce(std::uint32_t i) const;
    // -1 when the force is not in the march order.
    std::int32_t GetMarchOrderIndex(const ScenRealForce* force) const;
    bool IsInMarchOrder(const ScenRealForce* force) const { return GetMarchOrderIndex(force) >= 0; }
    void RemoveFromMarchOrder(const ScenRealForce* force);

    // ----- Whole record -----
    // Back to an empty Unspecified formation; the sub-groups are deleted, the
    // march order is kept.
    void Reset();
    // dest becomes a copy with sub-groups of its own (added to this
    // formation's database) and destTask as its task.
    void CopyTo(ScenForceFormation& dest, ScenTask* destTask) const;
    // Same type and sizes, and every sub-group of this formation is matched,
    // through its head, by equal sub-groups of other. Not symmetric.
    bool IsEquivalentTo(const ScenForceFormation& other) const;
    // The task's force with every sub-group's tree below it, sub-groups taken
    // by role then object ID (the stored order changes).
    void BuildDisplayGroup(ScenTask* task, ScenForceGroup& out);

    // ----- Removing forces -----
    // Removes every force of the group from the sub-groups; whether something
    // changed. With ignoreMinorSubGroups the deletion of an emptied filler
    // sub-group alone does not count.
    bool RemoveForceGroup(const ScenForceGroup& group, bool ignoreMinorSubGroups);
    // Removes the subtree of the force from every sub-group that holds it; a
    // sub-group left without a head is deleted. Whether the force was found.
    bool RemoveForce(ScenRealForce* force);
    // One sub-group's part of the two removals: the subtree of force goes,
    // the plans of force stop pointing at the sub-group, and a sub-group left
    // without a head is taken out and deleted. Whether that counts as a change.
    bool RemoveForceFromSubGroup(ScenFormationSubGroup& subGroup, ScenRealForce* force, bool ignoreMinorSubGroups);

    // ----- Sizing (whole metres) -----
    static std::int32_t GetWantedFrontage(ScenTask* task);
    static std::int32_t GetWantedDepth(ScenTask* task);
    static std::int32_t GetTypeFrontage(std::int32_t type, ScenTask* task, ScenRealForce* force);
    static std::int32_t GetTypeDepth(std::int32_t type, ScenTask* task, ScenRealForce* force);

    // ----- March order and the unit ahead -----
    // Sorts the sub-groups into marching order, rebuilds the march order and,
    // for a single file, has each force follow the one before it. The units
    // of a formation that stops being single file follow nothing any more.
    void BuildMarchOrder();
    ScenRealForce* GetForceAhead(ScenRealForce* force) const;
    bool HasForceAhead(ScenRealForce* force) const;
    ScenRealForce* GetTailForce() const;
    ScenFormationSubGroup* GetSubGroupBefore(const ScenFormationSubGroup* subGroup) const;
    ScenFormationSubGroup* GetLastLeadingSubGroup() const;
    ScenFormationSubGroup* GetFirstTrailingSubGroup() const;
    bool IsColumnHead(const ScenFormationSubGroup* subGroup, bool unused = false) const;
    bool HaveSubGroupsArrived(ScenTask* task, bool skipRearGuard, bool majorityIsEnough, bool ignoreEnemy,
                              bool countFormationHead) const;
    // The formation of the sub-group the task belongs to, or null.
    ScenForceFormation* GetSuperFormation() const;
    // Guards (main roles but the Rear Guard) lead; everything else trails.
    static bool IsLeadingSubGroup(const ScenFormationSubGroup& subGroup) noexcept;
    // Whether a comes before b in the march order of a formation of this type.
    static bool MarchesBefore(const ScenFormationSubGroup& a, const ScenFormationSubGroup& b, std::int32_t type);

    // ----- Sub-group creation and fillers -----
    // A new sub-group made by its class, in no database yet.
    static void NewSubGroup(CPodPtr<ScenFormationSubGroup>& out);
    void AddInSituFillerSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                                 ScenFormationSlot* wholeGroup);
    void AddInSituGuardSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                                ScenFormationSlot* wholeGroup);
    void AddLineFillerSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                               ScenFormationSlot* wholeGroup);
    void AddSupportFillerSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                                  ScenFormationSlot* wholeGroup);
    // One behind another to the rear from distance on; distance grows by each depth.
    static void PlaceFillersInFile(SlotList& slots, std::int32_t& distance);
    // Side by side in rows behind the reference point, no row wider than the
    // task's wanted frontage.
    static void PlaceFillersInLine(SlotList& slots, ScenTask* task);
    // Round the reference point (draws from the simulation's generator).
    static void PlaceFillersAllRound(SlotList& slots, ScenTask* task);
    // HQ heads first, then the lower object ID.
    static bool IsBeforeHQFirst(const ScenFormationSubGroup& a, const ScenFormationSubGroup& b);

    // ----- Building -----
    // Splits the task's force group into sub-groups, lays them out for the
    // formation type, places the guards, measures and scales the whole to
    // the task, writes the sizes back to the task and its head and builds
    // the march order.
    void Build(ScenTask* task);
    // One Line or Support Filler sub-group of zero size per subordinate,
    // where it stands now.
    void BuildInSitu(ScenTask* task);
    void MarkSubForces(std::vector<CPodPtr<ScenSubForceGroup>>& subForces, ScenTask* task) const;
    void SizeSubForces(std::vector<CPodPtr<ScenSubForceGroup>>& subForces, ScenTask* task) const;
    void LayOutSubGroups(SlotList& slots, std::vector<CPodPtr<ScenSubForceGroup>>& subForces,
                         ScenFormationSlot& wholeGroup, ScenTask* task);
    void PlaceGuards(SlotList& slots, ScenTask* task);
    // Sizes each sub-group by its values worked out afresh (taken from the
    // cache, when given, for a sub-group like one already worked out).
    void SizeSubGroups(SlotList& slots, ScenTask* task, ScenForceGroupValuesCache* valuesCache = nullptr);
    void SetSubGroupFacings(ScenTask* task);
    void MeasureSlots(const SlotList& slots, ScenTask* task, std::int32_t& frontage, std::int32_t& depth,
                      std::int32_t& forwardExtent) const;
    void MeasureSubGroups(ScenTask* task, std::int32_t& frontage, std::int32_t& depth,
                          std::int32_t& forwardExtent) const;
    // Fits the measured formation to the frontage and depth the task wants;
    // the three sizes are replaced by the scaled formation's.
    void ScaleToTask(ScenTask* task, std::int32_t& frontage, std::int32_t& depth, std::int32_t& forwardExtent);

    // ----- Layout: the guard sub-groups of each type and their slots -----
    void LayOutRoadColumn(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task);
    void LayOutLine(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task);
    void LayOutSuccessiveLines(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task);
    void LayOutSquare(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task);
    void LayOutArrowhead(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task);
    void LayOutLeftEchelon(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task);
    void LayOutRightEchelon(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task);
    void LayOutVee(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task);
    void LayOutAllRoundDefense(SlotList& slots, ScenFormationSlot& wholeGroup, ScenTask* task);

    // ----- Guard placement -----
    void PlaceRoadColumnGuards(SlotList& slots, ScenTask* task);
    void PlaceAllRoundDefenseGuards(SlotList& slots, ScenTask* task);
    void PlaceLineGuards(SlotList& slots, ScenTask* task);
    void PlaceSuccessiveLinesGuards(SlotList& slots, ScenTask* task);
    void PlaceEchelonGuards(SlotList& slots, ScenTask* task, bool right);
    void PlaceVeeGuards(SlotList& slots, ScenTask* task);
    void PlaceSquareGuards(SlotList& slots, ScenTask* task);
    void PlaceArrowheadGuards(SlotList& slots, ScenTask* task);
    // Every in-situ sub-group is offset to where its head stands now.
    static void PlaceInSituSubGroups(SlotList& slots, ScenTask* task);
    // The first slot of the role in vector order; null when none.
    static ScenFormationSlot* FindSlotByRole(SlotList& slots, std::int32_t role);
    // 0 when a's icon flag is clear, else 2 when b's is set too, else 1.
    static std::int32_t CompareIconFlags(const ScenRealForce* a, const ScenRealForce* b);
    // How far the group reaches ahead of its reference point, measured
    // without its supply and fire-base units when exclude is set.
    static std::int32_t EstimateGuardExtent(ScenForceGroup& group, std::int32_t type, std::int32_t depth,
                                            std::int32_t taskType, bool exclude);

    // ----- Fitting to the terrain -----
    // Moves every sub-group but the in-situ ones to the position the search
    // chooses near its laid-out point; dug-in heads close by keep theirs.
    void FitSubGroupsToTerrain(ScenTask* task);
    // Without a stored mission route, moves each sub-group laid out on
    // (nearly) impassable ground to passable ground.
    void MoveSubGroupsOffImpassableGround(ScenTask* task);

    // ----- The formation's local frame -----
    // (x, y) of an offset: x across (negative to the left), y along
    // (negative ahead).
    static FPPoint<std::int32_t> ToPoint(const FPPolarCoord<std::int32_t>& offset);
    static FPPolarCoord<std::int32_t> ToPolar(std::int32_t x, std::int32_t y);

private:
    void AddExtraSubGroup(ScenTask* task, SlotList& slots, ScenSubForceGroup* subForce,
                          ScenFormationSlot* wholeGroup, std::int32_t role);
    // Takes the sub-group out of the list and deletes it.
    void DeleteSubGroup(ScenFormationSubGroup& subGroup);
    ScenFormationSubGroup* FindSubGroupWithHead(const ScenRealForce* head, const ScenFormationSubGroup* except) const;
    // The boss task of the mission plan of the formation's task, or null.
    ScenTask* GetBossTask() const;
    // Sorts the sub-groups HQ heads first and compares the task force's icon
    // with the first one's head.
    std::int32_t TakeIconTest(ScenTask* task);
    // The common part of every layout routine: one guard sub-group and its slot.
    struct LayoutRow;
    void AddLaidOutSubGroup(SlotList& slots, ScenFormationSlot& slot, ScenFormationSlot& wholeGroup, ScenTask* task,
                            const LayoutRow& row);
    // The formation's units that a rebuild no longer chains.
    void ClearUnitsAhead(const std::vector<ScenRealForce*>& previous);

    std::int32_t m_type;
    SubGroupList m_subGroups;
    std::int32_t m_frontage = 0;
    std::int32_t m_forwardExtent = 0;
    std::int32_t m_depth = 0;
    std::array<CPodFloat, 2> m_groupSpeeds{};
    CPodIDPtr<ScenTask> m_task;
    ForceList m_marchOrder;
    bool m_singleFile = false;
    CPodFloat m_frontageScale = CPodFloat(1);
    CPodFloat m_depthScale = CPodFloat(1);
    CPodFloat m_depthScale2 = CPodFloat(1);
};
