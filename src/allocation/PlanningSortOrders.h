#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodPtr.h"

#include <cstdint>

class ScenFormationSlot;
class ScenRealForce;
class ScenSubForceGroup;
class ScenTask;
struct ForceRequirement;
using PlanAssessmentRecord = ForceRequirement;

// The orders in which planners, the formation code and the headquarters sort
// forces, sub-groups, formation slots, plan-task records and tasks. Each is a
// small value held by the sort, true when a goes before b. Every order but
// the task order ends on the larger object ID first (of the force, of a
// sub-group's or slot group's head, of a record's task or else its group's
// head; 0 when there is none), so two machines sort alike whatever order
// their lists came in.

// Establishment role ascending (Line first, Static last; a force without an
// establishment after every role).
struct CompareForcesByRole
{
    bool operator()(const ScenRealForce* a, const ScenRealForce* b) const;
};

// Squared distance from the force to the point ascending, in 64 bits.
struct CompareForcesByDistance
{
    explicit CompareForcesByDistance(const FPPoint<std::int32_t>& point) : reference(point) {}
    bool operator()(const ScenRealForce* a, const ScenRealForce* b) const;
    FPPoint<std::int32_t> reference;
};

// With a key force, the forces whose superior is the key first; then the
// fraction of establishment personnel ascending. The superior is the
// current one, or with useSubordinateList the force in whose list of
// subordinates the force stands.
struct CompareForcesBySuperior
{
    CompareForcesBySuperior(const ScenRealForce* keyForce, bool useSubordinateList)
        : key(keyForce), subordinateList(useSubordinateList)
    {
    }
    bool operator()(const ScenRealForce* a, const ScenRealForce* b) const;
    const ScenRealForce* key;
    bool subordinateList;
};

// The sub-group's value for the slot ascending (a lower value fits better).
struct CompareSubGroupsBySlotValue
{
    explicit CompareSubGroupsBySlotValue(const ScenFormationSlot& formationSlot) : slot(&formationSlot) {}
    bool operator()(const ScenSubForceGroup& a, const ScenSubForceGroup& b) const;
    bool operator()(const CPodPtr<ScenSubForceGroup>& a, const CPodPtr<ScenSubForceGroup>& b) const
    {
        return (*this)(*a, *b);
    }
    const ScenFormationSlot* slot;
};

// The sub-group's amount of category 0 (its men) descending.
struct CompareSubGroupsByCategoryCount
{
    bool operator()(const ScenSubForceGroup& a, const ScenSubForceGroup& b) const;
    bool operator()(const CPodPtr<ScenSubForceGroup>& a, const CPodPtr<ScenSubForceGroup>& b) const
    {
        return (*this)(*a, *b);
    }
};

// The sub-group's suitability for the record descending.
struct CompareSubGroupsBySuitability
{
    explicit CompareSubGroupsBySuitability(const PlanAssessmentRecord& planRecord) : record(&planRecord) {}
    bool operator()(const ScenSubForceGroup& a, const ScenSubForceGroup& b) const;
    bool operator()(const CPodPtr<ScenSubForceGroup>& a, const CPodPtr<ScenSubForceGroup>& b) const
    {
        return (*this)(*a, *b);
    }
    const PlanAssessmentRecord* record;
};

// The slot's formation role ascending (0 for a slot whose group is not a
// formation sub-group), then the longest bombardment range of its group
// ascending.
struct CompareSlotsByRangeNeed
{
    bool operator()(const ScenFormationSlot& a, const ScenFormationSlot& b) const;
};

// The slot's weight descending.
struct CompareSlotsByWeight
{
    bool operator()(const ScenFormationSlot& a, const ScenFormationSlot& b) const;
};

// The record's order key ascending.
struct ComparePlanRecordsByRank
{
    bool operator()(const PlanAssessmentRecord& a, const PlanAssessmentRecord& b) const;
    bool operator()(const PlanAssessmentRecord* a, const PlanAssessmentRecord* b) const { return (*this)(*a, *b); }
};

// The record's score descending.
struct ComparePlanRecordsByScore
{
    bool operator()(const PlanAssessmentRecord& a, const PlanAssessmentRecord& b) const;
    bool operator()(const PlanAssessmentRecord* a, const PlanAssessmentRecord* b) const { return (*this)(*a, *b); }
};

// The distance from the task's force to the point ascending, a task without
// a force last. Tasks equally far are not ordered, so a sort by this order
// must be stable (std::stable_sort) to come out alike on every machine.
struct CompareTasksByDistance
{
    explicit CompareTasksByDistance(const FPPoint<std::int32_t>& point) : reference(point) {}
    bool operator()(const ScenTask* a, const ScenTask* b) const;
    FPPoint<std::int32_t> reference;
};
