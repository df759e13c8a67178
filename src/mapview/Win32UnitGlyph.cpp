/*
 * Keeps the ids of two symbol sheets and a flag, set once by the constructor, that picks the sheet
 * a derived glyph draws from.
 */
#include "mapview/Win32UnitGlyph.h"

#include "mapview/D2DService.h"

Win32UnitGlyph::Win32UnitGlyph(std::int32_t organisationalImage, std::int32_t pictorialImage, bool useOrganisational)
    : m_organisationalImage(organisationalImage), m_pictorialImage(pictorialImage),
      m_useOrganisational(useOrganisational)
{
}

Win32UnitGlyph::~Win32UnitGlyph() = default;

const QImage* Win32UnitGlyph::GetImage(const D2D::D2DService& service) const
{
    return service.GetImage(m_useOrganisational ? m_organisationalImage : m_pictorialImage);
}
