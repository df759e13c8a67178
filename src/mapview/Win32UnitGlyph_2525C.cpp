/*
 * Copies one square cell of the sheet in use onto the unit square, without recolouring it. Painter
 * and sheet come from the service, the row from the unit's icon values.
 */
#include "mapview/Win32UnitGlyph_2525C.h"

#include "mapview/D2DService.h"
#include "mapview/ForceIconUnitValues.h"

#include <QPainter>

QRectF Win32UnitGlyph_2525C::GetSourceRect(std::int32_t row) const
{
    const double size = GetCellSize();
    // With a cell size of 64, row 2 spans (0, 128) to (64, 192).
    return QRectF(0.0, row * size, size, size);
}

void Win32UnitGlyph_2525C::Draw(D2D::D2DService& service, const ForceIconColours&, const ForceIconUnitValues& unit)
{
    QPainter* target = service.GetRenderTarget();
    const QImage* sheet = GetImage(service);
    if (target == nullptr || sheet == nullptr)
        return;
    const std::int32_t row = UsesOrganisational() ? unit.icon.GetValue(2) : unit.icon.GetValue(3);
    // A row the sheet does not hold draws nothing.
    if (row < 0 || !sheet->rect().contains(GetSourceRect(row).toAlignedRect()))
        return;
    target->save();
    target->setRenderHint(QPainter::SmoothPixmapTransform, true);
    target->setOpacity(1.0);
    target->drawImage(kDestination, *sheet, GetSourceRect(row));
    target->restore();
}
