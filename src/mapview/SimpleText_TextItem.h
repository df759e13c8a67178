#pragma once

#include "mapview/SimpleText_Item.h"

#include <cstdint>
#include <string>

class BetterBitmap;
class QFont;

// A line of text with an optional picture beside it (or above it, centred),
// in its own font and colour or the painter's. Font and picture belong to
// the block.
class SimpleText_TextItem final : public SimpleText_Item
{
public:
    enum Alignment : int
    {
        kLeft = 0,
        kCentred = 1,
        kRight = 2,
    };
    // A colour written as 0x00BBGGRR; kKeepColour keeps the painter's.
    static constexpr std::int64_t kKeepColour = -1;

    SimpleText_TextItem(const QFont* font, std::int64_t colour, std::string text, int alignment,
                        const BetterBitmap* picture);

    int Measure(QPainter& dc, int width) const override;
    void Draw(QPainter& dc, int width, int x, int y) const override;

    const std::string& GetText() const noexcept { return m_text; }
    const BetterBitmap* GetPicture() const noexcept { return m_picture; }
    std::int64_t GetColour() const noexcept { return m_colour; }

private:
    int TextFlags() const;

    const QFont* m_font;
    std::int64_t m_colour;
    std::string m_text;
    int m_alignment;
    const BetterBitmap* m_picture;
};
