#pragma once

#include "anim/GameAnimSequence.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <string>
#include <vector>

// A sequence of one pair of files per frame: base + three digits + ".bmp"
// holds the colours, the same + "A.bmp" the opacity (its blue channel).
// The frames are read once, on first use, up to the first pair that is
// missing or unreadable (an opacity picture smaller than its colours ends
// the list too); each is blended onto the map.
class Win32GameAnimAlphaSequence final : public GameAnimSequence
{
public:
    // No set holds more frames than this.
    static constexpr int kMaxFrames = 1000;

    Win32GameAnimAlphaSequence(std::string base, QSize frame, QPoint step, QPoint hotspot);
    ~Win32GameAnimAlphaSequence() override;

    void Draw(int frame, const FPPoint<int32_t>& at, GameAnimRefreshContext& context) override;
    int GetFrameCount() override;
    FPRect<int32_t> GetExtent(const FPPoint<int32_t>& at, GameAnimRefreshContext& context) override;

    const std::string& GetBase() const { return m_base; }
    QSize GetFrameSize() const { return m_frame; }
    QPoint GetHotspot() const { return m_hotspot; }
    // The names of frame n's two files.
    static std::string ColourFile(const std::string& base, int frame);
    static std::string AlphaFile(const std::string& base, int frame);

private:
    void Load();

    std::string m_base;
    QSize m_frame;
    QPoint m_step;
    std::vector<QImage> m_frames;
    QPoint m_hotspot;
    bool m_loaded = false;
};
