#include "shell/GameDisplayModes.h"

#include "shell/GameStartupOptionsDialog.h"
#include "shell/VideoModeVisitor.h"

#include <QGuiApplication>
#include <QScreen>

QSize GameDisplayModes::GetScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size() : QSize(0, 0);
}

std::int32_t GameDisplayModes::GetScreenDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : 0;
}

bool GameDisplayModes::IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits, QSize screen,
                                       std::int32_t depth)
{
    const std::int32_t deepest = depth >= 24 ? 32 : depth;
    return width > 0 && height > 0 && width <= screen.width() && height <= screen.height() && bits <= deepest;
}

bool GameDisplayModes::IsModeSupported(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    return IsModeSupported(width, height, bits, GetScreenSize(), GetScreenDepth());
}

void GameDisplayModes::EnumerateModes(VideoModeVisitor& visitor, QSize screen, std::int32_t depth)
{
    const auto report = [&](std::int32_t width, std::int32_t height) {
        for (std::int32_t bits : {16, 32})
            if (IsModeSupported(width, height, bits, screen, depth) && !visitor.Visit({width, height, bits, 60}))
                return false;
        return true;
    };
    if (!report(screen.width(), screen.height()))
        return;
    for (const auto& [index, entry] : GameStartupOptionsDialog::GetResolutionTable())
        if (!report(entry.width, entry.height))
            return;
}

void GameDisplayModes::EnumerateModes(VideoModeVisitor& visitor)
{
    EnumerateModes(visitor, GetScreenSize(), GetScreenDepth());
}
