/*
 * Works out which display modes the game may ask for and checks requests against them, without
 * switching the screen. The list comes from the primary screen and the start-up dialog's
 * resolution table, unless SetModeList has put a fixed list in their place. Support and refresh
 * rate questions run a visitor over that list. SetDisplayMode judges a request and records a
 * result code, which GetLastResult and GetLastErrorText read back later.
 */
#include "shell/GameDisplayModes.h"

#include "shell/GameStartupOptionsDialog.h"
#include "shell/OptimalRefreshRateSelector.h"
#include "shell/SupportedRefreshRateTester.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <map>

namespace
{
// Interface thread only, as every display call.
struct GameDisplayModeState
{
    // No value means the screen is asked; an empty list is a value too and means that no mode is
    // offered.
    std::optional<std::vector<VideoMode>> fixed;
    std::int32_t lastResult = GameDisplayModes::kOK;
};

GameDisplayModeState& GameDisplayModeStore()
{
    static GameDisplayModeState state;
    return state;
}
} // namespace

QSize GameDisplayModes::GetScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A zero size makes ListModes turn down every size, so a missing screen ends as an empty list.
    return screen != nullptr ? screen->size() : QSize(0, 0);
}

std::int32_t GameDisplayModes::GetScreenDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : 0;
}

std::int32_t GameDisplayModes::GetScreenRefreshRate()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 0;
    const double rate = screen->refreshRate();
    // Rounded to whole hertz, so 59.94 becomes 60. A rate outside the range is reported as 0,
    // which SetDisplayMode takes as a match for any rate.
    return rate > 0.0 && rate < 1000.0 ? static_cast<std::int32_t>(std::lround(rate)) : 0;
}

VideoMode GameDisplayModes::GetDesktopMode()
{
    // The first mode of a fixed list stands for the desktop.
    if (GameDisplayModeStore().fixed)
        return GameDisplayModeStore().fixed->empty() ? VideoMode{0, 0, 0, 0} : GameDisplayModeStore().fixed->front();
    const QSize screen = GetScreenSize();
    const std::int32_t depth = GetScreenDepth();
    // Depths of 24 and more count as 32, the same rule as in ListModes, so the desktop's mode can
    // be found in the list.
    return VideoMode{screen.width(), screen.height(), depth >= 24 ? 32 : depth, GetScreenRefreshRate()};
}

// Builds the list from its arguments and the resolution table alone, without asking the screen.
// For a 1920 by 1080 screen of depth 24, a table entry of 1024 by 768 gives both sizes at 16 and
// 32 bits, four modes in all. A depth below 16 gives none.
std::vector<VideoMode> GameDisplayModes::ListModes(QSize screen, std::int32_t depth, std::int32_t refreshRate)
{
    std::vector<VideoMode> modes;
    const std::int32_t deepest = depth >= 24 ? 32 : depth;
    const auto add = [&](std::int32_t width, std::int32_t height) {
        if (width <= 0 || height <= 0 || width > screen.width() || height > screen.height())
            return;
        for (std::int32_t bits : {16, 32}) {
            if (bits > deepest)
                continue;
            const VideoMode mode{width, height, bits, refreshRate};
            // The rate is left out of the comparison because one rate serves the whole list.
            bool listed = false;
            for (const VideoMode& other : modes)
                listed = listed || (other.width == width && other.height == height && other.bitsPerPixel == bits);
            if (!listed)
                modes.push_back(mode);
        }
    };
    // The screen's own size goes first, so it heads the list and a table entry of the same size is
    // dropped as a duplicate.
    add(screen.width(), screen.height());
    for (const auto& [index, entry] : GameStartupOptionsDialog::GetResolutionTable())
        add(entry.width, entry.height);
    return modes;
}

std::vector<VideoMode> GameDisplayModes::GetModes()
{
    if (GameDisplayModeStore().fixed)
        return *GameDisplayModeStore().fixed;
    // Built anew on each call, so a changed screen shows up in the next answer.
    return ListModes(GetScreenSize(), GetScreenDepth(), GetScreenRefreshRate());
}

void GameDisplayModes::SetModeList(std::optional<std::vector<VideoMode>> modes)
{
    // Passing no value goes back to the screen's own modes.
    GameDisplayModeStore().fixed = std::move(modes);
}

