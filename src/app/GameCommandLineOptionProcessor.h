#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The program's own command-line options: host a two-player game ("/server"),
// join one ("/connect" host), the port ("/port", default 1944), the display
// mode ("/resolution" WxH, "debug" or "default") and one event to run through
// its own profiling call ("/profileeventid" object ID). "-" may replace "/".
//
// Tokens arrive one by one through ParseParam, as the framework splits them;
// CheckOptions then reads them in order. At most one error message is shown
// per run.
class GameCommandLineOptionProcessor
{
public:
    static constexpr std::int32_t kDefaultPort = 1944;
    static constexpr std::int32_t kMaxResolutionNumber = 10000;
    static constexpr std::int32_t kMinHeight = 768;
    static constexpr std::int32_t kMaxHeight = 1990;

    struct Resolution
    {
        std::int32_t width = -1;
        std::int32_t height = -1;
    };

    // Shows one message (caption "Error"); standard error by default.
    using ErrorSink = std::function<void(const std::string& text)>;
    // Whether the display can show width x height at the bits per pixel.
    using ModeQuery = std::function<bool(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel)>;

    GameCommandLineOptionProcessor();

    // The framework's split of a command line: a leading "-" or "/" is
    // removed and reported as a flag, the rest passed unchanged.
    void ParseArguments(const std::vector<std::string>& arguments);
    // A flag is stored as "/" + token; anything else as it stands.
    void ParseParam(const std::string& token, bool isFlag, bool isLast);
    // Interprets the stored tokens; false, with the message shown, when the
    // command line is wrong.
    bool CheckOptions();
    // Shows the text unless a message was shown before.
    void ReportError(const std::string& text);
    // Reads a resolution name; on success it becomes the command-line
    // resolution; on failure the message is left in error.
    bool ParseResolution(const std::string& text, std::string& error);

    void SetErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }
    // Without a display (the headless game), every mode counts as supported.
    void SetModeQuery(ModeQuery query) { m_modeQuery = std::move(query); }

    const std::vector<std::string>& GetTokens() const noexcept { return m_tokens; }
    bool IsNetworkGame() const noexcept { return m_networkGame; }
    bool IsServer() const noexcept { return m_server; }
    const std::string& GetHost() const noexcept { return m_host; }
    std::int32_t GetPort() const noexcept { return m_port; }
    bool IsErrorShown() const noexcept { return m_errorShown; }

    // The program-wide values the check sets: the resolution (-1 by -1 when
    // none was given) and the event to profile (-1 for none).
    static Resolution GetCommandLineResolution() noexcept;
    static void SetCommandLineResolution(Resolution resolution) noexcept;
    static std::int32_t GetProfiledEventID() noexcept;
    static void SetProfiledEventID(std::int32_t objectID) noexcept;

private:
    std::vector<std::string> m_tokens;
    bool m_networkGame = false;
    bool m_server = false;
    std::string m_host;
    std::int32_t m_port = kDefaultPort;
    bool m_errorShown = false;
    ErrorSink m_errorSink;
    ModeQuery m_modeQuery;
};
