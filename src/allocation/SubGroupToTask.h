#pragma once

#include <vector>

#include "pod/CPodPtr.h"

class ScenSubForceGroup;
struct TaskCandidate;
using PlanAssessmentRecord = TaskCandidate;

// Handing a mission's sub-groups to its plan tasks: whether a task's record
// may take a sub-group, and the taking itself.

// The record's group takes the sub-group. Its strength becomes the group's
// anti-personnel value (row 1, range 0) times its quality, and it has Line
// units when the group has. Each sub-group of the list whose head now heads
// the group leads it (state 1; one lead more when the head changed); each
// other one the group holds is merged (state 2), and the one that led the
// group before loses that lead. Nothing for a record without a group.
void AssignSubGroupToTask(PlanAssessmentRecord& record, ScenSubForceGroup& subGroup,
                          const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups);

// Whether the record may take the sub-group: not one already merged, nor
// (in the first pass, or against a senior or a headquarters leader, or
// with nothing left to lead) one already leading; not a head senior to the
// record's leader in the first pass; only a head on the map, steady enough
// (rout status 0 or 1), neither Static nor a Base; only all-artillery for an
// artillery-only record and Line units for a record that wants them and has
// none; no supporting guns to lead a task that is not a bombardment; a
// headquarters-led attack or probe led by a headquarters and filled by the
// rest; no bridges on an assault; and within the record's distance limit.
bool IsSubGroupSuitableForTask(const PlanAssessmentRecord& record, ScenSubForceGroup& subGroup, bool firstPass,
                               bool hqLed);
