#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"
#include "tasks/TaskDoctrine.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenRealForce;
class ScenTask;

// The artillery a headquarters can count on to fire for a task, each unit
// with a weight 0..1: the state of its group (its stores), the judgement of
// the commander who decides, how many command levels away that is, and
// chance. Entries are the doctrine's fire-support records (the force, a flag
// false when made here, the weight), so the list goes straight to the
// task's call for fire.
using FireSupportCandidate = TaskDoctrine::FireSupportRecord;
using FireSupportCandidates = std::vector<FireSupportCandidate>;

// The head of the group when it is ready to fire on call, the group's own
// candidates and, unless headOnly, those of the current missions of up to
// five superiors; with includePlayerPlan, for a top on-map head under its
// player's orders, also those of the player's other Current tasks. A
// commander of Judgement below 0.4 draws one number (Random) per candidate
// he decides on, in the order the candidates are appended. Appends; the
// group must have a head (nothing without one).
void CollectFireSupportForTask(ScenTask* task, const ScenForceGroup& group, FireSupportCandidates& candidates,
                               bool includePlayerPlan, bool headOnly);
// The children of the group's head that are ready, weighed by the head at
// the level; an attacking or probing head whose task has an assault phase
// also looks through its child headquarters' missions (until the first
// child headquarters without a task). A top on-map head first adds the
// Static subjects of its current mission plans.
void CollectFireSupportInGroup(ScenTask* task, const ScenForceGroup& group, FireSupportCandidates& candidates,
                               std::int32_t level);
// For a side's top on-map force: the Static, ready subjects of the Current
// plans of its operation plan, weighed with the plans' total groups.
void CollectFireSupportFromOpPlan(ScenRealForce& force, FireSupportCandidates& candidates, std::int32_t level);
// How far a decision carries down the given number of command levels: 1.0
// at level 0 or below, else between the service's high factor (one level)
// and its low factor (its level span and beyond, for a force smaller than
// the service's size limit; else 0.01 from the first level).
CPodFloat GetCommandLevelFactor(std::int32_t levels, const ScenRealForce& force);
// A judgement of 0 gives 0.2, of 1 gives 0.
CPodFloat GetCommanderSupportBonus(CPodFloat rating);
// Merges into destination the sub-trees of the head's children that can
// shell (a bombarding unit, or artillery with a bombarding unit below it).
// With nested, a child whose listed superior is another member of the group
// than the head is left to that superior; without it, child headquarters
// are searched through their missions' task groups (until the first one
// without a task). The task is only passed on.
void CollectArtillerySubGroups(ScenTask* task, const ScenForceGroup& group, bool nested, ScenForceGroup& destination);
// The head's direct children on the map that are headquarters of an arm other
// than infantry and are not routing.
void CollectDirectNonInfantryHQs(const ScenForceGroup& group, std::vector<CPodPtr<ScenRealForce>>& out);
