#pragma once

#include "mapview/BetterBitmap.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <memory>
#include <string>

class MaskedImageDC;

// A picture with a transparency mask: every pixel of the transparent colour
// is transparent. The mask has one bit a pixel, 1 where transparent; once it
// is built the picture's transparent pixels are black, so ORing the picture
// onto an area the mask has cleared leaves only its opaque pixels.
// Interface thread only.
class MaskedImage
{
public:
    // From a picture file, or from a picture already in memory. A file that
    // cannot be read leaves the image empty: it then draws nothing.
    MaskedImage(const std::string& filePath, QColor transparentColour);
    MaskedImage(const QImage& picture, QColor transparentColour);
    virtual ~MaskedImage();

    MaskedImage(const MaskedImage&) = delete;
    MaskedImage& operator=(const MaskedImage&) = delete;

    bool IsNull() const { return image_.IsNull(); }
    QSize GetSize() const { return image_.Image().size(); }
    QColor GetTransparentColour() const { return transparentColour_; }
    // The picture (transparent pixels black) and the mask (1 where transparent).
    const BetterBitmap& GetImage() const { return image_; }
    const BetterBitmap& GetMask() const { return mask_; }
    // The opaque pixels alone, over a transparent background.
    const QImage& GetCutOut() const { return cutOut_; }

    // The shared drawing context, made on the first request; each call counts
    // one user, each ReleaseDC takes one off, and the last release destroys it.
    MaskedImageDC* GetDC();
    void ReleaseDC();
    int GetDCUseCount() const { return dcUseCount_; }

private:
    void BuildMask(QImage picture);

    BetterBitmap image_;
    BetterBitmap mask_;
    QColor transparentColour_;
    QImage cutOut_;
    std::unique_ptr<MaskedImageDC> dc_;
    int dcUseCount_ = 0;
};
