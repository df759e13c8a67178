/*
 * Turns the two button sheets into images with real transparency and draws cells from them. Each
 * sheet is keyed on its first request and kept for the run, so an empty result is kept too; the
 * drawing methods then do nothing.
 */
#include "shell/FGToolPictures.h"

#include "shell/FGControlArt.h"

#include <QPainter>

namespace
{
// The sheet with its transparent colour made transparent.
QImage ToolPicturesKeyed(const QImage& sheet, QRgb transparent)
{
    if (sheet.isNull())
        return {};
    QImage keyed = sheet.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if ((keyed.pixel(x, y) & 0x00FFFFFFu) == (transparent & 0x00FFFFFFu))
                keyed.setPixel(x, y, 0);
    return keyed;
}
} // namespace

const QImage& FGToolPictures::GetTaskStrip()
{
    static const QImage strip = ToolPicturesKeyed(FGControlArt::GetBitmap(kTaskStrip), qRgb(255, 255, 255));
    return strip;
}

const QImage& FGToolPictures::GetToolSheet()
{
    static const QImage sheet = ToolPicturesKeyed(FGControlArt::GetBitmap(kToolSheet), qRgb(255, 0, 255));
    return sheet;
}

QRect FGToolPictures::TaskIconRect(int taskType)
{
    // Type 10 is column 2, row 1, so its cell starts at (25, 13).
    return QRect(12 * (taskType % 8) + 1, 12 * (taskType / 8) + 1, 11, 11);
}

QColor FGToolPictures::StateColour(bool enabled, bool selected)
{
    if (!enabled)
        return kDisabled;
    return selected ? kSelected : kNormal;
}

void FGToolPictures::DrawStencil(QPainter& painter, const QImage& sheet, const QRect& source, QPoint at,
                                 QColor colour)
{
    if (sheet.isNull())
        return;
    // Works on a copy, so the shared sheet keeps its colours.
    QImage stencil = sheet.copy(source);
    QPainter fill(&stencil);
    // SourceIn scales the fill by the alpha already there, so transparent pixels stay transparent.
    fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
    fill.fillRect(stencil.rect(), colour);
    fill.end();
    painter.drawImage(at, stencil);
}

void FGToolPictures::DrawMasked(QPainter& painter, const QImage& sheet, const QRect& source, QPoint at)
{
    if (!sheet.isNull())
        painter.drawImage(at, sheet, source);
}
