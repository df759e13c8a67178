#pragma once

class ScenForceGroup;
class ScenFormationSlot;
struct ForceRequirement;
using PlanAssessmentRecord = ForceRequirement;

// Filling the planning records from a force group.

// The record takes the group: its anti-personnel strength (row 1 at range
// 0, scaled by the group's quality, at least 0.1), the place of its head,
// and as order key the control the head's side holds within 1000 m there.
// The link is cleared, the score and the wants for Line units and artillery
// reset; the task, hasLineUnits, maxDistance and the plan doctrines' own
// fields keep their values. The group has a head.
void FillPlanAssessmentRecord(PlanAssessmentRecord& record, ScenForceGroup& group);

// The slot takes the group with no parent, its flags as a new slot's, no
// weight and no shares, and as amounts the group's seven strength figures:
// its men as they are, the rest scaled by its quality.
void FillFormationSlotFromGroup(ScenFormationSlot& slot, ScenForceGroup* group);
