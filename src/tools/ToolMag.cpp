/*
 * Changes the view's zoom by one level per click about the clicked point, left for in and right
 * for out; the end of a left drag and a double click count as left clicks.
 */
#include "tools/ToolMag.h"

#include "tools/ToolView.h"

void ToolMag::OnLeftClick(const ToolEvent& event)
{
    if (event.view == nullptr)
        return;
    const std::int32_t zoom = event.view->GetZoom();
    // Level 2 still goes to 1; at 1 nothing happens.
    if (zoom > kInnermostZoom)
        event.view->SetZoomAt(zoom - 1, event.GetMapPoint());
}

void ToolMag::OnLeftDragEnd(const ToolEvent& event)
{
    OnLeftClick(event);
}

void ToolMag::OnLeftDoubleClick(const ToolEvent& event)
{
    OnLeftClick(event);
}

void ToolMag::OnRightClick(const ToolEvent& event)
{
    if (event.view == nullptr)
        return;
    const std::int32_t zoom = event.view->GetZoom();
    if (zoom < kOutermostZoom)
        event.view->SetZoomAt(zoom + 1, event.GetMapPoint());
}

std::int32_t ToolMag::GetCursorId() const
{
    return IsRightDragging() ? 3 : 1;
}
