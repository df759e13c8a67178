#include "tools/ToolAirStrike.h"

#include "app/GameDocument.h"
#include "map/Map.h"
#include "tools/ToolView.h"

#include <QApplication>

std::int32_t ToolAirStrike::GetCursorId() const
{
    return IsRightDragging() ? 3 : 5;
}

bool ToolAirStrike::RequestStrikeAt(const ToolEvent& event)
{
    auto* game = event.view != nullptr ? dynamic_cast<GameDocument*>(event.view->GetDocument()) : nullptr;
    const Map* map = game != nullptr ? game->GetMap() : nullptr;
    if (map == nullptr)
        return false;
    const FPPoint<std::int32_t> point = event.GetMapPoint();
    FPPoint<std::int32_t> clamped = point;
    map->ClampToMap(clamped);
    if (clamped.x != point.x || clamped.y != point.y)
        return false;
    game->RequestStrike(point);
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
