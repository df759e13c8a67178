/*
 * Works out which grid points around a clicked point can be seen from it and gives them to the
 * view as one list. A confirmed click does the whole calculation with the line tool's query and
 * footprint, moving only the target from point to point. The result stays after the click and is
 * cleared when the tool is destroyed.
 */
#include "tools/ToolLOSArea.h"

#include "map/MapTerrainTable.h"
#include "tools/ToolLOS.h"
#include "tools/ToolView.h"

#include <QApplication>

#include <vector>

ToolLOSArea::~ToolLOSArea()
{
    // The clear is static and names no view, so the tool need not remember where it was clicked.
    ToolView::ClearAllLOSAreaLists();
}

void ToolLOSArea::OnLeftDragEnd(const ToolEvent& event)
{
    OnLeftClick(event);
}

void ToolLOSArea::OnLeftClickConfirmed(const ToolEvent& event)
{
    MapTerrainTable* terrain = ToolLOS::GetUsableTerrain();
    if (event.view == nullptr || terrain == nullptr || !ToolLOS::IsOnMap(event)) {
        QApplication::beep();
        return;
    }
    const FPPoint<std::int32_t> centre = event.GetMapPoint();
    std::vector<FPPoint<std::int32_t>> points;
    terrain->GetGridPointsInRadius(centre, ToolLOS::kAreaRadius, points);
    MapSightLine query = ToolLOS::MakePointQuery(centre, centre);
    ToolView::SightList seen;
    bool centreKept = false;
    for (const FPPoint<std::int32_t>& point : points) {
        query.target = point;
        const CPodFloat chance = terrain->GetSightProbability(query, ToolLOS::kFootprint, ToolLOS::kFootprint);
        if (point == centre) {
            seen.emplace_back(point, chance);
            centreKept = true;
        } else if (chance > CPodFloat(0)) {
            seen.emplace_back(point, chance);
        }
    }
    // The centre is listed even with a chance of 0, while other points need more than 0. If the
    // grid did not contain it, it is added here with a chance of 1.
    if (!centreKept)
        seen.emplace_back(centre, CPodFloat(1));
    event.view->SetLOSAreaList(std::move(seen));
}

void ToolLOSArea::OnLeftDoubleClick(const ToolEvent&)
{
    SelectTool(ToolId::kArrow);
}

std::int32_t ToolLOSArea::GetCursorId() const
{
    return IsRightDragging() ? 3 : 6;
}
