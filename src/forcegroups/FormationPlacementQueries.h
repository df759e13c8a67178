#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodPtr.h"

#include <cstdint>
#include <vector>

class ScenForceFormation;
class ScenForceGroup;
class ScenFormationSlot;
class ScenFormationSubGroup;
class ScenMissionPlan;
class ScenRealForce;
class ScenSubForceGroup;
class ScenTask;

// What a formation build asks of the allocation code: filling the slots with
// sub-forces, how far a group reaches ahead and where a sub-group may stand.
// These are the least working forms; the allocation code's own weighing of
// slots and ground replaces them when it lands.

// The slot describes the group as a whole: its seven amounts, no shares, no weight.
void FillGroupSlot(ScenFormationSlot& slot, ScenForceGroup* group);

// Shares the sub-forces out to the laid-out slots. Least form: each slot in
// descending weight (ties: the higher sub-group object ID) takes the first
// sub-force not yet taken whose head may lead it (Line or HQ, else Line
// Support); every sub-force left over becomes an in-situ sub-group when it
// holds its position, else a Line Filler (Line or HQ head) or a Support
// Filler; slots left without a head are removed and their sub-groups deleted.
// A sub-force a slot takes hands its tree over and is left empty.
void AllocateSubForcesToSlots(std::vector<ScenFormationSlot>& slots,
                              std::vector<CPodPtr<ScenSubForceGroup>>& subForces, ScenFormationSlot& wholeGroup,
                              ScenForceFormation& formation, ScenTask* task);

// The distance from the reference point of the group, laid out at depth in
// the formation type, to its leading edge; 0 when its head is not on the map.
// Least form: the reference point stands half-way down the group, and no
// nearer the front than half the head's share of the depth.
std::int32_t EstimateGroupForwardExtent(ScenForceGroup& group, std::int32_t formationType, std::int32_t depth,
                                        std::int32_t taskType);
// The same for a head on the map whose group counts total personnel.
std::int32_t EstimateForwardExtentOfPersonnel(const ScenRealForce& head, std::int32_t total, std::int32_t depth);

// A position for the sub-group near wanted within the radius; the task's
// location when none is found. Least form: the nearest location reachable
// from the task's location within the radius.
FPPoint<std::int32_t> FindFormationPosition(const FPPoint<std::int32_t>& wanted, ScenFormationSubGroup& subGroup,
                                            std::int32_t taskType, ScenMissionPlan* missionPlan, ScenTask* task,
                                            std::int32_t radius, bool notHard,
                                            const FPPoint<std::int32_t>& taskLocation, ScenTask* missionTask);

// A passable position for the sub-group near wanted; the task's location when
// none is found. Least form: the nearest location the sub-group's movement
// type reaches from the task's location, within the wide radius.
FPPoint<std::int32_t> FindPassablePosition(const FPPoint<std::int32_t>& wanted, ScenFormationSubGroup& subGroup,
                                           std::int32_t formationType, std::int32_t taskType,
                                           ScenMissionPlan* missionPlan, std::int32_t radius,
                                           std::int32_t wideRadius);
