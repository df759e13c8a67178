#pragma once

#include "app/GameNetworkLink.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPFileIdentity.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Records a game action by action with the game-state checksum after every
// tick, and replays a recording with the same checks.
//
// File layout, little-endian: format byte 4; int32 build 34; int32 length and
// the bytes of the scenario path; int32 size and the bytes of the scenario
// file; int32 size and the list of the files the game was made with (its map
// and establishment, FPFileIdentity::SerializeList); the game settings; then
// records, each an int32 tag: 1, an int32 length and a framed action; 2, an
// int32 checksum; and last 3, the closing record: int64 the ticks recorded,
// int32 the game minutes at the end and int64 the byte the record begins at.
// A recording without its closing record was not finished (its game was
// killed or failed): it ends early at its last whole record. Build 33 wrote
// neither the list of files nor the closing record: a cut between two of its
// records cannot be told from its end.
//
// The file is held under an advisory lock, so a second game cannot write into
// a recording in use. StartRecording, OpenReplay and StopRecording run while
// no simulation thread runs; the rest only on the simulation thread.
class GameStateRecorder
{
public:
    static constexpr std::uint8_t kFormat = 4;
    static constexpr std::int32_t kBuild = 35;
    // The first build whose checksums follow the checksum's current rule: an
    // earlier build's checksums cannot be compared with this build's.
    static constexpr std::int32_t kChecksumRuleBuild = 33;
    // The first build whose header lists the files the game was made with.
    static constexpr std::int32_t kContentFilesBuild = 34;
    // The first build that closes a finished recording with a closing record.
    static constexpr std::int32_t kClosingRecordBuild = 34;
    // The first build that stores the gameplay options the game was played
    // with (after the list of files): every replay fires alike.
    static constexpr std::int32_t kGameplayOptionsBuild = 35;
    // At most this many bytes of gameplay options are read.
    static constexpr std::int32_t kMaxGameplayOptionBytes = 16;
    static constexpr std::int32_t kTagAction = 1;
    static constexpr std::int32_t kTagChecksum = 2;
    static constexpr std::int32_t kTagClosing = 3;
    // The closing record, its tag included.
    static constexpr std::size_t kClosingRecordSize = 4 + 8 + 4 + 8;
    // Far above the few files a game names; a larger list is damage.
    static constexpr std::uint32_t kMaxFileListLength = 64u * 1024u;
    // Records are gathered and written once this many bytes wait: a game
    // day's checksums take a handful of writes. A write holds whole records
    // only, so a run killed between two writes leaves whole records, and
    // one killed inside a write a cut last record, which a replay stops at.
    static constexpr std::size_t kBufferFlushSize = 64 * 1024;
    // Far above any path or action the game writes; a larger length is damage.
    static constexpr std::uint32_t kMaxPathLength = 4096;
    static constexpr std::uint32_t kMaxActionLength = 16u * 1024u * 1024u;

    enum class State
    {
        Off = 0,
        Recording = 1,
        ReplayingUnverified = 2,
        ReplayingVerified = 3,
    };

    // What a verified replay does when its checksum parts from the recorded one.
    enum class MismatchPolicy
    {
        // Go on replaying the recorded actions without further checks.
        ContinueUnverified,
        // Stop replaying; the game goes on under the players' control.
        StopVerification,
        // Report it and ask the simulation thread to stop (headless runs).
        ReportAndStop,
    };

    struct Mismatch
    {
        // 0 is the starting state, n the state after the n-th tick.
        std::int64_t tick = 0;
        std::int32_t recorded = 0;
        std::int32_t computed = 0;
    };

    // How a replay's reading of the records ended.
    struct ReplayEnd
    {
        enum class Kind
        {
            // The recording's closing record, or for a build that wrote none,
            // the file's end between two records after the starting state's checksum.
            Whole,
            // The file ends inside a record, before the starting state's
            // checksum, or without its closing record.
            Cut,
            // A record that cannot be valid: an unknown tag, an impossible
            // length, an action that cannot be read or stands where a checksum belongs.
            Damaged,
        };
        Kind kind = Kind::Whole;
        // Where the missing, cut or damaged record begins (for Whole, the
        // closing record, or the file's size when there is none).
        std::uint64_t offset = 0;
        // The tick whose checksum the replay did not get: the states before it were verified.
        std::int64_t tick = 0;
        std::string reason;
    };

