#pragma once

#include "app/WindowFactory.h"

// The windowed program's factory: the palette of task tools, the end-of-game
// report with its stamp, and messages and reports over the game's map.
class Win32WindowFactory final : public WindowFactory
{
public:
    // The notice's colour (0x00BBGGRR) and level over the map.
    static constexpr std::uint32_t kMessageColour = 0xFFFFC0;
    static constexpr std::int32_t kMessageLevel = 3;

    // The program's factory: the one made, else a factory of this kind made
    // now and kept for the run.
    static WindowFactory& GetOrMake();

    ToolPalette* CreateToolPalette(bool inGame, PlatformWindow* parent) override;
    std::int32_t ShowEndGame(const EndGameReport& report, PlatformWindow* parent) override;
    // "DEBUG: " and the text over the map, rather than a box in the player's way.
    void ShowMessage(const std::string& text) override;
    // The report's time, " - " and its text over the map, coloured by its
    // category, at its place and for its unit.
    void ShowReport(const ScenReport& report) override;
};
