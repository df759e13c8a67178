#pragma once

#include "pod/CPodPtr.h"

class ScenSide;
class ScenTask;

// Sent with ScenSide::kSideTaskAddedCode and kSideTaskRemovedCode.
struct ScenSideTaskNotice
{
    CPodPtr<ScenSide> side;
    CPodPtr<ScenTask> task;
};
