/*
 * Draws single frames cut from a vertical strip picture onto a painter-backed context. The picture
 * object is made on first need, and Draw relies on GetFrameCount having made it. The hotspot is
 * taken off after the conversion to view pixels, so it stays a pixel distance at every zoom.
 */
#include "anim/Win32GameAnimSequence.h"

#include "anim/Win32GameAnimRefreshContext.h"
#include "mapview/MaskedImage.h"

#include <QPainter>

Win32GameAnimSequence::Win32GameAnimSequence(std::string file, QSize frame, QPoint step, QPoint hotspot)
    : m_file(std::move(file)), m_frame(frame), m_step(step), m_hotspot(hotspot)
{
}

// Defined here because unique_ptr needs the complete MaskedImage type to delete it, and the header
// only declares it.
Win32GameAnimSequence::~Win32GameAnimSequence() = default;

void Win32GameAnimSequence::Load()
{
    // Tests the pointer, not the picture, so a picture that came out null is not tried again.
    if (!m_image)
        m_image = std::make_unique<MaskedImage>(m_file, QColor(255, 255, 255));
}

int Win32GameAnimSequence::GetFrameCount()
{
    Load();
    const int height = m_image->IsNull() ? 0 : m_image->GetSize().height();
    if (m_step.y() <= 0 || m_frame.height() <= 0 || m_frame.width() <= 0 || height < m_frame.height() ||
        m_image->GetSize().width() < m_frame.width())
        return 0;
    // The last frame must fit whole: height 100 with frame and step 32 gives 68 / 32 + 1 = 3.
    return (height - m_frame.height()) / m_step.y() + 1;
}

void Win32GameAnimSequence::Draw(int frame, const FPPoint<int32_t>& at, GameAnimRefreshContext& context)
{
    auto* win32 = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    // GetFrameCount comes last and loads the strip, so m_image is set once this test is passed.
    if (win32 == nullptr || win32->GetDC() == nullptr || frame < 0 || frame >= GetFrameCount())
        return;
    const QRect source(QPoint(0, frame * m_step.y()), m_frame);
    win32->GetDC()->drawImage(win32->MapToView(at) - m_hotspot, m_image->GetCutOut(), source);
}

FPRect<int32_t> Win32GameAnimSequence::GetExtent(const FPPoint<int32_t>& at, GameAnimRefreshContext& context)
{
    auto* win32 = dynamic_cast<Win32GameAnimRefreshContext*>(&context);
    if (win32 == nullptr)
        return FPRect<int32_t>(at, at);
    // Worked out from the frame size alone, without loading the picture; the pixel corners go back
    // to map coordinates, so the extent follows the zoom.
    const QPoint topLeft = win32->MapToView(at) - m_hotspot;
    const QPoint bottomRight = topLeft + QPoint(m_frame.width(), m_frame.height());
    return FPRect<int32_t>(win32->ViewToMap(topLeft), win32->ViewToMap(bottomRight));
}