    using MessageSink = std::function<void(const std::string&)>;
    using MismatchHandler = std::function<void(const Mismatch&)>;
    using ChecksumSource = std::function<std::int32_t()>;
    using GameTimeSource = std::function<FPDateTime()>;

    GameStateRecorder();
    ~GameStateRecorder();
    GameStateRecorder(const GameStateRecorder&) = delete;
    GameStateRecorder& operator=(const GameStateRecorder&) = delete;

    // "Recordings/game-recording.tvr" in the player's data folder.
    static std::filesystem::path GetDefaultRecordingPath();
    // "_replay_scenario" in the player's data folder.
    static std::filesystem::path GetDefaultReplayScenarioPath();

    // Developer messages (the game log by default).
    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }
    void SetChecksumSource(ChecksumSource source) { m_checksumSource = std::move(source); }
    // The game's clock, read after each tick recorded (the closing record
    // ends with it) and for a mismatch's message. None puts back the one
    // read by default: the current scenario's.
    void SetGameTimeSource(GameTimeSource source);
    void SetMismatchPolicy(MismatchPolicy policy) { m_mismatchPolicy = policy; }
    // Whether a replay stops the run loop where its recording ends (or is cut
    // or damaged) instead of recording the game on into the same file.
    void SetStopAtEnd(bool stop) { m_stopAtEnd = stop; }
    // Called on the simulation thread when a replay finds no more records
    // (GetReplayEnd then says why).
    void SetEndOfRecordingHandler(std::function<void()> handler) { m_endOfRecordingHandler = std::move(handler); }
    // Called on the simulation thread at the first mismatch of a verified
    // replay, before its policy acts, with the game still in that tick's state.
    void SetMismatchHandler(MismatchHandler handler) { m_mismatchHandler = std::move(handler); }
    // Whether a recording of another build of format 4 is replayed.
    void SetAcceptOtherBuild(bool accept) { m_acceptOtherBuild = accept; }

    // Starts a new recording of the game opened from the scenario file, made
    // with the files listed. False, with a message, GetLastError (the
    // system's reason) and the state off, when it cannot be written; the
    // game then goes on unrecorded.
    bool StartRecording(const std::filesystem::path& recordingPath, const std::filesystem::path& scenarioPath,
                        const GameNetworkLink& network, const std::vector<FPFileIdentity>& files = {});
    // Opens a recording for a verified replay and extracts its scenario to the
    // given path (a file there is replaced, never followed through a link).
    // False, with GetLastError set and the state off, for a bad recording.
    bool OpenReplay(const std::filesystem::path& recordingPath, GameRecordingCodec& codec,
                    const std::filesystem::path& replayScenarioPath);
    // A recording being written is finished with its closing record.
    void StopRecording();

    State GetState() const noexcept { return m_state; }
    bool IsReplaying() const noexcept
    {
        return m_state == State::ReplayingUnverified || m_state == State::ReplayingVerified;
    }
    const std::string& GetLastError() const noexcept { return m_lastError; }
    // The system's reason when writing the recording failed during the game
    // or at its end; empty while every byte was written.
    const std::string& GetWriteError() const noexcept { return m_writeError; }
    const std::string& GetRecordedScenarioPath() const noexcept { return m_recordedScenarioPath; }
    const std::filesystem::path& GetReplayScenarioPath() const noexcept { return m_replayScenarioPath; }
    std::int32_t GetRecordedBuild() const noexcept { return m_recordedBuild; }
    // The gameplay options a new recording stores (GameDocument's flags).
    void SetGameplayFlags(std::uint8_t flags) noexcept { m_gameplayFlags = flags; }
    // Those of the open recording; none before build 35.
    std::optional<std::uint8_t> GetRecordedGameplayFlags() const noexcept { return m_recordedGameplayFlags; }
    // The files the open recording's game was made with (none before build 34).
    const std::vector<FPFileIdentity>& GetRecordedFiles() const noexcept { return m_recordedFiles; }
    // The game time the open recording ends at, as its closing record says;
    // none when it has no closing record (yet to be checked as it is read).
    const std::optional<std::uint32_t>& GetRecordedEndMinutes() const noexcept { return m_recordedEndMinutes; }
    // The open recording was made by a build that did not close its
    // recordings: where it ends, it may as well have been cut.
    bool IsEndUnchecked() const noexcept { return m_recordedBuild < kClosingRecordBuild; }
    // Test seam: called before each write of a recording with the bytes the
    // file holds then, so a test can cut it where a kill would.
    void SetWriteObserver(std::function<void(std::uint64_t)> observer);
    // Test seam: the bytes gathered before a write (kBufferFlushSize by
    // default; 1 writes each record as it ends, the header at once either way).
    void SetWriteBufferSize(std::size_t bytes);
    // The open recording was made by a build whose checksums follow an older
    // rule: its actions are replayed, its checksums are not compared.
    bool IsChecksumRuleOlder() const noexcept { return m_checksumRuleOlder; }

    // The simulation thread's three steps. Under SetStopAtEnd, ReadNext
    // ends the replay (and requests the stop) as soon as it meets the end
    // of the records, before the tick it reads for is played.
    void WriteMessage(const GameRecordedAction& action);
    std::unique_ptr<GameRecordedAction> ReadNext();
    void TickStep();

    // The first mismatch of the replay, if any.
    const std::optional<Mismatch>& GetMismatch() const noexcept { return m_mismatch; }
    // The read system calls the recorder has made on its files, all told.
    std::int64_t GetReadCallCount() const noexcept;
    // A replay has read every record of its recording: only the closing
    // record is left (every byte, for a build without one).
    bool IsAtRecordingEnd() const noexcept;
    // Set once a replay has met the end of its records, or a cut or damaged one.
    const std::optional<ReplayEnd>& GetReplayEnd() const noexcept { return m_replayEnd; }
    // Set under the ReportAndStop policy: the run loop stops.
    bool IsStopRequested() const noexcept { return m_stopRequested; }
    std::int64_t GetTickStepCount() const noexcept { return m_tickSteps; }

