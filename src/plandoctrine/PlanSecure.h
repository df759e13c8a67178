#pragma once

#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "foundation/GridLoc.h"
#include "plandoctrine/PlanDoctrine.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <memory>
#include <vector>

class FPRouteOutput;
class ScenCommander;
class ScenForceGroupValues;
class ScenMissionPlan;
class SecureBlockGroup;
struct ScenStrengthCounts;
struct SecureThreat;

// The plan doctrine of Secure missions, and through its two crossing
// doctrines of Secure Crossing and Deny Crossing: take and hold a place.
// Where there is nothing to fear the headquarters simply moves there or
// defends along the mission's waypoints. Otherwise it keeps a main body at
// the objective and sends blocking groups out on the routes by which known
// enemy concentrations could reach it: each group gets a Delay task with a
// delay line from a forward position back to the objective, and the core
// group's forces are shared between the main body and the groups.
class PlanSecure : public PlanDoctrine
{
public:
    using ThreatList = std::vector<std::unique_ptr<SecureThreat>>;
    using GroupList = std::vector<std::unique_ptr<SecureBlockGroup>>;
    using CellList = std::vector<GridLoc>;
    // The known enemy counted round each of a list of cells, in its order.
    using CountsList = std::vector<ScenStrengthCounts>;
    // The criteria codes of the doctrine, with the enforced flag of a newly
    // added one.
    struct CriterionEntry
    {
        std::int32_t code;
        bool enforced;
    };

    static PlanSecure* GetInstance();
    ~PlanSecure() override;

    // Hold-shaped targets: 0.75, none, 0.75, and the frontage and depth per
    // unit of an All Round Defense of the task's group.
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    // The record's value over the divisor in codes 0, 1, 2 and 5, at most 1
    // in 3 and 4, and 1.15 times it (at most 1) in 6; the flag set.
    void GetFactorTable(FactorTable& record, std::int32_t ignored, CPodFloat divisor) override;
    // A unit under the player's orders defends along the waypoints. A
    // headquarters not yet at a held objective (or one whose bridge there
    // must be rebuilt) moves to it. One at the objective assesses the
    // enemy: with few line units, the odds against it or nothing known
    // around it, it defends along the waypoints; otherwise it may first
    // strike at the enemy at the objective, then sends blocking groups out
    // with the main body defending the objective.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // Line units, fire and direct fire wanted.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;
    // How much a secured crossing counts in this family of doctrines.
    virtual CPodFloat GetSecureFactor() const;

    // ----- Reserve and threats -----
    // The part of the force kept at the objective before any threat is
    // looked at: 0.1 shifted by a fifth of the commander's misjudgement
    // (1 - judgement), down when the draw is below 0.5, else up, within
    // 0.025..0.25. signedError receives that shift with its sign.
    static CPodFloat GetReserveFraction(CPodFloat judgement, CPodFloat draw, CPodFloat& signedError);
    // How much enemy anti-personnel strength the blocking groups may take on:
    // the part of the own anti-personnel value not kept in reserve over a
    // third, less for a bold commander (x 0.75) and more for a cautious one
    // (x 1.25). 0 or less takes on nothing.
    static std::int32_t GetEngagementCapacity(CPodFloat reserveFraction, std::int32_t ownAntiPersonnel,
                                              CPodFloat aggression);
    // Decides the reserve and the threats worth blocking groups; F ends at
    // 1.0 when none is sent.
    void PlanBlockingPositions(ScenMissionPlan& plan, std::int32_t planningMode, const ScenForceGroupValues& values,
                               ScenStrengthCounts& objectiveEnemy, const CellList& candidates, CPodFloat ratio,
                               CPodFloat& reserveFraction, GroupList& groups, ThreatList& threats);
    // The candidate cells nearest the objective first while their enemy
    // stays under 1.1 times the capacity; cells with no known enemy are
    // passed by. The enemy counted round each cell taken goes into the
    // counts when they are given.
    void SelectThreatCells(ScenMissionPlan& plan, std::int32_t capacity, const CellList& candidates,
                           CellList& out, CountsList* counts = nullptr);
    // Completes the threat, or drops it (its share back to the reserve, its
    // enemy to the main body's): no anti-personnel strength, easily beaten,
    // near the objective, no mobile enemy known there, no route, the route
    // already blocked by a delaying task, or a blocking point at the
    // objective. The counts of the enemy round the threat's cell, when
    // given, are taken rather than counted again.
    void AssessThreat(ScenMissionPlan& plan, ScenStrengthCounts& objectiveEnemy, SecureThreat& threat,
                      CPodFloat& reserveFraction, CPodFloat reserveShare, CPodFloat groupShare,
                      std::int32_t chosenAntiPersonnel, std::int32_t holdRadius, FPDuration prepTime,
                      FPDuration ownTime, const ScenStrengthCounts* cellCounts = nullptr);
    // The enemies' routes to an objective are found over one field of the
    // costs to it, kept on the calling thread for later plans of the same
    // objective, unless switched off (each route then searched alone, the
    // field let go). The routes are the same either way.
    static void SetSharedEnemyRoutes(bool shared);
    // Route legs the calling thread's shared field has answered since it
    // was made (the rest were searched alone); 0 without one.
    static std::int64_t GetSharedEnemyRouteLegCount();

