#pragma once

#include <array>
#include <cstdint>

class MapText;

// The description of the font a map label is drawn in, field for field the
// platform's logical font: a negative height selects by character height,
// weight 400 or 700, the italic and underline bytes, the pitch-and-family
// byte and a face name of at most 31 characters (an empty name: the
// system's default face). The fields the labels never set stay 0.
struct MapTextLogFont
{
    static constexpr std::size_t kFaceNameSize = 32;
    // Pitch and family: the family in the high nibble, fixed pitch in bit 0.
    static constexpr std::uint8_t kFixedPitch = 0x01;
    static constexpr std::uint8_t kFamilyRoman = 0x10;
    static constexpr std::uint8_t kFamilySwiss = 0x20;
    static constexpr std::uint8_t kFamilyModern = 0x30;

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char, kFaceNameSize> faceName{};
};

// Fills the font of the label at the zoom level (1 to 6) and the scale (the
// pixels per zoomed-map pixel): the whole record cleared first, the height
// minus the scale times the label's size for the level, bold, italic and
// underline from its style flags, the face and pitch-and-family by its font
// kind: 0 "Arial", 1 "Comic Sans MS", 2 "Courier New", 3 "Tahoma", 4 "Times
// New Roman", 5 "Verdana"; any other kind leaves both empty.
void BuildMapTextLogFont(const MapText& text, MapTextLogFont& out, std::int16_t zoomLevel, std::int32_t scale);