private:
    class RecordingFile;

    std::unique_ptr<GameRecordedAction> ReadNextAction();
    bool ReadTag(std::int32_t& tag, std::int64_t tick);
    void ReadClosingRecord(std::int64_t tick);
    bool ReadFileList();
    bool ReadGameplayOptions();
    void FindClosingRecord();
    void NoteReplayEnd(ReplayEnd::Kind kind, std::uint64_t offset, std::int64_t tick, const std::string& reason);
    void EndOfRecording();
    void ReportMismatch(std::int32_t recorded, std::int32_t computed);
    void ShowMessage(const std::string& text) const;
    bool FailReplay(const std::string& text);

    std::unique_ptr<RecordingFile> m_file;
    State m_state = State::Off;
    std::filesystem::path m_recordingPath;
    std::int32_t m_pendingTag = 0;
    std::uint8_t m_recordedFormat = 0;
    std::int32_t m_recordedBuild = 0;
    std::uint8_t m_gameplayFlags = 0;
    std::optional<std::uint8_t> m_recordedGameplayFlags;
    std::int32_t m_verificationCountdown = 0;
    std::int32_t m_verificationInterval = 1;
    std::string m_recordedScenarioPath;
    std::vector<FPFileIdentity> m_recordedFiles;
    std::optional<std::uint32_t> m_recordedEndMinutes;
    std::optional<std::uint64_t> m_closingOffset;
    // The game time after the last tick recorded.
    std::uint32_t m_lastTickMinutes = 0;
    std::filesystem::path m_replayScenarioPath;
    GameRecordingCodec* m_codec = nullptr;
    std::string m_lastError;
    std::optional<Mismatch> m_mismatch;
    std::optional<ReplayEnd> m_replayEnd;
    std::uint64_t m_recordStart = 0;
    bool m_stopAtEnd = false;
    std::string m_writeError;
    bool m_stopRequested = false;
    std::int64_t m_tickSteps = 0;
    MismatchPolicy m_mismatchPolicy = MismatchPolicy::ReportAndStop;
    bool m_acceptOtherBuild = true;
    bool m_checksumRuleOlder = false;
    MessageSink m_messageSink;
    ChecksumSource m_checksumSource;
    GameTimeSource m_gameTimeSource;
    std::function<void()> m_endOfRecordingHandler;
    MismatchHandler m_mismatchHandler;
};
