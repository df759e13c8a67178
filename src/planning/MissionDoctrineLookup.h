#pragma once

class PlanDoctrine;
class ScenTask;

// The plan doctrine the mission-plan check asks to judge and plan a mission:
// the one the mission task's type and its force's establishment give (the
// type's own for a force without one); null for a type no doctrine plans.
PlanDoctrine* FindMissionDoctrine(const ScenTask& missionTask);

// Stands another lookup in for the mission types' own, so that a test can
// plan missions with a doctrine of its own; null puts the types' own back.
// Set and cleared on the simulation thread only.
using MissionDoctrineLookup = PlanDoctrine* (*)(const ScenTask& missionTask);
void SetMissionDoctrineLookup(MissionDoctrineLookup lookup) noexcept;
