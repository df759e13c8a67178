#pragma once

// When the environment names TARVEX_STARTUP_TIMES (any value), each mark
// writes to stderr how long after the process started it was reached:
// "startup <ms> ms: <what>". Without it a mark costs one cached check.
// For measuring where a start spends its time; nothing depends on it.
class FPStartupTimes
{
public:
    static bool IsOn();
    static void Mark(const char* what);
    // Milliseconds since the process started (from the system's record of
    // its start, so the loading of the libraries before main counts too).
    static long long GetElapsedMilliseconds();
};
