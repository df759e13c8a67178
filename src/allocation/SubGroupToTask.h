#pragma once

#include "pod/CPodPtr.h"

#include <cstdint>
#include <vector>

class ScenForceFormation;
class ScenFormationSlot;
class ScenSubForceGroup;
class ScenTask;
struct ForceRequirement;
using PlanAssessmentRecord = ForceRequirement;

// Handing a mission's sub-groups to its plan tasks: the distribution over
// the tasks' records, whether a record may take a sub-group, and the taking.

// Shares the sub-groups among the records. One record takes the mission's
// whole group untested. With more, the records are taken best score first
// (the first is the default record) and a special record is picked: the
// Reserve of a probe, attack or delay, the last defending or securing task
// of a secure mission. Bases, logistic support and bridging engineers go to
// the special record as support (pooled under the mission's head when the
// headquarters lead a probe or attack; of another mission only the bases
// are pooled, the rest stay free); the pool goes to the special record when
// the headquarters lead, for a secure mission, or for a delay led by a
// headquarters, else to the default record (the default record too when
// there is no special one). Then each record takes its most suitable
// acceptable sub-group; records still short of their score take more until
// they have it; and every sub-group still free goes to the last record that
// scores it above -99 and accepts it, else to the default record (a
// headquarters of a headquarters-led mission to the special record when
// that one already has a leader). The sub-group list is reordered by the
// passes. A delay first sets its rearguard and blocks (below).
void DistributeSubGroupsToTasks(std::vector<PlanAssessmentRecord>& records,
                                std::vector<CPodPtr<ScenSubForceGroup>>& subGroups,
                                const PlanAssessmentRecord& mission, std::int32_t missionType, bool hqLed);

// A delay's own step before the common passes. When the mission's group
// has no Line unit of its own but subordinate headquarters, and exactly one
// headquarters sub-group has values, that sub-group gives up a rearguard: a
// subordinate headquarters with its forces when it has one (a sub-group of
// its own), else its first Line unit, which joins the first other
// headquarters sub-group (and becomes a sub-group too) when the mission's
// group has more than one headquarters, else goes back to the mission's
// group. Then each of the first and the last later Blocking record that is
// not yet held (one held block holds every later one) takes the most
// suitable sub-group with steady Line units that it accepts in a first
// pass. The list may grow and is reordered.
void DistributeDelaySubGroups(std::vector<PlanAssessmentRecord>& records,
                              std::vector<CPodPtr<ScenSubForceGroup>>& subGroups, const PlanAssessmentRecord& mission);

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

// ----- Formation slots -----
// A slot's record reads as: its index the formation role of its sub-group
// (0 Advance Guard .. 9 In Situ Filler), isSubGroup whether it wants Line
// units, allocationFlagA whether it takes only guns that can bombard, and
// allocationFlagB whether Hard units may join it.

// Shares the sub-groups out to the formation's slots; main is the slot of
// the whole formation group at the formation's point. The spread is the
// task's depth for a road column, else its frontage (what the formation
// type gives the group's men when the task has none). Each slot, heaviest
// first, takes the free sub-groups that fit it best and that it accepts
// (under a rout tolerance set by the steadiest Line sub-group), one after
// another until the next would make it fit worse; a sub-group that may keep
// its place and stands near the slot's point becomes an in-situ guard
// instead. Every sub-group left over becomes an in-situ filler when it may
// keep its place near the formation's point, else a Line filler (Line, Line
// Support or headquarters head) or a Support filler. Slots left without a
// head are dropped and their groups deleted. The sub-group list is
// reordered; the slot list changes.
void DistributeSubGroupsToFormation(std::vector<ScenFormationSlot>& slots,
                                    std::vector<CPodPtr<ScenSubForceGroup>>& subGroups, ScenFormationSlot& main,
                                    ScenForceFormation& formation, ScenTask* task);

// The slot's group takes the sub-group; each of the slot's seven amounts
// grows by the sub-group's amount of that entry's category; the sub-groups'
// states and leads change as when a task takes one. Nothing for a slot
// without a group.
void AssignSubGroupToFormationSlot(ScenFormationSlot& slot, ScenSubForceGroup& subGroup,
                                   const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups);

// Whether the slot may take the free sub-group under the rout tolerance
// (0: not retreating or routing; 1: not routing; 2: any; another value:
// none): a head on the map, neither Static nor a Base; bombarding guns only
// for a guns-only slot; no Hard head where Hard units are not allowed; a
// sub-group without Line units for a slot that wants them only when the
// slot's group already has Line or headquarters units, or when a Line
// Support head joins a slot whose parent is not led by a Line unit and the
// tolerance is not 0; Support heads only in the filler roles.
bool IsSubGroupSuitableForSlot(const ScenFormationSlot& slot, ScenSubForceGroup& subGroup,
                               std::int32_t routTolerance);
