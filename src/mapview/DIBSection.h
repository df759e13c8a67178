#pragma once

#include "mapview/DIB.h"

#include <QImage>

// A DIB whose pixels live in an image that a painter can draw and copy: the
// bits of the base point into the image's rows (24-bit blue, green, red;
// 16-bit RGB555; 32-bit 0xffRRGGBB; 1-bit with 0 black and 1 white).
class DIBSection : public DIB
{
public:
    bool Create(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) override;
    // A section of the image's size and the depth, holding the image's
    // pixels; false when the image is empty or the depth not 1, 16, 24 or 32.
    bool CreateFromBitmap(std::int32_t bitsPerPixel, const QImage& image);

    const QImage& GetImage() const { return m_image; }
    QImage& GetImage() { return m_image; }

private:
    QImage m_image;
};
