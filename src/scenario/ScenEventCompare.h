#pragma once

#include "pod/CPodIDPtr.h"

class ScenEvent;

// The order of the sorted event queue of old files: true when the first event
// runs before the second. Only the conversion of such files uses it. It is not
// a strict weak ordering for every set of move events (three can form a
// cycle), so it never drives a sort: the conversion inserts one event at a time.
struct ScenEventCompare
{
    bool operator()(const CPodIDPtr<ScenEvent>& first, const CPodIDPtr<ScenEvent>& second) const;
    bool operator()(ScenEvent* first, ScenEvent* second) const;
};
