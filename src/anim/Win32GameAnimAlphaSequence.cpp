/*
 * Draws a picture sequence loaded from numbered pairs of files. GetFrameCount sets off the single
 * load, and Draw passes through it before touching the list, so callers need not load anything
 * first. Draw and GetExtent place a frame alike: the map point becomes view pixels and the hotspot
 * is subtracted, which puts the hotspot's pixel on the point.
 */
#include "anim/Win32GameAnimAlphaSequence.h"

#include "anim/Win32GameAnimRefreshContext.h"
#include "mapview/AlphaImage.h"

#include <QPainter>

#include <cstdio>

Win32GameAnimAlphaSequence::Win32GameAnimAlphaSequence(std::string base, QSize frame, QPoint step, QPoint hotspot)
    : m_base(std::move(base)), m_frame(frame), m_step(step), m_hotspot(hotspot)
{
}

Win32GameAnimAlphaSequence::~Win32GameAnimAlphaSequence() = default;

std::string Win32GameAnimAlphaSequence::ColourFile(const std::string& base, int frame)
{
    char digits[16];
    // Padded with zeros to three digits: frame 7 of base "x" gives "x007.bmp".
    std::snprintf(digits, sizeof digits, "%03d.bmp", frame);
    return base + digits;
}

std::string Win32GameAnimAlphaSequence::AlphaFile(const std::string& base, int frame)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03dA.bmp", frame);
    return base + digits;
}

void Win32GameAnimAlphaSequence::Load()
{
    if (m_loaded)
        return;
    // Set before reading, so that a sequence without readable files stays empty instead of being
    // tried again at each draw.
    m_loaded = true;
    for (int n = 0; n < kMaxFrames; ++n) {
        AlphaImage image;
        if (!image.LoadFromFiles(ColourFile(m_base, n), AlphaFile(m_base, n)) || image.IsEmpty())
            break;
        // Straight alpha, as the image keeps it: 0xAARRGGBB a pixel.
        QImage frame(static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()), QImage::Format_ARGB32);
        for (uint32_t y = 0; y < image.GetHeight(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(static_cast<int>(y)));
            for (uint32_t x = 0; x < image.GetWidth(); ++x)
                line[x] = image.GetPixel(x, y);
        }
        m_frames.push_back(std::move(frame));
    }
}

int Win32GameAnimAlphaSequence::GetFrameCount()
{
    Load();
    return static_cast<int>(m_frames.size());
}

void Win32GameAnimAlphaSequence::Draw(int frame, const FPPoint<int32_t>& at, GameAnimRefreshContext& context)
{
    auto* win32 = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    // The frame count is asked for last, so a call without a painter does not load the files.
    if (win32 == nullptr || win32->GetDC() == nullptr || frame < 0 || frame >= GetFrameCount())
        return;
    // Only the frame's area: a larger picture is cut to the frame size.
    const QImage& image = m_frames[static_cast<std::size_t>(frame)];
    win32->GetDC()->drawImage(win32->MapToView(at) - m_hotspot, image, QRect(QPoint(0, 0), m_frame));
}

FPRect<int32_t> Win32GameAnimAlphaSequence::GetExtent(const FPPoint<int32_t>& at, GameAnimRefreshContext& context)
{
    auto* win32 = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    // Without a view there is no scale to turn pixels into map units, so the extent shrinks to the
    // point itself.
    if (win32 == nullptr)
        return FPRect<int32_t>(at, at);
    // The frame size is in view pixels, so both corners are worked out there and then turned back
    // into map units.
    const QPoint topLeft = win32->MapToView(at) - m_hotspot;
    const QPoint bottomRight = topLeft + QPoint(m_frame.width(), m_frame.height());
    return FPRect<int32_t>(win32->ViewToMap(topLeft), win32->ViewToMap(bottomRight));
}
