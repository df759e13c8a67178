/*
 * Splits a picture by its transparent colour into a blackened picture, a one-bit mask and a
 * cut-out with alpha, and counts the users of one shared drawing context. Both constructors end in
 * BuildMask, which is skipped when there is no picture.
 */
#include "mapview/MaskedImage.h"

#include "mapview/MaskedImageDC.h"

MaskedImage::MaskedImage(const std::string& filePath, QColor transparentColour)
    : transparentColour_(transparentColour)
{
    BetterBitmap loaded;
    if (loaded.LoadFromFile(filePath))
        BuildMask(loaded.Image());
}

MaskedImage::MaskedImage(const QImage& picture, QColor transparentColour) : transparentColour_(transparentColour)
{
    if (!picture.isNull())
        BuildMask(picture);
}

MaskedImage::~MaskedImage() = default;

void MaskedImage::BuildMask(QImage picture)
{
    // Compared as opaque colours: the sheets are plain 24-bit pictures.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = transparentColour_.rgb();
    // The mask and the cut-out are taken before the loop, while the picture still shows the
    // transparent colour.
    QImage mask = picture.createMaskFromColor(transparent, Qt::MaskInColor);
    QImage cutOut = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        // Writing through scanLine detaches the picture, so the caller's image is not blackened.
        auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(y));
        auto* cut = reinterpret_cast<QRgb*>(cutOut.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (pixels[x] == transparent) {
                pixels[x] = qRgb(0, 0, 0);
                cut[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    image_.Attach(std::move(picture));
    mask_.Attach(std::move(mask));
    cutOut_ = std::move(cutOut);
}

MaskedImageDC* MaskedImage::GetDC()
{
    if (!dc_)
        dc_ = std::make_unique<MaskedImageDC>(*this);
    ++dcUseCount_;
    return dc_.get();
}

void MaskedImage::ReleaseDC()
{
    // An extra release is ignored and cannot take the count below zero.
    if (dcUseCount_ == 0)
        return;
    if (--dcUseCount_ == 0)
        dc_.reset();
}
