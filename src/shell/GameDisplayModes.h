#pragma once

#include <QSize>

#include <cstdint>

class VideoModeVisitor;

// The display modes of the desktop. The game never switches the screen's own
// mode: a mode is the size of the game's window on the current screen, full
// screen when it is the screen's size. So the modes a screen can show are the
// sizes up to its own, at its depth or less (a 24-bit screen shows 32-bit
// modes).
class GameDisplayModes
{
public:
    // The primary screen's size and depth; 0 x 0 without a screen.
    static QSize GetScreenSize();
    static std::int32_t GetScreenDepth();

    // Reports the screen's own size, then every size of the list of choices
    // that fits on it, each at 16 and, when the screen is that deep, 32 bits.
    static void EnumerateModes(VideoModeVisitor& visitor, QSize screen, std::int32_t depth);
    static void EnumerateModes(VideoModeVisitor& visitor);
    static bool IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits, QSize screen,
                                std::int32_t depth);
    static bool IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits);
};
