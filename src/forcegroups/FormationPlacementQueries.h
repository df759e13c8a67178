#pragma once

#include <cstdint>

class ScenForceGroup;
class ScenRealForce;

// What a formation build asks of the allocation code: how far a group
// reaches ahead. The least working form, until the planning gives the extent.

// The distance from the reference point of the group, laid out at depth in
// the formation type, to its leading edge; 0 when its head is not on the map.
// Least form: the reference point stands half-way down the group, and no
// nearer the front than half the head's share of the depth.
std::int32_t EstimateGroupForwardExtent(ScenForceGroup& group, std::int32_t formationType, std::int32_t depth,
                                        std::int32_t taskType);
// The same for a head on the map whose group counts total personnel.
std::int32_t EstimateForwardExtentOfPersonnel(const ScenRealForce& head, std::int32_t total, std::int32_t depth);
