/*
 * Turns a label's size, style bits and font kind into a logical font record. The record is cleared
 * first and then filled, so nothing from an earlier use of it survives, and fields not set here
 * stay 0.
 */
#include "map/MapTextLogFont.h"

#include "map/MapText.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
struct MapTextFace
{
    const char* name;
    std::uint8_t pitchAndFamily;
};

// The font kind is the index into this table, so reordering the rows would change the face of
// existing labels.
constexpr MapTextFace kMapTextFaces[] = {
    {"Arial", MapTextLogFont::kFamilySwiss},
    {"Comic Sans MS", MapTextLogFont::kFamilySwiss},
    {"Courier New", MapTextLogFont::kFamilyModern | MapTextLogFont::kFixedPitch},
    {"Tahoma", MapTextLogFont::kFamilyModern},
    {"Times New Roman", MapTextLogFont::kFamilyRoman},
    {"Verdana", MapTextLogFont::kFamilyModern},
};
} // namespace

void BuildMapTextLogFont(const MapText& text, MapTextLogFont& out, std::int16_t zoomLevel, std::int32_t scale)
{
    // Levels count from 1 and indices from 0; level 0 gives index -1, hence size 0 and height 0.
    const std::int32_t size = text.GetSizeForLevel(static_cast<std::int16_t>(zoomLevel - 1));
    out = MapTextLogFont{};
    // In 64 bits: neither a large scale nor a large size can overflow.
    const std::int64_t height = -(std::int64_t{scale} * size);
    // Scale 2 with size 9 gives -18; results beyond 32 bits stop at the nearer limit.
    out.height = static_cast<std::int32_t>(height < INT32_MIN ? INT32_MIN : (height > INT32_MAX ? INT32_MAX : height));
    const std::int32_t flags = text.GetStyleFlags();
    out.weight = (flags & MapText::kBold) != 0 ? 700 : 400;
    out.italic = (flags & MapText::kItalic) != 0 ? 1 : 0;
    out.underline = (flags & MapText::kUnderline) != 0 ? 1 : 0;
    const std::int32_t kind = text.GetFontKind();
    if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kMapTextFaces)))
        return;
    const MapTextFace& face = kMapTextFaces[kind];
    // Copies at most 31 characters; the cleared record supplies the terminating zero.
    std::strncpy(out.faceName.data(), face.name, MapTextLogFont::kFaceNameSize - 1);
    out.pitchAndFamily = face.pitchAndFamily;
}
