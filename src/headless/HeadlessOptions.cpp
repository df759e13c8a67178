#include "headless/HeadlessOptions.h"

#include "app/GameCommandLineOptionProcessor.h"
#include "content/ContentScenarioReader.h"
#include "headless/HeadlessPlan.h"

#include <charconv>
#include <limits>

namespace
{
// A whole decimal number, all of the text, within min..max.
bool HeadlessOptionsReadInt(const std::string& text, std::int64_t min, std::int64_t max, std::int32_t& value)
{
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || at != end || number < min || number > max)
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}
} // namespace

HeadlessOptions::Outcome HeadlessOptions::Fail(const std::string& message)
{
    m_error = message;
    return Outcome::Error;
}

HeadlessOptions::Outcome HeadlessOptions::Parse(const std::vector<std::string>& arguments)
{
    std::vector<std::string> gameArguments;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            gameArguments.push_back(argument);
            continue;
        }
        if (argument == "--help")
            return Outcome::Help;
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        const bool known = name == "--scenario" || name == "--minutes" || name == "--until" || name == "--record" ||
                           name == "--replay" || name == "--seed" || name == "--plan" || name == "--terms" ||
                           name == "--computer-plan";
        if (!known)
            return Fail("unknown option " + name);
        if (!hasValue) {
            if (index + 1 >= arguments.size())
                return Fail("option " + name + " needs a value");
            value = arguments[++index];
        }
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
        } else {
            if (!HeadlessOptionsReadInt(value, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max(), seed))
                return Fail("--seed takes a whole number, not \"" + value + "\"");
        }
    }
    if (minutes && until)
        return Fail("give either --minutes or --until, not both");
    if (!replayPath.empty() && !recordPath.empty())
        return Fail("--replay replays an existing recording and writes none; drop --record");
    if (!replayPath.empty() && !scenario.empty())
        return Fail("--replay takes the scenario stored in the recording; drop --scenario");
    if (!replayPath.empty() && !planPath.empty())
        return Fail("--replay replays the orders stored in the recording; drop --plan");
    if (!replayPath.empty() && !computerPlanPath.empty())
        return Fail("--replay replays the orders stored in the recording; drop --computer-plan");

    GameCommandLineOptionProcessor processor;
    std::string processorError;
    processor.SetErrorSink([&processorError](const std::string& text) { processorError = text; });
    processor.ParseArguments(gameArguments);
    if (!processor.CheckOptions())
        return Fail(processorError);
    if (processor.IsNetworkGame())
        return Fail("the headless game plays one side against the computer: /server and /connect need the "
                    "windowed game");
    port = processor.GetPort();
    profileEventID = GameCommandLineOptionProcessor::GetProfiledEventID();
    return Outcome::Run;
}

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
           "                     the computer side's orders (\"side\": \"computer\"), its units'\n"
           "                     tasks from the start\n"
           "  --terms PATH       write every checksum term of the final state to a file\n"
           "  --seed N           the game's random seed (default " +
           std::to_string(kDefaultSeed) +
           ")\n"
           "  --help             this text\n"
           "\n"
           "The game's own options are read too: /port N, /resolution WxH|debug|default,\n"
           "/profileeventid ID (\"-\" may replace \"/\"). /server and /connect need the windowed game.\n"
           "\n"
           "A plan gives at most " +
           std::to_string(HeadlessPlan::kMaxOrders) + " orders of at most " +
           std::to_string(HeadlessPlan::kMaxWaypoints) + " waypoints each.\n" +
           ContentScenarioReader::DescribeLimits();
}
