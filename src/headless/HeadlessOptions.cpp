/*
 * Turns the arguments after the program name into the option fields of HeadlessOptions and tells
 * the caller whether to run, show the help or print an error. Parse walks the arguments once,
 * storing values from the "--" options and setting the others aside for the game's own option
 * processor. Only then does it check which options fit together, as they may come in any order.
 * CheckMeeting goes first and settles the host, address and player name; the password file and the
 * game's own options follow. The first problem found ends the work, with its message kept for
 * GetError.
 */
#include "headless/HeadlessOptions.h"

#include "app/GameCommandLineOptionProcessor.h"
#include "content/ContentScenarioReader.h"
#include "headless/HeadlessPlan.h"
#include "net/GNClientHelloMessage.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <cstdlib>
#include <limits>

namespace
{
// A whole decimal number, all of the text, within min..max.
bool HeadlessOptionsReadInt(const std::string& text, std::int64_t min, std::int64_t max, std::int32_t& value)
{
    // Read into 64 bits so that a number too big for the result meets the range check instead of
    // wrapping: "4294967297" is refused, not taken as 1.
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    // from_chars stops at the first character that does not fit, so at != end refuses "10x". It
    // takes no leading space or "+" either. On failure value keeps what it held.
    if (text.empty() || error != std::errc() || at != end || number < min || number > max)
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

// The name of the user running the program, or empty.
std::string HeadlessOptionsLoginName()
{
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0')
        return user;
    // Reached when USER is unset or empty. The entry belongs to the C library, and the returned
    // string is a copy of the name.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    return {};
}
} // namespace

// Returns Error so that a check can store its message and leave in one statement.
// ReadPasswordFile, which returns a bool, drops the result and uses only the stored message.
HeadlessOptions::Outcome HeadlessOptions::Fail(const std::string& message)
{
    m_error = message;
    return Outcome::Error;
}

// Fields are written as the options are read and are not reset first, so parse into a fresh object
// and ignore the fields after Error. A value option given twice keeps its last value.
HeadlessOptions::Outcome HeadlessOptions::Parse(const std::vector<std::string>& arguments)
{
    std::vector<std::string> gameArguments;
    // The options of a game, refused in a meeting.
    std::vector<std::string> gameOptions;
    // These four stay local until the loop ends, because what they mean depends on each other:
    // --port belongs to a host only, and --host may come after it.
    bool hostGiven = false;
    std::string join;
    std::string listen;
    // Optional because 0 is a valid --port: "--port 0" must differ from no --port, which lets the
    // game's /port decide.
    std::optional<std::int32_t> portOption;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // A single "-" goes to the game's options too, so "-port" lands here while "--port" does
        // not.
        if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            gameArguments.push_back(argument);
            continue;
        }
        // Help wins over whatever follows it, but not over an error already met. After an option
        // that needs a value it is that value: "--name --help" gives the name "--help".
        if (argument == "--help")
            return Outcome::Help;
        // Matches the bare word only. "--host=x" goes on to the list of known names, which lacks
        // --host, and is refused as unknown.
        if (argument == "--host") {
            hostGiven = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        // Splits at the first "=", so a value may hold more of them: "--plan=a=b.json" gives
        // "a=b.json".
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        // Checked before a value is taken. The chain of branches below counts on this list: its
        // last else takes any name left over as --seed, so a name added here needs its own branch
        // there.
        const bool known = name == "--scenario" || name == "--minutes" || name == "--until" || name == "--record" ||
                           name == "--replay" || name == "--seed" || name == "--plan" || name == "--terms" ||
                           name == "--computer-plan" || name == "--join" || name == "--name" || name == "--listen" ||
                           name == "--port" || name == "--side" || name == "--later-plan" || name == "--later-at" ||
                           name == "--silence-limit" || name == "--password" || name == "--password-file" ||
                           name == "--save";
        if (!known)
            return Fail("unknown option " + name);
        // Every user of the machine reads a command line in the process list.
        if (name == "--password")
            return Fail("--password would show the password to every user of this machine: write it in a file "
                        "only you can read and give --password-file PATH");
        // Whatever is not named here counts as a game option, so a new option is refused in a
        // meeting without --side unless it is added to this condition.
        if (name != "--join" && name != "--name" && name != "--listen" && name != "--port" && name != "--side" &&
            name != "--silence-limit" && name != "--password-file")
            gameOptions.push_back(name);
        if (!hasValue) {
            if (index + 1 >= arguments.size())
                return Fail("option " + name + " needs a value");
            // The next argument is taken whatever it looks like, which lets "--seed -5" work.
            value = arguments[++index];
        }
        // Catches "--name=" as well as an empty argument. Since no empty value gets through, the
        // later checks can read an empty field as "not given".
        if (value.empty())
            return Fail("option " + name + " needs a value");
        if (name == "--scenario") {
            scenario = value;
        } else if (name == "--minutes") {
            std::int32_t number = 0;
            if (!HeadlessOptionsReadInt(value, 1, kMaxMinutes, number))
                return Fail("--minutes takes a whole number of game minutes from 1 to " + std::to_string(kMaxMinutes) +
                            ", not \"" + value + "\"");
            minutes = number;
        } else if (name == "--until") {
            FPDateTime time;
            if (!time.SetFromText(value))
                return Fail("--until takes a game date and time such as \"17 Sep 1944 10:00\", not \"" + value + "\"");
            until = time;
        } else if (name == "--record") {
            recordPath = value;
        } else if (name == "--replay") {
            replayPath = value;
        } else if (name == "--plan") {
            planPath = value;
        } else if (name == "--computer-plan") {
            computerPlanPath = value;
        } else if (name == "--terms") {
            termsPath = value;
        } else if (name == "--later-plan") {
            laterPlanPath = value;
        } else if (name == "--later-at") {
            std::int32_t number = 0;
            // The minimum of 1 keeps 0 free to mean "not given" in the check that pairs this with
            // --later-plan.
            if (!HeadlessOptionsReadInt(value, 1, kMaxMinutes, number))
                return Fail("--later-at takes a whole number of game minutes from 1 to " +
                            std::to_string(kMaxMinutes) + ", not \"" + value + "\"");
            laterPlanMinutes = number;
        } else if (name == "--side") {
            sideName = value;
        } else if (name == "--password-file") {
            passwordFile = value;
        } else if (name == "--save") {
            savePath = value;
        } else if (name == "--silence-limit") {
            std::int32_t number = 0;
            // The lower bound is above zero, so the cast to unsigned loses nothing and 0 still
            // means that the option was not given.
            if (!HeadlessOptionsReadInt(value, kMinSilenceLimit, kMaxSilenceLimit, number))
                return Fail("--silence-limit takes a whole number of milliseconds from " +
                            std::to_string(kMinSilenceLimit) + " to " + std::to_string(kMaxSilenceLimit) +
                            ", not \"" + value + "\"");
            silenceLimitMilliseconds = static_cast<std::uint32_t>(number);
        } else if (name == "--join") {
            join = value;
        } else if (name == "--name") {
            playerName = value;
        } else if (name == "--listen") {
            listen = value;
        } else if (name == "--port") {
            std::int32_t number = 0;
            // 0 is let through for a host, which then takes a free port. The port inside --join is
            // read elsewhere and starts at 1.
            if (!HeadlessOptionsReadInt(value, 0, 65535, number))
                return Fail("--port takes a port number from 0 to 65535, not \"" + value + "\"");
            portOption = number;
        } else {
            // The whole 32-bit range is valid, negative seeds included.
            if (!HeadlessOptionsReadInt(value, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max(), seed))
                return Fail("--seed takes a whole number, not \"" + value + "\"");
        }
    }
    // Runs before the checks below, so in a meeting its messages come first. It also refuses
    // --replay in any meeting, so the replay rules below concern a program running alone.
    if (const Outcome outcome = CheckMeeting(hostGiven, join, listen, portOption, gameOptions);
        outcome == Outcome::Error)
        return outcome;
    if (minutes && until)
        return Fail("give either --minutes or --until, not both");
    // True when just one of the two was given. With --later-plan alone the path is not empty
    // (false) and the minutes are 0 (true), so they differ and the run is refused; both or neither
    // compare equal.
    if (laterPlanPath.empty() != (laterPlanMinutes == 0))
        return Fail("--later-plan and --later-at go together: the orders, and the game minute they are sent at");
    if (!laterPlanPath.empty() && !replayPath.empty())
        return Fail("--replay replays the orders stored in the recording; drop --later-plan");
    // The replay checks name only the options that clash. --terms, --minutes, --until and --seed
    // are not refused beside --replay.
    if (!replayPath.empty() && !recordPath.empty())
        return Fail("--replay replays an existing recording and writes none; drop --record");
    if (!replayPath.empty() && !scenario.empty())
        return Fail("--replay takes the scenario stored in the recording; drop --scenario");
    if (!replayPath.empty() && !planPath.empty())
        return Fail("--replay replays the orders stored in the recording; drop --plan");
    if (!replayPath.empty() && !computerPlanPath.empty())
        return Fail("--replay replays the orders stored in the recording; drop --computer-plan");
    if (!replayPath.empty() && !savePath.empty())
        return Fail("--replay replays a recording and plays no game to save; drop --save");
    // Left until the combinations are accepted, so the file is opened only for a two-player game
    // whose "--" options fit together.
    if (!passwordFile.empty() && !ReadPasswordFile())
        return Outcome::Error;

