#pragma once

#include "shell/VideoModeVisitor.h"

#include <QSize>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The display modes of the desktop. The game never switches the screen's own
// mode: a mode is the size of the game's window on the current screen, full
// screen when it is the screen's size. The modes a screen offers are its own
// size and every size of the list of choices that fits on it, at 16 bits and,
// when the screen is that deep, 32 bits (a 24-bit screen shows 32-bit modes),
// each at the screen's refresh rate as the window system reports it.
//
// A test may put a fixed list of modes in the screen's place.
class GameDisplayModes
{
public:
    // The results the operations keep, and their texts.
    enum Result : std::int32_t
    {
        kOK = 0,
        kNoScreen = 1,
        kModeNotOffered = 2,
        kInvalidSize = 3,
    };

    // The primary screen's size, depth and refresh rate (whole hertz); 0
    // without a screen.
    static QSize GetScreenSize();
    static std::int32_t GetScreenDepth();
    static std::int32_t GetScreenRefreshRate();

    // The desktop's own mode: the fixed list's first mode when one is given,
    // else the primary screen's size, depth and rate.
    static VideoMode GetDesktopMode();
    // The modes a screen of that size, depth and rate offers.
    static std::vector<VideoMode> ListModes(QSize screen, std::int32_t depth, std::int32_t refreshRate);
    // The fixed list when one is given, else the primary screen's modes.
    static std::vector<VideoMode> GetModes();
    // Gives a fixed list in the screen's place; nullopt gives the screen back.
    static void SetModeList(std::optional<std::vector<VideoMode>> modes);

    // Hands every mode of the list to the visitor until it answers false.
    static void EnumerateModes(VideoModeVisitor& visitor, const std::vector<VideoMode>& modes);
    static void EnumerateModes(VideoModeVisitor& visitor, QSize screen, std::int32_t depth);
    static void EnumerateModes(VideoModeVisitor& visitor);

    // Whether some mode has exactly that size and depth, at any rate.
    static bool IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits,
                                const std::vector<VideoMode>& modes);
    static bool IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits, QSize screen,
                                std::int32_t depth);
    static bool IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits);
    // The highest rate at which that size and depth is offered; 0 when not.
    static std::int32_t GetOptimalRefreshRate(std::int32_t width, std::int32_t height, std::int32_t bits,
                                              const std::vector<VideoMode>& modes);

    // Takes a mode for the game's window: the refresh rate -1 asks for the
    // best the mode is offered at. False, with the result kept, when the
    // mode is not offered (the rate chosen is then 0). Width 0 is the
    // desktop's own mode. Changes nothing on the screen.
    static bool SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t refreshRate,
                               std::int32_t* chosenRate = nullptr);
    // The result of the last SetDisplayMode and its text.
    static std::int32_t GetLastResult();
    static std::string GetLastErrorText();
    // The text of a result; "Unknown error." for a code not in the table.
    static std::string GetResultText(std::int32_t code);
};
