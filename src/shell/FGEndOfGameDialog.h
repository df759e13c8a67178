#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>
#include <string>

// The report of an ended game for the player's side: the commander, the
// result, the side's closing message and its losses. OK leaves the game;
// closing it otherwise stays with the map to look the battle over.
class FGEndOfGameDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 1960;
    static constexpr std::int32_t kHeading = 1961;
    static constexpr std::int32_t kResult = 1962;
    static constexpr std::int32_t kMessage = 1963;
    static constexpr std::int32_t kLosses = 1964;

    struct Report
    {
        std::string heading;
        std::string result;
        std::string message;
        std::string losses;
    };

    FGEndOfGameDialog(const Report& report, QWidget* parent);
    // False when closed with OK (the player leaves the game).
    bool Run();
};
