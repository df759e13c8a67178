#include "mapview/MaskedImage.h"

#include "mapview/MaskedImageDC.h"

MaskedImage::MaskedImage(const std::string& path, QRgb transparent) : m_transparent(transparent & 0x00FFFFFFu)
{
    m_image.LoadFromFile(path);
    BuildMask();
}

MaskedImage::MaskedImage(const QImage& picture, QRgb transparent) : m_transparent(transparent & 0x00FFFFFFu)
{
    m_image.Attach(picture);
    BuildMask();
}

MaskedImage::~MaskedImage() = default;

void MaskedImage::BuildMask()
{
    if (m_image.IsNull())
        return;
    QImage picture = m_image.Image().convertToFormat(QImage::Format_RGB32);
    m_mask = QImage(picture.size(), QImage::Format_Mono);
    m_mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    m_mask.fill(0);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((row[x] & 0x00FFFFFFu) == m_transparent) {
                m_mask.setPixel(x, y, 1);
                row[x] = qRgb(0, 0, 0);
            }
        }
    }
    m_image.Attach(picture);
}

MaskedImageDC* MaskedImage::GetDC()
{
    if (!m_dc)
        m_dc = std::make_unique<MaskedImageDC>(*this);
    ++m_dcUses;
    return m_dc.get();
}

void MaskedImage::ReleaseDC()
{
    if (m_dcUses == 0)
        return;
    if (--m_dcUses == 0)
        m_dc.reset();
}
