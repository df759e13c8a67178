/*
 * Turns a left click into an air strike request for the player's side. A click finds the game
 * behind the view, tests the point, counts the waiting sorties and hands the request to the
 * document. The count decides the wording of the status line and the map message, not whether the
 * request goes out. A failed request beeps and leaves the tool selected.
 */
#include "tools/ToolAirStrike.h"

#include "app/GameDocument.h"
#include "map/Map.h"
#include "mapview/MapMessages.h"
#include "scenario/ScenSide.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <string>

#include <QApplication>

std::int32_t ToolAirStrike::GetCursorId() const
{
    return IsRightDragging() ? 3 : 5;
}

std::int32_t ToolAirStrike::CountWaitingSorties(const ScenSide* side)
{
    if (side == nullptr)
        return 0;
    // The published copy: the live list belongs to the simulation thread.
    const ScenSide::AirSortieSnapshot snapshot = side->GetAirSortieSnapshot();
    std::int32_t waiting = 0;
    // A sortie counts while its time is later than now less FPDuration(1), so one due exactly now
    // still counts and one due exactly that much earlier does not.
    for (const FPDateTime& sortie : snapshot.sorties)
        if (snapshot.now - FPDuration(1) < sortie)
            ++waiting;
    return waiting;
}

std::string ToolAirStrike::DescribeStrikeCall(std::int32_t waitingSorties)
{
    if (waitingSorties <= 0)
        return "Air strike asked for, but no aircraft are waiting for your side: none will fly until sorties "
               "become available.";
    return "Air strike called: one of " + std::to_string(waitingSorties) +
           (waitingSorties == 1 ? " waiting sortie" : " waiting sorties") +
           " flies at once and strikes the marked point within the minute.";
}

bool ToolAirStrike::RequestStrikeAt(const ToolEvent& event)
{
    auto* game = event.view != nullptr ? dynamic_cast<GameDocument*>(event.view->GetDocument()) : nullptr;
    const Map* map = game != nullptr ? game->GetMap() : nullptr;
    if (map == nullptr)
        return false;
    const FPPoint<std::int32_t> point = event.GetMapPoint();
    FPPoint<std::int32_t> clamped = point;
    // Clamping leaves a point on the map where it is, so any difference afterwards means the click
    // was off it.
    map->ClampToMap(clamped);
    if (clamped.x != point.x || clamped.y != point.y) {
        ShowToolStatus("No air strike: the point is off the map.");
        return false;
    }
    // Counted before the request is sent, so the text describes the sorties as they stood when the
    // player clicked.
    const std::int32_t waiting = CountWaitingSorties(game->GetSide());
    game->RequestStrike(point);
    // The player sees that the call went, where, and whether anything flies.
    const std::string text = DescribeStrikeCall(waiting);
    ShowToolStatus(text);
    MapMessages::Add(waiting > 0 ? "Air strike called." : "Air strike: no aircraft available.", MapMessages::kReport,
                     point, -1, MapMessages::GetReportColour(waiting > 0 ? 1 : 2), 1);
    return true;
}

void ToolAirStrike::OnLeftClick(const ToolEvent& event)
{
    if (!RequestStrikeAt(event)) {
        QApplication::beep();
        return;
    }
    if (!event.shift)
        SelectTool(ToolId::kArrow);
}
