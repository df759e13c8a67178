#pragma once

#include "mapview/Win32UnitGlyph.h"

// The finished pictures of the 2525C-style sheets: one column of square cells
// of the sheet's pixel size; the sheet carries the colours and the side.
class Win32UnitGlyph_2525C final : public Win32UnitGlyph
{
public:
    using Win32UnitGlyph::Win32UnitGlyph;

    static constexpr QRectF kDestination{-0.5, -0.5, 1.0, 1.0};

    // The symbol number's row on the organisational sheet, else the pictogram number's.
    void Draw(D2D::D2DService& service, const ForceIconColours& colours, const ForceIconUnitValues& unit) override;
    // Row i is the cell (0, i * s) .. (s, i * s + s) for the cell size s.
    QRectF GetSourceRect(std::int32_t row) const override;
};
