/*
 * Declares a label that keeps its text, position, colour, layer code, font kind and style bits
 * together with one size per display level. The getters read the fields directly, while the
 * setters also record the change. BuildMapTextLogFont reads the sizes, font kind and style bits
 * through these getters to describe the font.
 */
#pragma once

#include "foundation/FPColor.h"
#include "foundation/FPPoint.h"
#include "map/MapLayerCodes.h"
#include "map/MapObj.h"

#include <array>
#include <cstdint>
#include <string>

// A label on the map, drawn at its own size for each display level.
class MapText : public MapObj
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 38; }
    static constexpr const char* GetStaticClassName() { return "MapText"; }
    // Fixes both the length of m_sizes and the number of sizes in the stored form, so changing it
    // breaks the reading of existing files.
    static constexpr int kLevelCount = 7;
    static constexpr std::int32_t kDefaultSize = 9;

    // Style flag bits.
    static constexpr std::int32_t kBold = 1;
    static constexpr std::int32_t kItalic = 2;
    // Each style has its own bit, so styles combine by OR: bold with underline is 1 | 4 = 5.
    static constexpr std::int32_t kUnderline = 4;
    static constexpr std::int32_t kCondensed = 8;
    static constexpr std::int32_t kExpanded = 16;

    MapText();

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    void Accept(MapCode& code) override;

    const std::string& GetText() const { return m_text; }
    FPPoint<std::int32_t> GetPosition() const { return m_position; }
    FPColor GetColour() const { return m_colour; }
    // There is no setter: the code keeps its initial value until Serialize loads another.
    std::int32_t GetCode() const { return m_code; }
    std::int32_t GetFontKind() const { return m_fontKind; }
    std::int32_t GetStyleFlags() const { return m_styleFlags; }
    // The size for level index 0..6 (display level - 1): the low 16 bits of
    // its entry; 0 for an index outside that range.
    std::int16_t GetSizeForLevel(std::int16_t levelIndex) const;

    void SetText(const std::string& text);
    void SetPosition(const FPPoint<std::int32_t>& position);
    void SetColour(FPColor colour);
    void SetSizeForLevel(std::int16_t levelIndex, std::int32_t size);
    void SetFontKind(std::int32_t kind);
    void SetStyleFlags(std::int32_t flags);

private:
    std::string m_text;
    FPPoint<std::int32_t> m_position;
    FPColor m_colour;
    std::int32_t m_code = MapLayerCodes::kText;
    std::array<std::int32_t, kLevelCount> m_sizes;
    std::int32_t m_fontKind = 0;
    std::int32_t m_styleFlags = 0;
};
