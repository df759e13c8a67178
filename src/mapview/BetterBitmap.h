#pragma once

#include <QImage>

#include <string>

class QPainter;
class QRect;

// A picture the map view and its helpers draw into and copy from: an image in
// the pixel format of the surface it is copied to, so a copy is a plain move
// of rows. Interface thread only, as all drawing.
class BetterBitmap
{
public:
    BetterBitmap() = default;

    // A bitmap of the given size in the format of the painter's surface
    // (32-bit RGB when the surface is not an image); returns whether one was made.
    bool CreateCompatible(const QPainter& dc, int width, int height);
    // The same for a surface not yet known: the screen's 32-bit RGB.
    bool CreateScreenCompatible(int width, int height);
    // Loads a picture file; false (and the bitmap left empty) when it cannot be read.
    bool LoadFromFile(const std::string& path);

    bool IsNull() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    void Attach(QImage image) { image_ = std::move(image); }
    void Reset() { image_ = QImage(); }

private:
    QImage image_;
};

// Copies the whole bitmap to (x, y) of the painter's surface, replacing what
// was there (no blending); false when the bitmap is empty.
bool BlitBitmap(QPainter& dc, const BetterBitmap& bitmap, int x, int y);
// Stretches the whole bitmap into the rectangle; false when the bitmap is empty.
bool StretchBlitBitmap(QPainter& dc, const BetterBitmap& bitmap, const QRect& rect);
// Shrinks the picture to newWidth x newHeight (each no larger than the
// picture's) into the destination: each pixel the integer mean of the block of
// source pixels it covers. False, the destination untouched, for an empty
// picture or a size that is not a shrink.
bool ShrinkBitmap(const QImage& source, int newWidth, int newHeight, BetterBitmap& destination);
