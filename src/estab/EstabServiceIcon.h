#pragma once

#include "foundation/FPColor.h"
#include "pod/CPodStorable.h"

#include <array>
#include <cstdint>

// The colours and symbol value that the units of one service share.
class EstabServiceIcon final : public CPodStorable
{
public:
    static constexpr std::int32_t kColourCount = 4;

    // Four black colours, symbol value 0.
    EstabServiceIcon() = default;
    EstabServiceIcon(const EstabServiceIcon&) = default;
    EstabServiceIcon& operator=(const EstabServiceIcon&) = default;
    ~EstabServiceIcon() = default;

    // The four colours (three 16-bit channels each), then the symbol value as
    // one byte (loading zero-extends it).
    void Serialize(CPodArchive& archive) override;

    // Index 0..3; another index answers black and sets nothing.
    FPColor GetColour(std::int32_t index) const noexcept;
    void SetColour(std::int32_t index, FPColor colour) noexcept;
    std::int32_t GetSymbolValue() const noexcept { return m_symbolValue; }
    void SetSymbolValue(std::int32_t value) noexcept { m_symbolValue = value; }

    friend bool operator==(const EstabServiceIcon& a, const EstabServiceIcon& b)
    {
        return a.m_colours == b.m_colours && a.m_symbolValue == b.m_symbolValue;
    }

private:
    std::array<FPColor, kColourCount> m_colours{};
    std::int32_t m_symbolValue = 0;
};
