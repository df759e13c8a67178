#include "anim/Win32ScenarioView.h"

#include "anim/GameAnimManager.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/ThreadResourceLock.h"
#include "mapview/D2DService.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

Win32ScenarioView::Win32ScenarioView(FPMapViewOptions* options) : Win32MapView(options) {}

Win32ScenarioView::~Win32ScenarioView() = default;

void Win32ScenarioView::SetDocument(ScenarioDocument* document, MapOffscreenCache* cache)
{
    m_document = document;
    SetOffscreenCache(cache);
    SetZoomAndScroll(kMaxZoom, QPoint(0, 0));
}

GameAnimManager& Win32ScenarioView::GetAnimManager() const
{
    return m_manager != nullptr ? *m_manager : GetGameAnimManager();
}

void Win32ScenarioView::Draw(QPainter& painter)
{
    GameAnimManager& manager = GetAnimManager();
    ThreadResourceLock lock(manager.GetLock(), true);
    PrepareDrawing();
    const QRect client = rect();
    D2D::D2DService::GetInstance().SetBindRect(client.left(), client.top(), client.left() + client.width(),
                                              client.top() + client.height());
    Win32MapView::Draw(painter);
    {
        Win32GameAnimRefreshContext context(&painter, -GetMapOrigin(), GetOptions());
        manager.DrawAll(context);
    }
    DrawDragRect(painter);
}

void Win32ScenarioView::SetDragRect(const FPRect<std::int32_t>& rectangle)
{
    m_dragRect = rectangle;
    Invalidate();
    update();
}

void Win32ScenarioView::ClearDragRect()
{
    SetDragRect(FPRect<std::int32_t>(-1, -1, -1, -1));
}

void Win32ScenarioView::DrawDragRect(QPainter& painter) const
{
    if (m_dragRect == FPRect<std::int32_t>(-1, -1, -1, -1))
        return;
    const int zoom = GetZoom();
    const QPoint origin = GetMapOrigin();
    const QPoint a = QPoint(m_dragRect.topLeft.x >> zoom, m_dragRect.topLeft.y >> zoom) + origin;
    const QPoint b = QPoint(m_dragRect.bottomRight.x >> zoom, m_dragRect.bottomRight.y >> zoom) + origin;
    painter.save();
    // A dotted outline that shows on any ground.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 0, Qt::DotLine));
    painter.drawPolyline(QPolygon({a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y()), a}));
    painter.restore();
}

bool Win32ScenarioView::OnCommand(std::int32_t command)
{
    FPMapViewOptions* options = GetOptions();
    switch (command) {
    case kUnitsCommand:
        options->ToggleSwitch(FPMapViewOptions::kUnitsShownSwitch);
        break;
    case kObjectivesCommand:
        options->ToggleSwitch(FPMapViewOptions::kObjectivesSwitch);
        break;
    case kVictoryObjectivesCommand:
        options->ToggleSwitch(FPMapViewOptions::kVictoryObjectivesSwitch);
        break;
    default:
        return Win32MapView::OnCommand(command);
    }
    Invalidate();
    update();
    return true;
}

bool Win32ScenarioView::IsCommandChecked(std::int32_t command) const
{
    switch (command) {
    case kUnitsCommand:
        return GetOptions()->GetSwitch(FPMapViewOptions::kUnitsShownSwitch);
    case kObjectivesCommand:
        return GetOptions()->GetSwitch(FPMapViewOptions::kObjectivesSwitch);
    case kVictoryObjectivesCommand:
        return GetOptions()->GetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch);
    default:
        return Win32MapView::IsCommandChecked(command);
    }
}
