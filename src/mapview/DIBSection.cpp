/*
 * Backs a DIB with a QImage, so the same pixels can be written through the base class's bits and
 * drawn by a painter. The base checks and stores the size, the image owns the memory, and SetBits
 * joins the two whenever the image is replaced.
 */
#include "mapview/DIBSection.h"

namespace {

QImage::Format DIBSectionFormat(std::int32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return QImage::Format_Mono;
    case 16:
        return QImage::Format_RGB555;
    case 24:
        return QImage::Format_BGR888;
    case 32:
        return QImage::Format_RGB32;
    default:
        return QImage::Format_Invalid;
    }
}

} // namespace

bool DIBSection::Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel)
{
    m_image = QImage();
    const QImage::Format format = DIBSectionFormat(bitsPerPixel);
    if (format == QImage::Format_Invalid || !CheckSize(width, height, bitsPerPixel))
        return false;
    m_image = QImage(width, height, format);
    // The base computes row addresses from its own stride, so an image with another row length
    // would be read and written at the wrong places.
    if (m_image.isNull() || m_image.bytesPerLine() != GetStride()) {
        m_image = QImage();
        CheckSize(0, 0, 0);
        return false;
    }
    if (bitsPerPixel == 1) {
        m_image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    }
    m_image.fill(0);
    SetBits(m_image.bits());
    return true;
}

bool DIBSection::CreateFromBitmap(std::int32_t bitsPerPixel, const QImage& image)
{
    const QImage::Format format = DIBSectionFormat(bitsPerPixel);
    if (image.isNull() || format == QImage::Format_Invalid)
        return false;
    if (!Create(image.width(), image.height(), bitsPerPixel))
        return false;
    m_image = image.convertToFormat(format);
    if (m_image.isNull() || m_image.bytesPerLine() != GetStride()) {
        Create(0, 0, 0);
        return false;
    }
    // The conversion gave m_image another buffer, so the pointer set by Create no longer applies.
    SetBits(m_image.bits());
    return true;
}
