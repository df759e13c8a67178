/*
 * Turns a map label into a QFont and lends it, with a pen in the text colour, to a painter. The
 * constructor goes through MakeLabelFont, which has a logical font filled in for the zoom level
 * and scale, converts it with MakeFont and adds the letter spacing. The painter's pen and font are
 * copied before either is changed and put back by the destructor, so the painter must outlive the
 * object.
 */
#include "mapview/MapTextFont.h"

#include "foundation/FPColor.h"
#include "map/MapText.h"
#include "map/MapTextLogFont.h"

#include <QPainter>

#include <algorithm>

QFont MapTextFont::MakeFont(const MapTextLogFont& logFont)
{
    QFont font;
    // The name ends at the first NUL, or at the end of the array when it has none.
    const std::size_t length =
        static_cast<std::size_t>(std::find(logFont.faceName.begin(), logFont.faceName.end(), '\0') -
                                 logFont.faceName.begin());
    if (length > 0)
        font.setFamily(QString::fromLatin1(logFont.faceName.data(), static_cast<qsizetype>(length)));
    const std::uint8_t family = logFont.pitchAndFamily & 0xF0;
    // Fixed pitch is tested before the family, so it wins over Roman; a family of 0 sets no hint.
    if ((logFont.pitchAndFamily & MapTextLogFont::kFixedPitch) != 0)
        font.setStyleHint(QFont::Monospace);
    else if (family == MapTextLogFont::kFamilyRoman)
        font.setStyleHint(QFont::Serif);
    else if (family != 0)
        font.setStyleHint(QFont::SansSerif);
    // A negative height is the characters' own height.
    const std::int64_t height = logFont.height < 0 ? -std::int64_t{logFont.height} : std::int64_t{logFont.height};
    // The height is 64 bits wide so that negating the lowest 32-bit value cannot overflow; a
    // height of 0 becomes 1, as QFont needs a pixel size above zero.
    font.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(height, 1, 4096)));
    font.setBold(logFont.weight >= 700);
    font.setItalic(logFont.italic != 0);
    font.setUnderline(logFont.underline != 0);
    return font;
}

int MapTextFont::GetCharacterSpacing(const MapText& text)
{
    const std::int32_t flags = text.GetStyleFlags();
    if ((flags & MapText::kCondensed) != 0)
        return -1;
    if ((flags & MapText::kExpanded) != 0)
        return 1;
    return 0;
}

QFont MapTextFont::MakeLabelFont(const MapText& text, std::int16_t zoomLevel, std::int32_t scale)
{
    MapTextLogFont logFont;
    BuildMapTextLogFont(text, logFont, zoomLevel, scale);
    QFont font = MakeFont(logFont);
    if (const int spacing = GetCharacterSpacing(text); spacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

MapTextFont::MapTextFont(QPainter& dc, const MapText& text, std::int16_t zoomLevel, std::int32_t scale,
                         std::uint32_t colour)
    : m_dc(dc), m_previousPen(dc.pen()), m_previousFont(dc.font())
{
    m_font = MakeLabelFont(text, zoomLevel, scale);
    m_spacing = GetCharacterSpacing(text);
    m_dc.setFont(m_font);
    const FPColor ink = colour == kOwnColour ? text.GetColour() : FPColor(colour);
    m_dc.setPen(QColor(ink.GetRed(), ink.GetGreen(), ink.GetBlue()));
}

MapTextFont::~MapTextFont()
{
    m_dc.setPen(m_previousPen);
    m_dc.setFont(m_previousFont);
}
