#pragma once
// A map header that reaches up into the simulation: the layer check must name this file.
#include "map/MapObject.h"
#include "scenario/ScenScenario.h"
