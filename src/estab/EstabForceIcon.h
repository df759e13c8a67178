#pragma once

#include "foundation/FPColor.h"
#include "pod/CPodStorable.h"

#include <array>
#include <cstdint>

// The colours and symbol settings from which a unit of an establishment is
// drawn as a map symbol. Symbol value 0 is the size marker, 2 the symbol
// code, 3 the icon type.
class EstabForceIcon final : public CPodStorable
{
public:
    static constexpr std::int32_t kColourCount = 4;
    static constexpr std::int32_t kValueCount = 4;
    // The size markers run from Army Group's five crosses (0) to a
    // section's one dot (9).
    static constexpr std::int32_t kSizeMarkerValue = 0;
    static constexpr std::int32_t kSizeMarkerCount = 10;

    // Four black colours, symbol values 7, 0, 22, 14, flag off.
    EstabForceIcon();
    EstabForceIcon(const std::array<FPColor, kColourCount>& colours,
                   const std::array<std::int32_t, kValueCount>& values, bool flag);
    EstabForceIcon(const EstabForceIcon&) = default;
    EstabForceIcon& operator=(const EstabForceIcon&) = default;
    ~EstabForceIcon() = default;

    // The four colours (three 16-bit channels each), the four values as one
    // byte each (loading zero-extends), the flag as one byte.
    void Serialize(CPodArchive& archive) override;

    // Index 0..3; another index answers black or 0 and sets nothing.
    FPColor GetColour(std::int32_t index) const noexcept;
    void SetColour(std::int32_t index, FPColor colour) noexcept;
    std::int32_t GetValue(std::int32_t index) const noexcept;
    void SetValue(std::int32_t index, std::int32_t value) noexcept;
    bool GetFlag() const noexcept { return m_flag; }
    void SetFlag(bool flag) noexcept { m_flag = flag; }

    friend bool operator==(const EstabForceIcon& a, const EstabForceIcon& b)
    {
        return a.m_colours == b.m_colours && a.m_values == b.m_values && a.m_flag == b.m_flag;
    }

private:
    std::array<FPColor, kColourCount> m_colours;
    std::array<std::int32_t, kValueCount> m_values;
    bool m_flag = false;
};

// The icon of a unit without a valid establishment: white, dark red, dark red
// and black, symbol values 7, 0, 22, 14. Built at start-up, never changed.
const EstabForceIcon& GetFallbackForceIcon();
