#include "mapview/BetterBitmap.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>

namespace {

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
