#pragma once

#include "foundation/FPDateTime.h"
#include "headless/HeadlessGame.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The headless game's command line. Options that begin with "--" are the
// headless run's own (each takes its value as the next argument or after
// "="); every other argument is one of the game's own options ("/server",
// "/connect", "/port", "/resolution", "/profileeventid", "-" for "/"), read
// and checked as the windowed game reads them.
class HeadlessOptions
{
public:
    static constexpr std::int32_t kDefaultMinutes = HeadlessGame::kDefaultMinutes;
    // Sixty days: longer than any scenario.
    static constexpr std::int32_t kMaxMinutes = 60 * 24 * 60;
    static constexpr std::int32_t kDefaultSeed = 1;

    enum class Outcome
    {
        Run,
        Help,
        Error,
    };

    // The arguments after the program name. Error leaves the message in
    // GetError.
    Outcome Parse(const std::vector<std::string>& arguments);
    const std::string& GetError() const noexcept { return m_error; }

    static std::string GetUsage(const std::string& program);

    // Empty: the sample scenario of the content root.
    std::filesystem::path scenario;
    // Exactly one of the two bounds the run; neither: kDefaultMinutes.
    std::optional<std::int32_t> minutes;
    std::optional<FPDateTime> until;
    // Empty: the default recording of the player's data folder.
    std::filesystem::path recordPath;
    // Set: replay this recording only, instead of playing a new game.
    std::filesystem::path replayPath;
    // Set: the human side's orders, sent at the start of a new game.
    std::filesystem::path planPath;
    // Set: the computer side's orders, written into the scenario a new game
    // starts from.
    std::filesystem::path computerPlanPath;
    // Set: where the checksum terms of the state the run ends in are written,
    // so two runs that reach different checksums can be compared term by term.
    std::filesystem::path termsPath;
    std::int32_t seed = kDefaultSeed;
    std::int32_t port = 0;
    std::int32_t profileEventID = -1;

    // Two programs meet over TCP instead of playing (--host or --join).
    bool meeting = false;
    bool host = false;
    // --join's host, or --listen's address (empty: every address).
    std::string meetingAddress;
    // The port joined or listened on (--join HOST:PORT, --port, /port).
    std::int32_t meetingPort = 0;
    // --name, else the login name when it is a valid player name, else "Player".
    std::string playerName;
    // --side: the meeting plays a game together, this program commanding
    // the side of the name.
    bool twoPlayerGame = false;
    std::string sideName;
    // More orders, sent once the game has run so many minutes.
    std::filesystem::path laterPlanPath;
    std::int32_t laterPlanMinutes = 0;
    // --silence-limit: milliseconds without a byte from the other machine
    // after which it is lost (0: the network's own limit).
    std::uint32_t silenceLimitMilliseconds = 0;
    // --password: this player's game password in a two-player game.
    std::string password;
    // --password-file: where the password was read from.
    std::filesystem::path passwordFile;
    // --save: where the game is saved once its live pass has ended.
    std::filesystem::path savePath;
    // A password file is read no further: a password is one short line.
    static constexpr std::size_t kMaxPasswordFileBytes = 1024;
    static constexpr std::int32_t kMinSilenceLimit = 100;
    static constexpr std::int32_t kMaxSilenceLimit = 3600000;

private:
    Outcome Fail(const std::string& message);
    // Takes the password from the first line of the password file.
    bool ReadPasswordFile();
    Outcome CheckMeeting(bool hostGiven, const std::string& join, const std::string& listen,
                         const std::optional<std::int32_t>& portOption, const std::vector<std::string>& gameOptions);

    std::string m_error;
};
