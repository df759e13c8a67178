#pragma once

#include <cstdint>

class ScenForceGroup;

// Where along the depth of its formation, in metres from the front, the
// group's head stands: a share of the depth set by the formation, whether
// the head is a headquarters and how many line, support and other forces
// stand directly below it, never so deep that the head's own share of the
// depth would reach past the rear. 0 for a head that is off the map; half
// the depth for a group without a head or without personnel. An
// unspecified formation (11) is taken as a road column for a Move or
// Assault task and as a Vee otherwise.
std::int32_t GetHeadDepthOffset(ScenForceGroup* group, std::int32_t formationType, std::int32_t depth,
                                std::int32_t taskType);