    GameCommandLineOptionProcessor processor;
    std::string processorError;
    // Set before the arguments are parsed, so that a message from either call below can reach
    // processorError. The sink holds a reference to that string, which has to live as long as the
    // sink may be called.
    processor.SetErrorSink([&processorError](const std::string& text) { processorError = text; });
    processor.ParseArguments(gameArguments);
    if (!processor.CheckOptions())
        return Fail(processorError);
    if (processor.IsNetworkGame())
        return Fail("the headless game plays one side against the computer: /server and /connect need the "
                    "windowed game");
    // Also the fallback for a host: "--host /port 2000" listens on 2000, while "--host --port 0
    // /port 2000" keeps 0. A joiner's port was settled in CheckMeeting and is not touched.
    port = processor.GetPort();
    profileEventID = GameCommandLineOptionProcessor::GetProfiledEventID();
    // The host listens on --port, else on the game's own /port.
    if (host && !portOption)
        meetingPort = port;
    return Outcome::Run;
}

// Fills password and returns true, or stores a message and returns false. Text after the first
// line is ignored.
bool HeadlessOptions::ReadPasswordFile()
{
    // Binary mode hands over the bytes as they are; the carriage return of a Windows line end is
    // removed below.
    std::ifstream in(passwordFile, std::ios::binary);
    if (!in) {
        Fail("--password-file: cannot read " + passwordFile.string());
        return false;
    }
    // One byte more than the limit, to tell a line that just fits from one that is too long. 1024
    // bytes without a line end pass; a 1025th byte that is not a line end shows the line is
    // longer.
    std::string bytes(kMaxPasswordFileBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer is the normal case. The read then sets the end and fail
    // flags, so gcount gives the real length and only bad() below counts as a read error.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        Fail("--password-file: cannot read " + passwordFile.string());
        return false;
    }
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string::npos && bytes.size() > kMaxPasswordFileBytes) {
        Fail("--password-file: " + passwordFile.string() + " is no password: its first line is longer than " +
             std::to_string(kMaxPasswordFileBytes) + " bytes");
        return false;
    }
    // Without a line end lineEnd is npos, and substr takes all the bytes read.
    password = bytes.substr(0, lineEnd);
    // Removes one carriage return, so "abc\r\n" gives "abc". Spaces are kept as part of the
    // password.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    // Comes after the carriage return is removed, so a first line of only "\r\n" counts as empty,
    // even if more text follows.
    if (password.empty()) {
        Fail("--password-file: " + passwordFile.string() + " holds no password on its first line");
        return false;
    }
    return true;
}

