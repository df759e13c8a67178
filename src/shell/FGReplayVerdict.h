#pragma once

#include <string>

class GameStateRecorder;

// What a replay in the window found, in the words the headless replay uses:
// that it matched to the recording's end, parted from it at a tick
// (MISMATCH), ran out of records before the recording's end (ENDS EARLY) or
// met a record that cannot be read (DAMAGED). Read once the simulation
// thread has stopped, so the recorder is no longer written.
class FGReplayVerdict
{
public:
    // Whether the replay has come to a stop the player must be told of: a
    // mismatch, or the end (whole, cut or damaged) of its records.
    static bool HasEnded(const GameStateRecorder& recorder);
    // The message for the player; empty while the replay runs on.
    static std::string Describe(const GameStateRecorder& recorder);
};
