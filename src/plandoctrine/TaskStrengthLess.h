#pragma once

#include "pod/CPtr.h"

class ScenTask;

// Orders tasks by the anti-personnel value of their force groups (row 0 at
// range 0, the values refreshed when out of date), higher first. Equal
// values go by the lower object ID, so that every machine lays out a
// frontage the same way; a null task comes last.
struct TaskStrengthLess
{
    bool operator()(const CPtr<ScenTask>& a, const CPtr<ScenTask>& b) const;
};