// Decides between playing alone, meeting to chat and a two-player game, and refuses options that
// do not fit the choice. Run means only that nothing was wrong here; Parse goes on with its own
// checks.
HeadlessOptions::Outcome HeadlessOptions::CheckMeeting(bool hostGiven, const std::string& join,
                                                       const std::string& listen,
                                                       const std::optional<std::int32_t>& portOption,
                                                       const std::vector<std::string>& gameOptions)
{
    meeting = hostGiven || !join.empty();
    if (!meeting) {
        // portOption is tested for being present, not for its value, so "--port 0" without a
        // meeting is refused too.
        if (!playerName.empty() || !listen.empty() || portOption)
            return Fail("--name, --listen and --port go with --host or --join");
        if (!sideName.empty())
            return Fail("--side goes with --host or --join: the side this program commands in a two-player game");
        if (silenceLimitMilliseconds != 0)
            return Fail("--silence-limit goes with --host or --join and --side");
        if (!passwordFile.empty())
            return Fail("--password-file goes with --host or --join and --side");
        return Outcome::Run;
    }
    if (hostGiven && !join.empty())
        return Fail("give either --host or --join, not both");
    // --side alone makes the meeting a game. Without it any option in gameOptions is refused, and
    // the message names the first one given.
    twoPlayerGame = !sideName.empty();
    if (!twoPlayerGame && !passwordFile.empty())
        return Fail("--password-file goes with --host or --join and --side: the password of a two-player game");
    if (!twoPlayerGame && !gameOptions.empty())
        return Fail("without --side two players only meet and chat: " + gameOptions.front() +
                    " cannot be used with --host or --join without --side");
    // Goes in command line order, so the first option that does not fit is the one reported.
    for (const std::string& option : gameOptions) {
        // The two machines play one game: the host chooses what it is.
        if (!hostGiven && (option == "--scenario" || option == "--seed"))
            return Fail(option + " is the host's to choose: the joiner plays the game the host offers");
        if (option == "--replay")
            return Fail("--replay replays a recording alone; drop --host and --join");
        if (option == "--computer-plan")
            return Fail("--computer-plan orders the computer's side; in a two-player game each player "
                        "gives its side's orders with --plan");
    }
    host = hostGiven;
    if (host) {
        meetingAddress = listen;
        // Without --port the field keeps its 0 here, and Parse puts in the game's port once that
        // is known.
        if (portOption)
            meetingPort = *portOption;
    } else {
        if (!listen.empty() || portOption)
            return Fail("--listen and --port go with --host; give the joined port as --join HOST:PORT");
        // HOST, HOST:PORT, [IPv6]:PORT, or a bare IPv6 address.
        std::string portText;
        // join has at least one character here, since there is a meeting and this is not the host,
        // so front() and back() are valid.
        if (join.front() == '[') {
            const std::size_t close = join.find(']');
            // After the bracket there may be nothing or a colon: "[::1]" and "[::1]:2000" pass,
            // "[::1]2000" does not.
            if (close == std::string::npos || (close + 1 < join.size() && join[close + 1] != ':'))
                return Fail("--join takes HOST or HOST:PORT, not \"" + join + "\"");
            // For "[::1]:2000" close is 4, so the address is the 3 characters "::1" and the port
            // text starts at 6, "2000".
            meetingAddress = join.substr(1, close - 1);
            if (close + 1 < join.size())
                portText = join.substr(close + 2);
        } else if (const std::size_t colon = join.find(':');
                   colon != std::string::npos && join.find(':', colon + 1) == std::string::npos) {
            // Exactly one colon, so it divides host and port.
            meetingAddress = join.substr(0, colon);
            portText = join.substr(colon + 1);
        } else {
            // No colon, or at least two. "::1" is taken whole as an address, so a port after an
            // IPv6 address needs the brackets.
            meetingAddress = join;
        }
        // Set first and replaced only if a port was written. The game's /port plays no part for a
        // joiner.
        meetingPort = GameCommandLineOptionProcessor::kDefaultPort;
        if (meetingAddress.empty())
            return Fail("--join takes HOST or HOST:PORT, not \"" + join + "\"");
        // The test of the last character catches "HOST:", where the port text is empty though a
        // port was begun; it is refused instead of falling back to the default.
        if (!portText.empty() || join.back() == ':') {
            if (!HeadlessOptionsReadInt(portText, 1, 65535, meetingPort))
                return Fail("--join's port is a number from 1 to 65535, not \"" + portText + "\"");
        }
    }
    // A login name that is no valid player name is replaced by "Player", while an invalid --name
    // is an error. Without a meeting this is not reached and the name stays empty.
    if (playerName.empty()) {
        playerName = HeadlessOptionsLoginName();
        if (!GNClientHelloMessage::IsValidPlayerName(playerName))
            playerName = "Player";
    } else if (!GNClientHelloMessage::IsValidPlayerName(playerName)) {
        return Fail("--name takes a player name of letters, digits, punctuation and spaces (not only spaces), not \"" +
                    playerName + "\"");
    }
    return Outcome::Run;
}

