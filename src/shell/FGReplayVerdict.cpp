/*
 * Turns the state of a replaying recorder into a sentence for the player and a flag that says
 * whether the news is bad. A mismatch is reported ahead of an end of records, and an end ahead of
 * a plain stop request, so the first of these found decides the text. When the game itself is
 * over, a recorder that has already stopped is described in the same way; otherwise its position
 * in the recording decides between a match and a mismatch. Nothing is stored here, so two calls
 * can differ if the recorder moves on between them.
 */
#include "shell/FGReplayVerdict.h"

#include "app/GameStateRecorder.h"
#include "foundation/FPDateTime.h"

#include <cstdio>

namespace
{
std::string FGReplayVerdictChecksum(std::int32_t checksum)
{
    char text[16];
    // The cast prints a negative checksum as its bit pattern: -1 gives ffffffff, and 255 gives
    // 000000ff. Eight digits and the terminator fit the 16 bytes.
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(checksum));
    return text;
}

std::string FGReplayVerdictTime(std::uint32_t minutes)
{
    std::string text;
    FPDateTime::FromMinutes(minutes).GetLongText(text);
    return text;
}
// A recording replayed to its last record.
std::string FGReplayVerdictWhole(const GameStateRecorder& recorder)
{
    std::string text = "Replay ended: the recording is over";
    if (const auto& minutes = recorder.GetRecordedEndMinutes())
        text += " at " + FGReplayVerdictTime(*minutes);
    // This must come before the claim of a match, which would not hold where checksums could not
    // be compared.
    if (recorder.IsChecksumRuleOlder())
        return text + ". It was made by an older build, whose checksums could not be compared.";
    return text + ", and every tick matched it.";
}
} // namespace

bool FGReplayVerdict::HasEnded(const GameStateRecorder& recorder)
{
    return recorder.GetMismatch().has_value() || recorder.GetReplayEnd().has_value() || recorder.IsStopRequested();
}

std::string FGReplayVerdict::Describe(const GameStateRecorder& recorder, bool* wrong)
{
    // Set before the first return, so the flag is written on all paths. A stop on request, or a
    // replay still running, leaves it false.
    if (wrong != nullptr)
        *wrong = recorder.GetMismatch().has_value() ||
                 (recorder.GetReplayEnd() && recorder.GetReplayEnd()->kind != GameStateRecorder::ReplayEnd::Kind::Whole);
    if (const auto& mismatch = recorder.GetMismatch()) {
        return "Replay stopped: MISMATCH at tick " + std::to_string(mismatch->tick) + " (recorded " +
               FGReplayVerdictChecksum(mismatch->recorded) + ", replayed " +
               FGReplayVerdictChecksum(mismatch->computed) +
               "). The game no longer plays as it was recorded: the files it reads or the program differ from "
               "the ones the recording was made with.";
    }
    const auto& end = recorder.GetReplayEnd();
    if (!end) {
        // Only reached without a mismatch or an end, so the request is the sole cause left to
        // report.
        if (recorder.IsStopRequested())
            return "Replay stopped.";
        return {};
    }
    using Kind = GameStateRecorder::ReplayEnd::Kind;
    const std::string before = "; every tick before it matched.";
    switch (end->kind) {
    case Kind::Cut:
        return "Replay stopped: the recording ENDS EARLY at tick " + std::to_string(end->tick) + " (" + end->reason +
               ", at byte " + std::to_string(end->offset) + ")" + before;
    case Kind::Damaged:
        return "Replay stopped: the recording is DAMAGED at tick " + std::to_string(end->tick) + " (" + end->reason +
               ", at byte " + std::to_string(end->offset) + ")" + before;
    case Kind::Whole:
        break;
    }
    return FGReplayVerdictWhole(recorder);
}

std::string FGReplayVerdict::DescribeGameOver(const GameStateRecorder& recorder, std::uint32_t gameMinutes,
                                              bool* wrong)
{
    if (HasEnded(recorder))
        return Describe(recorder, wrong);
    // The game is over but the recorder has not stopped. That agrees with the recording only if
    // the recorder already stands at its end.
    const bool over = recorder.IsAtRecordingEnd();
    if (wrong != nullptr)
        *wrong = !over;
    if (over)
        return FGReplayVerdictWhole(recorder);
    return "Replay stopped: MISMATCH: the replayed game ended at " + FGReplayVerdictTime(gameMinutes) +
           ", before its recording did. The game no longer plays as it was recorded: the files it reads or the "
           "program differ from the ones the recording was made with.";
}
