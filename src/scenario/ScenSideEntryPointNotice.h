#pragma once

#include "pod/CPodPtr.h"

class ScenSide;
class ScenSupplyEntryPoint;

// Sent with ScenSide::kEntryPointAddedCode and kEntryPointRemovedCode.
struct ScenSideEntryPointNotice
{
    CPodPtr<ScenSide> side;
    CPodPtr<ScenSupplyEntryPoint> entryPoint;
};
