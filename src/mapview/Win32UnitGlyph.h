#pragma once

#include <QRectF>

#include <cstdint>

namespace D2D {
class D2DService;
}
class QImage;
struct ForceIconColours;
struct ForceIconUnitValues;

// The unit symbol at the centre of a modern force icon, drawn into the unit
// square of the painter's current transform (the renderer scales one unit to
// the symbol's pixel size). A glyph knows its symbol sheets and where a
// unit's symbol lies in them: the establishment's symbol and pictogram
// numbers are row numbers of the sheets. Interface thread only.
class Win32UnitGlyph
{
public:
    // The two sheets are images of the drawing service, by id; the
    // organisational one is used while the view shows military symbols.
    Win32UnitGlyph(std::int32_t organisationalImage, std::int32_t pictorialImage, bool useOrganisational);
    virtual ~Win32UnitGlyph();

    // The unit's symbol, in its colours, into the service's painter.
    virtual void Draw(D2D::D2DService& service, const ForceIconColours& colours, const ForceIconUnitValues& unit) = 0;
    // The sheet rectangle of a symbol row.
    virtual QRectF GetSourceRect(std::int32_t row) const = 0;

    // The sheet in use; null when the service holds no image under its id.
    const QImage* GetImage(const D2D::D2DService& service) const;
    void SetCellSize(std::int32_t cellSize) { m_cellSize = cellSize; }
    std::int32_t GetCellSize() const { return m_cellSize; }
    bool UsesOrganisational() const { return m_useOrganisational; }
    // The service's id of the sheet in use.
    std::int32_t GetImageId() const { return m_useOrganisational ? m_organisationalImage : m_pictorialImage; }

private:
    std::int32_t m_organisationalImage;
    std::int32_t m_pictorialImage;
    bool m_useOrganisational;
    std::int32_t m_cellSize = 0;
};
