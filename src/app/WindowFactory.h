#pragma once

#include <cstdint>
#include <string>

class PlatformWindow;
class ScenReport;
class ToolPalette;

// The maker of the windows that code without a window system asks for by
// role: the task tool palette, the end-of-game dialog, messages and reports
// on the map. Constructing one makes it the program's factory (the last one
// made, until it goes); the windowed program makes its own at start-up, a
// test may put its own in its place. Interface thread only.
class WindowFactory
{
public:
    // What the end-of-game dialog shows for the player's side.
    struct EndGameReport
    {
        std::string heading;
        std::string result;
        std::string message;
        // The after-action summary's paragraphs.
        std::string summary;
        std::string losses;
        std::int32_t victoryPoints = 0;
    };

    WindowFactory();
    virtual ~WindowFactory();
    WindowFactory(const WindowFactory&) = delete;
    WindowFactory& operator=(const WindowFactory&) = delete;

    // The program's factory; null when none is made.
    static WindowFactory* Get() noexcept;

    // A new task tool palette over the window, owned by it; null without a
    // window system.
    virtual ToolPalette* CreateToolPalette(bool inGame, PlatformWindow* parent);
    // Shows the end-of-game dialog modally: 0 when it ends with OK (the
    // player leaves the game), 1 otherwise.
    virtual std::int32_t ShowEndGame(const EndGameReport& report, PlatformWindow* parent);
    // A notice for the player: an alert box.
    virtual void ShowMessage(const std::string& text);
    // A report for the player: nothing without a map.
    virtual void ShowReport(const ScenReport& report);

private:
    WindowFactory* m_previous = nullptr;
};
