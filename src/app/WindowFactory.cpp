/*
 * Holds the current window factory in one pointer and supplies the plain behaviour used without a
 * window system. Constructing a factory puts it in front of the previous one, and destroying it
 * brings that one back.
 */
#include "app/WindowFactory.h"

#include "foundation/FPAlert.h"

namespace
{
// Interface thread only, as every window.
WindowFactory* s_windowFactory = nullptr;
} // namespace

WindowFactory::WindowFactory() : m_previous(s_windowFactory)
{
    s_windowFactory = this;
}

WindowFactory::~WindowFactory()
{
    // The factory it replaced serves again.
    if (s_windowFactory == this)
        s_windowFactory = m_previous;
}

WindowFactory* WindowFactory::Get() noexcept
{
    return s_windowFactory;
}

ToolPalette* WindowFactory::CreateToolPalette(bool, PlatformWindow*)
{
    return nullptr;
}

std::int32_t WindowFactory::ShowEndGame(const EndGameReport&, PlatformWindow*)
{
    // No dialog was ended with OK, so the player stays in the game.
    return 1;
}

void WindowFactory::ShowMessage(const std::string& text)
{
    FPAlert alert(text.c_str());
}

void WindowFactory::ShowReport(const ScenReport&)
{
}