// Builds the help text. The default minutes, the seed and the plan limits come from their
// constants and follow them; port 1944 and the 30000 milliseconds are plain text and must be kept
// in step by hand.
std::string HeadlessOptions::GetUsage(const std::string& program)
{
    return "Usage: " + program +
           " [options]\n"
           "Plays the sample scenario (or another) headless at full speed, records the game,\n"
           "replays the recording comparing every tick's checksum, and prints a summary.\n"
           "\n"
           "  --scenario PATH    scenario file to play, or a saved game to go on with\n"
           "                     (default: the sample scenario)\n"
           "  --minutes N        game minutes to play (default " +
           std::to_string(kDefaultMinutes) +
           ")\n"
           "  --until TIME       play until a game time, e.g. \"17 Sep 1944 10:00\"\n"
           "  --record PATH      where the recording goes (default: Recordings/ in the data folder)\n"
           "  --replay PATH      replay an existing recording instead of playing a new game\n"
           "  --plan PATH        the human side's orders, given at the start (a JSON file)\n"
           "  --computer-plan PATH\n"
           "                     the computer side's orders (\"side\": \"computer\"), given to its\n"
           "                     top headquarters as tasks of the side from the start\n"
           "  --terms PATH       write every checksum term of the final state to a file\n"
           "  --save PATH        save the game where it stands at the end (a saved game\n"
           "                     goes on with --scenario PATH)\n"
           "  --seed N           the game's random seed (default " +
           std::to_string(kDefaultSeed) +
           ")\n"
           "  --help             this text\n"
           "\n"
           "Two programs meet over TCP (on a trusted LAN: nothing is encrypted, nobody signs in):\n"
           "  --host             host: wait for a second program to join\n"
           "  --port N           the port to listen on (default 1944, or /port; 0 takes a free one)\n"
           "  --listen ADDRESS   listen on this address only (default: every address)\n"
           "  --join HOST[:PORT] join the program hosting on HOST (port 1944 unless given)\n"
           "  --name NAME        the player's name (default: the login name)\n"
           "  --side NAME        play a game together: this program commands the side of\n"
           "                     the name, the other program the other side\n"
           "Without --side both print the users, send each line typed as chat and print\n"
           "the chat; the end of the input leaves. With --side the host offers --scenario\n"
           "(default: the sample) with --seed, and both play --minutes or --until in\n"
           "lockstep, each sending its --plan, --record-ing and replaying its own game.\n"
           "  --later-plan PATH  more orders of this side, sent once the game has run\n"
           "  --later-at N       game minutes (with --later-plan)\n"
           "  --silence-limit MS the other machine is taken for lost when nothing came\n"
           "                     from it for so long (default 30000)\n"
           "  --password-file PATH\n"
           "                     the file whose first line is this player's game password:\n"
           "                     a new game keeps its salted hash with the player; a saved\n"
           "                     game resumes only with it\n"
           "\n"
           "The game's own options are read too: /port N, /resolution WxH|debug|default,\n"
           "/profileeventid ID (\"-\" may replace \"/\"). /server and /connect need the windowed game.\n"
           "\n"
           "A plan gives at most " +
           std::to_string(HeadlessPlan::kMaxOrders) + " orders of at most " +
           std::to_string(HeadlessPlan::kMaxWaypoints) + " waypoints each.\n" +
           ContentScenarioReader::DescribeLimits();
}