    // ----- Blocking groups -----
    // A threat for every cell, the surviving ones in one group that is split
    // where their routes part, and a Delay task for each group placed. The
    // enemy round each cell is counted again unless its counts are given.
    void BuildBlockGroups(ScenMissionPlan& plan, std::int32_t planningMode, const CellList& cells,
                          ScenStrengthCounts& objectiveEnemy, CPodFloat& reserveFraction, GroupList& groups,
                          ThreatList& threats, const CountsList* cellCounts = nullptr);
    // Walks each unplaced group outward along its lead's route until some
    // threats' routes part from it: they split off into a new group while
    // there is room for groups, else the group stands one point nearer the
    // objective (or, at the first point looked at, may be dropped). A group
    // whose walk finds no parting stands at its lead's blocking point.
    static void SplitBlockGroups(GroupList& groups, std::int32_t maxGroups, std::int32_t holdRadius,
                                 std::int32_t shareRadius, CPodFloat meanWeight, CPodFloat& reserveFraction,
                                 CPodFloat reserveShare, const ScenCommander* commander, std::int32_t cellStep = 0);
    // Whether a group that cannot move out is dropped: by a draw against
    // how much earlier than the lead's enemy another one arrives, the
    // commander's boldness and (by a second draw) his judgement.
    static bool ShouldDropBlockGroup(const SecureThreat& lead, const std::vector<SecureThreat*>& divergent,
                                     std::int32_t index, const ScenCommander* commander);
    // The earliest time any of the threats' enemies reaches the route
    // index; 9,999 days for none.
    static FPDuration GetEarliestEnemyArrival(const std::vector<SecureThreat*>& divergent, std::int32_t index);
    // 2.0 when the other enemy comes first, 1.5 / 1.25 within one / two
    // hours after the lead's, falling to 0.2 at twelve hours and 0.1 beyond.
    static CPodFloat GetArrivalMarginFactor(FPDuration leadTime, FPDuration otherTime);
    // The group's Delay task in the plan's first extra list, at the group's
    // place along its shortest threat route, its force group empty.
    void CreateBlockTask(ScenMissionPlan& plan, std::int32_t planningMode, SecureBlockGroup& group);
    // Deletes the planner's records: threats, then groups.
    static void ReleaseSecureRecords(ThreatList& threats, GroupList& groups);

    // ----- Priorities, forces and delay lines -----
    // The main body's priority grows with the reserve; a Delay task nearer
    // the objective than the mean gains, one farther out loses.
    static void SetSecurePriorities(ScenMissionPlan& plan, CPodFloat reserveFraction);
    // Shares the core group between the main body and the Delay tasks;
    // each Delay task faces its group's enemy, the main body the objective's.
    void AllocateSecureForces(ScenMissionPlan& plan, const GroupList& groups,
                              const ScenStrengthCounts& objectiveEnemy);
    // Gives every Delay task its delay line: forward on the enemy's route
    // as far as the group can reach in time, back to the objective.
    void PlaceDelayPositions(ScenMissionPlan& plan);
    // The enemy's speed on a route searched for the movement type, km/h.
    static CPodFloat GetEnemySpeedForMovementType(std::int32_t movementType);

protected:
    friend class PlanDoctrine;
    PlanSecure() = default;

    static void AddCriteria(std::vector<AllocationCriterion>& criteria, const CriterionEntry* entries,
                            std::size_t count);
};
