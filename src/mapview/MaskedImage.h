#pragma once

#include "mapview/BetterBitmap.h"

#include <QImage>
#include <QRgb>

#include <memory>
#include <string>

class MaskedImageDC;

// A picture with one transparent colour: at load a mask is built that is
// white (1) where the picture has that colour and black elsewhere, and those
// pixels of the picture become black, so the picture can be drawn over
// anything by an AND of the mask and an OR of the picture.
class MaskedImage
{
public:
    // From a picture file; an unreadable file gives an empty image.
    MaskedImage(const std::string& path, QRgb transparent);
    // From a picture in memory (the art the program draws itself).
    MaskedImage(const QImage& picture, QRgb transparent);
    virtual ~MaskedImage();
    MaskedImage(const MaskedImage&) = delete;
    MaskedImage& operator=(const MaskedImage&) = delete;

    bool IsEmpty() const { return m_image.IsNull(); }
    const BetterBitmap& GetImage() const { return m_image; }
    const QImage& GetMask() const { return m_mask; }
    QRgb GetTransparentColour() const { return m_transparent; }

    // The shared drawing context, made on the first request; each request
    // counts, and the context goes when the last user releases it.
    MaskedImageDC* GetDC();
    void ReleaseDC();
    int GetDCUseCount() const { return m_dcUses; }

private:
    void BuildMask();

    BetterBitmap m_image;
    QImage m_mask;
    QRgb m_transparent;
    std::unique_ptr<MaskedImageDC> m_dc;
    int m_dcUses = 0;
};
