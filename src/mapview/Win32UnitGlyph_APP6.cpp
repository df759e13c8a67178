/*
 * Cuts a unit's cell out of the sheet, recolours it as a mask and lays it over a filled, framed
 * rectangle. The painter's state is saved and restored around the drawing, so the caller's
 * settings survive.
 */
#include "mapview/Win32UnitGlyph_APP6.h"

#include "mapview/D2DService.h"
#include "mapview/ForceIconUnitValues.h"

#include <QImage>
#include <QPainter>

QRectF Win32UnitGlyph_APP6::GetSourceRect(std::int32_t row) const
{
    // Row 1 gives (2, 147) to (130, 243): 128 x 96 pixels, the same 4:3 shape as kDestination, so
    // the symbol is not distorted.
    return QRectF(QPointF(2.0, 130.0 * row + 17.0), QPointF(130.0, 130.0 * row + 113.0));
}

void Win32UnitGlyph_APP6::Draw(D2D::D2DService& service, const ForceIconColours& colours,
                               const ForceIconUnitValues& unit)
{
    QPainter* target = service.GetRenderTarget();
    const QImage* sheet = GetImage(service);
    if (target == nullptr || sheet == nullptr)
        return;
    const QRect source = GetSourceRect(unit.icon.GetValue(2)).toRect();
    if (!sheet->rect().contains(source))
        return;
    const auto toQColor = [](FPColor colour) { return QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue()); };
    // The symbol's opacity, as a mask in the variant's colour (the variant is
    // read as a 0x00BBGGRR colour, unfiltered).
    QImage mask = sheet->copy(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter tint(&mask);
        // SourceIn keeps the alpha already in the mask and replaces its colour, so transparent
        // pixels stay clear.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(mask.rect(), toQColor(FPColor(static_cast<std::uint32_t>(unit.icon.GetValue(1)))));
    }
    target->save();
    target->setOpacity(1.0);
    target->fillRect(kDestination, toQColor(colours.fill));
    target->setRenderHint(QPainter::Antialiasing, false);
    target->setRenderHint(QPainter::SmoothPixmapTransform, false);
    target->drawImage(kDestination, mask);
    target->setRenderHint(QPainter::Antialiasing, true);
    // The pen width is in the painter's units: a twentieth of the symbol's width.
    target->setPen(QPen(Qt::black, 0.05));
    target->setBrush(Qt::NoBrush);
    target->drawRect(kDestination);
    target->restore();
}
