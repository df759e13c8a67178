#pragma once

#include "mapview/Win32UnitGlyph.h"

// The APP-6-style sheet: one column of 130-pixel cells whose symbol's
// opacity is painted in the symbol variant's colour over the icon's fill, in
// a frame 4 wide by 3 high.
class Win32UnitGlyph_APP6 final : public Win32UnitGlyph
{
public:
    using Win32UnitGlyph::Win32UnitGlyph;

    static constexpr QRectF kDestination{-0.5, -0.375, 1.0, 0.75};

    // Always the symbol number's row, whatever the symbol set in use.
    void Draw(D2D::D2DService& service, const ForceIconColours& colours, const ForceIconUnitValues& unit) override;
    // Row i is (2, 130 i + 17) .. (130, 130 i + 113).
    QRectF GetSourceRect(std::int32_t row) const override;
};
