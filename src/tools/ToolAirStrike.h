#pragma once

#include "tools/ToolState.h"

#include <cstdint>
#include <string>

class ScenSide;

// Calls an air strike on the clicked point of the map. A click off the map
// only beeps and keeps the tool; a strike goes to the game as the player's
// action (through the network, so every machine and the recording see it)
// and, unless Shift is held, the tool goes back to the arrow.
class ToolAirStrike final : public ToolState
{
public:
    std::int32_t GetToolId() const override { return ToolId::kAirStrike; }
    void OnLeftClick(const ToolEvent& event) override;
    // 3 while right-dragging, else 5.
    std::int32_t GetCursorId() const override;

    // Sends the strike at the event's point; false when the click was off
    // the map or there was no game to send it to.
    static bool RequestStrikeAt(const ToolEvent& event);
    // The side's sorties still waiting, from what the simulation last
    // published; what the status line says of a call given that count.
    static std::int32_t CountWaitingSorties(const ScenSide* side);
    static std::string DescribeStrikeCall(std::int32_t waitingSorties);
};
