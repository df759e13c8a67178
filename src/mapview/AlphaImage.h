#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DIB;
class QImage;
class QRect;

// A 32-bit picture with per-pixel transparency: pixels 0xAARRGGBB row by row.
// Its operations work in integers only. Sheets of patterns and sprites are
// loaded from a colour file and a second file whose blue channel is the alpha.
class AlphaImage
{
public:
    AlphaImage() = default;
    AlphaImage(const AlphaImage&) = default;
    AlphaImage& operator=(const AlphaImage&) = default;

    // All pixels transparent black; false (and empty) for a size that is not
    // positive or of 0x40000000 pixels or more.
    bool Create(std::uint32_t width, std::uint32_t height);
    // The pixels of the source inside the rectangle (clipped to the source;
    // false and empty when nothing is left).
    bool CreateCrop(const AlphaImage& source, const QRect& rect);
    // Colours from the first file, alpha from the blue channel of the
    // second; false, leaving the image empty, when either cannot be read or
    // the alpha picture is smaller than the colour picture.
    bool LoadFromFiles(const std::string& colourFile, const std::string& alphaFile);
    // The same from pictures already loaded.
    bool LoadFromImages(const QImage& colour, const QImage& alpha);

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::uint32_t GetPixelCount() const { return m_width * m_height; }
    bool IsEmpty() const { return m_pixels.empty(); }
    std::uint32_t GetPixel(std::uint32_t x, std::uint32_t y) const { return m_pixels[y * m_width + x]; }
    void SetPixel(std::uint32_t x, std::uint32_t y, std::uint32_t pixel) { m_pixels[y * m_width + x] = pixel; }
    const std::vector<std::uint32_t>& GetPixels() const { return m_pixels; }

    // A 24-bit copy without the alpha; false when the image is empty.
    bool ToDIB(DIB& dib) const;
    // Each colour channel becomes the mean of the three; alpha is kept.
    void MakeGrey();
    // Draws this image over a 24-bit bitmap of the same size, straight alpha;
    // false (nothing drawn) when the sizes differ.
    bool BlendOnto(DIB& dib) const;
    // The same with premultiplied colours.
    bool BlendPremultipliedOnto(DIB& dib) const;
    // Draws the other image over this one, premultiplied; false when the sizes differ.
    bool BlendPremultiplied(const AlphaImage& source);
    // Area-weighted resampling to the new size; false for a size Create refuses.
    bool Resample(std::uint32_t newWidth, std::uint32_t newHeight);
    // Nearest-neighbour rotation about the centre; what falls outside is transparent.
    void Rotate(float radians);

private:
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};