void GameDisplayModes::EnumerateModes(VideoModeVisitor& visitor, const std::vector<VideoMode>& modes)
{
    // A visitor that returns false ends the walk and does not see the remaining modes.
    for (const VideoMode& mode : modes)
        if (!visitor.Visit(mode))
            return;
}

void GameDisplayModes::EnumerateModes(VideoModeVisitor& visitor, QSize screen, std::int32_t depth)
{
    // The caller gives no rate, so the listed modes carry 60.
    EnumerateModes(visitor, ListModes(screen, depth, 60));
}

void GameDisplayModes::EnumerateModes(VideoModeVisitor& visitor)
{
    EnumerateModes(visitor, GetModes());
}

bool GameDisplayModes::IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits,
                                       const std::vector<VideoMode>& modes)
{
    // The tester is given size and depth but no rate, so the answer does not depend on a wanted
    // rate.
    SupportedRefreshRateTester tester(width, height, bits);
    EnumerateModes(tester, modes);
    return tester.IsFound();
}

bool GameDisplayModes::IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits, QSize screen,
                                       std::int32_t depth)
{
    return IsModeSupported(width, height, bits, ListModes(screen, depth, 60));
}

bool GameDisplayModes::IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    return IsModeSupported(width, height, bits, GetModes());
}

std::int32_t GameDisplayModes::GetOptimalRefreshRate(std::int32_t width, std::int32_t height, std::int32_t bits,
                                                     const std::vector<VideoMode>& modes)
{
    OptimalRefreshRateSelector selector(width, height, bits);
    EnumerateModes(selector, modes);
    return selector.GetResult();
}

bool GameDisplayModes::SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bits,
                                      std::int32_t refreshRate, std::int32_t* chosenRate)
{
    std::int32_t& result = GameDisplayModeStore().lastResult;
    // Cleared first, so the caller reads 0 after any failure.
    if (chosenRate != nullptr)
        *chosenRate = 0;
    const std::vector<VideoMode> modes = GetModes();
    // An empty list from the screen fails here, even for the desktop's mode. An empty fixed list
    // goes on: 0 by 0 still succeeds, and a real size ends as kModeNotOffered.
    if (modes.empty() && !GameDisplayModeStore().fixed) {
        result = kNoScreen;
        return false;
    }
    if (width == 0 && height == 0) {
        // The desktop's own mode at the screen's own rate.
        result = kOK;
        if (chosenRate != nullptr)
            *chosenRate = GameDisplayModeStore().fixed ? 0 : GetScreenRefreshRate();
        return true;
    }
    if (width < 0 || height < 0) {
        result = kInvalidSize;
        return false;
    }
    // Only -1 asks for the best rate; other values are taken as they are. Against a list at 60, a
    // request for 75 fails, while 0 accepts the mode at whatever rate it has.
    const std::int32_t rate = refreshRate == -1 ? GetOptimalRefreshRate(width, height, bits, modes) : refreshRate;
    bool offered = false;
    for (const VideoMode& mode : modes)
        offered = offered || (mode.width == width && mode.height == height && mode.bitsPerPixel == bits &&
                              (rate == 0 || mode.refreshRate == rate));
    if (!offered) {
        result = kModeNotOffered;
        return false;
    }
    result = kOK;
    // Reports the rate that was asked for or selected, so a request with 0 gets 0 back and not the
    // matched mode's rate.
    if (chosenRate != nullptr)
        *chosenRate = rate;
    return true;
}

std::int32_t GameDisplayModes::GetLastResult()
{
    // Holds kOK until the first SetDisplayMode; the other queries leave it alone.
    return GameDisplayModeStore().lastResult;
}

std::string GameDisplayModes::GetLastErrorText()
{
    return GetResultText(GetLastResult());
}

std::string GameDisplayModes::GetResultText(std::int32_t code)
{
    static const std::map<std::int32_t, std::string> texts = {
        {kOK, "The request completed successfully."},
        {kNoScreen, "There is no screen to show the game on."},
        {kModeNotOffered, "The display does not offer that mode."},
        {kInvalidSize, "The width or height of the mode is not valid."},
    };
    const auto found = texts.find(code);
    // Codes outside the table get a general text, so any number may be passed.
    return found != texts.end() ? found->second : "Unknown error.";
}
