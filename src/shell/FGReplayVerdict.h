#pragma once

#include <cstdint>
#include <string>

class GameStateRecorder;

// What a replay in the window found, in the words the headless replay uses:
// that it matched to the recording's end, parted from it at a tick
// (MISMATCH), ran out of records before the recording's end (ENDS EARLY) or
// met a record that cannot be read (DAMAGED). Read once the simulation
// thread has stopped, or under its state lock, so the recorder is not
// written meanwhile.
class FGReplayVerdict
{
public:
    // Whether the replay has come to a stop the player must be told of: a
    // mismatch, or the end (whole, cut or damaged) of its records.
    static bool HasEnded(const GameStateRecorder& recorder);
    // The message for the player; empty while the replay runs on. With
    // wrong, whether the replay parted from the recording or met a cut or
    // damaged one (an alert) rather than playing it through (a notice).
    static std::string Describe(const GameStateRecorder& recorder, bool* wrong = nullptr);
    // The message when the replayed game has ended (a surrender, the
    // scenario's last minute): a recording with nothing left but its
    // closing record matched; one with more records parted from the game
    // it recorded, which ran on where the replay ended.
    static std::string DescribeGameOver(const GameStateRecorder& recorder, std::uint32_t gameMinutes,
                                        bool* wrong = nullptr);
};
