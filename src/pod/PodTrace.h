#pragma once

#include <string>

// The persistence layer's diagnostic trace. Lines go nowhere unless a sink is
// installed (tests install one to see why a file was refused); nothing here
// ever reaches the player.

using PodTraceSink = void (*)(const std::string& line);

// Formats one printf-style line and hands it to the installed sink, if any.
void PodTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs a sink (null removes it) and returns the one it replaces.
PodTraceSink PodTraceSetSink(PodTraceSink sink);
