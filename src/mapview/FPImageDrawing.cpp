/*
 * Turns 16-bit FPImage pixels into a 32-bit picture and paints it, either straight onto a painter
 * or into a bitmap made to fit.
 */
#include "mapview/FPImageDrawing.h"

#include "mapview/BetterBitmap.h"

#include "foundation/FPImage.h"

#include <QImage>
#include <QPainter>

void DrawFPImageToBitmap(const FPImage* image, BetterBitmap& bitmap)
{
    // The bitmap is created last in this test, so a missing or empty image is turned away before
    // the old picture is lost.
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0 ||
        !bitmap.CreateScreenCompatible(image->GetWidth(), image->GetHeight()))
        return;
    QPainter dc(&bitmap.Image());
    CopyFPImagePixels(dc, 0, 0, *image);
}

void CopyFPImagePixels(QPainter& dc, int x, int y, const FPImage& image)
{
    const std::uint16_t* pixels = image.LockPixels();
    if (pixels == nullptr) {
        image.UnlockPixels();
        return;
    }
    // Gathered into one picture and drawn once: the same pixels as setting
    // each on its own, without a painter call per pixel.
    QImage picture(image.GetWidth(), image.GetHeight(), QImage::Format_RGB32);
    // The stride is in bytes and an element takes two, so a stride of 12 steps 6 elements, even if
    // the image is only 5 wide.
    const int elementsPerRow = image.GetRowStride() / 2;
    for (int row = 0; row < image.GetHeight(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
        const std::uint16_t* elements = pixels + static_cast<std::ptrdiff_t>(elementsPerRow) * row;
        for (int column = 0; column < image.GetWidth(); ++column) {
            const std::uint16_t pixel = FPImage::DecodeElement(elements[column]);
            line[column] = qRgb(FPImage::GetRed(pixel), FPImage::GetGreen(pixel), FPImage::GetBlue(pixel));
        }
    }
    // The picture now holds its own copy of the pixels, so the lock can end before the painting.
    image.UnlockPixels();
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(x, y, picture);
    dc.restore();
}
