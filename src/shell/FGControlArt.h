#pragma once

#include <QImage>

#include <string>

// The pictures of the game window's controls, drawn at build time into the
// content root (Graphics/UI, Graphics/Weather): loaded once on first use and
// kept for the program's life. A missing picture is an empty image, which the
// controls draw as nothing.
class FGControlArt
{
public:
    // The picture at the path under the content root, e.g. "Graphics/UI/Speed.bmp".
    static const QImage& Get(const std::string& relativePath);
    // A picture whose alpha comes from its twin with "A" before ".bmp".
    static const QImage& GetWithAlpha(const std::string& relativePath);
    // The bitmap resource of the number (Graphics/UI/Bitmaps/<id>.bmp).
    static const QImage& GetBitmap(int resourceId);
};
