#pragma once

#include "anim/GameAnimSequence.h"

#include <QPoint>
#include <QSize>

#include <memory>
#include <string>

class MaskedImage;

// A sequence whose frames lie one below the other in one picture (a strip),
// white being transparent: frame i starts i vertical steps below the top.
class Win32GameAnimSequence final : public GameAnimSequence
{
public:
    // The file is read on first use, from this path as it stands.
    Win32GameAnimSequence(std::string file, QSize frame, QPoint step, QPoint hotspot);
    ~Win32GameAnimSequence() override;

    void Draw(int frame, const FPPoint<int32_t>& at, GameAnimRefreshContext& context) override;
    // Frames that fit whole in the strip: none for a strip shorter than one
    // frame, a missing file or a step that is not positive.
    int GetFrameCount() override;
    FPRect<int32_t> GetExtent(const FPPoint<int32_t>& at, GameAnimRefreshContext& context) override;

    const std::string& GetFile() const { return m_file; }
    QSize GetFrameSize() const { return m_frame; }
    QPoint GetHotspot() const { return m_hotspot; }

private:
    void Load();

    std::string m_file;
    QSize m_frame;
    QPoint m_step;
    std::unique_ptr<MaskedImage> m_image;
    QPoint m_hotspot;
};
