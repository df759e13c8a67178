#pragma once

#include <QFont>
#include <QPen>

#include <cstdint>

class MapText;
class QPainter;
struct MapTextLogFont;

// Sets a painter up for drawing one map label: the font built from the
// label's face kind, size and style flags (condensed labels one pixel
// tighter between characters, expanded ones one pixel looser; condensed
// wins when both are asked for), and the text colour. Gives the painter its
// font and pen back when it ends. Lives for the drawing of one label.
class MapTextFont
{
public:
    // The colour 0xFFFFFFFF asks for the label's own colour; any other is
    // an 0x00BBGGRR colour (the map view passes white).
    static constexpr std::uint32_t kOwnColour = 0xFFFFFFFFu;

    MapTextFont(QPainter& dc, const MapText& text, std::int16_t zoomLevel, std::int32_t scale, std::uint32_t colour);
    ~MapTextFont();
    MapTextFont(const MapTextFont&) = delete;
    MapTextFont& operator=(const MapTextFont&) = delete;

    const QFont& GetFont() const { return m_font; }
    // The extra space between characters, in pixels: -1, 0 or +1.
    int GetCharacterSpacing() const { return m_spacing; }

    // The font a logical font describes; an empty face name gives the
    // system's default face. Sizes are in pixels.
    static QFont MakeFont(const MapTextLogFont& logFont);
    // The spacing of the label's style flags.
    static int GetCharacterSpacing(const MapText& text);
    // The label's font at the zoom level and scale, its spacing included.
    static QFont MakeLabelFont(const MapText& text, std::int16_t zoomLevel, std::int32_t scale);

private:
    QPainter& m_dc;
    QFont m_font;
    QPen m_previousPen;
    QFont m_previousFont;
    int m_spacing = 0;
};
