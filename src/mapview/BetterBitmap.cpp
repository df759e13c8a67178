/*
 * Makes, loads, copies and shrinks the pictures held by BetterBitmap. The creating and loading
 * methods replace the held image and leave it empty on failure, so a caller tests the result
 * before painting into it. A newly created image has undefined pixels until something is drawn
 * over them. The blit functions copy a bitmap onto a painter, while ShrinkBitmap builds a new
 * image and hands it over through Attach.
 */
#include "mapview/BetterBitmap.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <cstdint>

namespace {

// Takes the format of the image being painted on, so a later copy to it needs no pixel conversion.
// A painter without a device, or one on a device that is not an image, falls back to 32-bit RGB.
QImage::Format BetterBitmapSurfaceFormat(const QPainter& dc)
{
    QPaintDevice* device = dc.device();
    if (device != nullptr && device->devType() == QInternal::Image) {
        const QImage::Format format = static_cast<const QImage*>(device)->format();
        if (format != QImage::Format_Invalid) {
            return format;
        }
    }
    return QImage::Format_RGB32;
}

}  // namespace

bool BetterBitmap::CreateCompatible(const QPainter& dc, int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return false;
    }
    image_ = QImage(width, height, BetterBitmapSurfaceFormat(dc));
    return !image_.isNull();
}

bool BetterBitmap::CreateScreenCompatible(int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return false;
    }
    image_ = QImage(width, height, QImage::Format_RGB32);
    return !image_.isNull();
}

bool BetterBitmap::LoadFromFile(const std::string& path)
{
    QImage loaded;
    if (path.empty() || !loaded.load(QString::fromStdString(path))) {
        image_ = QImage();
        return false;
    }
    image_ = std::move(loaded);
    return true;
}

bool BlitBitmap(QPainter& dc, const BetterBitmap& bitmap, int x, int y)
{
    if (bitmap.IsNull()) {
        return false;
    }
    const QPainter::CompositionMode mode = dc.compositionMode();
    // Source mode overwrites the target pixels where the default mode would blend. The painter's
    // own mode is put back afterwards, so the caller's later drawing keeps it.
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(x, y, bitmap.Image());
    dc.setCompositionMode(mode);
    return true;
}

bool StretchBlitBitmap(QPainter& dc, const BetterBitmap& bitmap, const QRect& rect)
{
    if (bitmap.IsNull()) {
        return false;
    }
    const QPainter::CompositionMode mode = dc.compositionMode();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(rect, bitmap.Image());
    dc.setCompositionMode(mode);
    return true;
}

bool ShrinkBitmap(const QImage& source, int newWidth, int newHeight, BetterBitmap& destination)
{
    if (source.isNull() || newWidth <= 0 || newHeight <= 0 || newWidth > source.width() ||
        newHeight > source.height())
        return false;
    const QImage picture = source.convertToFormat(QImage::Format_RGB32);
    QImage shrunk(newWidth, newHeight, QImage::Format_RGB32);
    const std::int64_t width = picture.width();
    const std::int64_t height = picture.height();
    for (int y = 0; y < newHeight; ++y) {
        // Neighbouring blocks share their edges, so no source row is skipped or counted twice: 5
        // rows shrunk to 2 give rows 0-1 and 2-4. The products are 64-bit, as y * height can
        // exceed an int.
        const auto top = static_cast<int>(y * height / newHeight);
        const auto bottom = static_cast<int>((y + 1) * height / newHeight);
        auto* out = reinterpret_cast<QRgb*>(shrunk.scanLine(y));
        for (int x = 0; x < newWidth; ++x) {
            const auto left = static_cast<int>(x * width / newWidth);
            const auto right = static_cast<int>((x + 1) * width / newWidth);
            std::uint64_t sums[3] = {0, 0, 0};
            for (int sy = top; sy < bottom; ++sy) {
                const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(sy));
                for (int sx = left; sx < right; ++sx) {
                    sums[0] += static_cast<std::uint64_t>(qRed(row[sx]));
                    sums[1] += static_cast<std::uint64_t>(qGreen(row[sx]));
                    sums[2] += static_cast<std::uint64_t>(qBlue(row[sx]));
                }
            }
            // Not zero, because neither new size exceeds the source's, which leaves a block at
            // least one row and one column.
            const auto count = static_cast<std::uint64_t>(bottom - top) * static_cast<std::uint64_t>(right - left);
            out[x] = qRgb(static_cast<int>(sums[0] / count), static_cast<int>(sums[1] / count),
                          static_cast<int>(sums[2] / count));
        }
    }
    destination.Attach(std::move(shrunk));
    return true;
}
