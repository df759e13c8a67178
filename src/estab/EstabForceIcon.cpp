/*
 * Moves a map symbol's colours and settings to or from an archive in one fixed order and supplies
 * a shared fallback icon; every indexed accessor checks its bounds first.
 */
#include "estab/EstabForceIcon.h"

#include "pod/CPodArchive.h"

namespace
{
constexpr std::array<std::int32_t, EstabForceIcon::kValueCount> kDefaultValues = {7, 0, 22, 14};

// Tests the signed index before callers cast it to size_t, where -1 would become a huge subscript;
// with a count of 4, index 3 passes and 4 fails.
bool IsIndex(std::int32_t index, std::int32_t count)
{
    return index >= 0 && index < count;
}

const EstabForceIcon s_fallbackIcon(
    {FPColor(0xFFFF, 0xFFFF, 0xFFFF), FPColor(0x8000, 0, 0), FPColor(0x8000, 0, 0), FPColor(0, 0, 0)},
    kDefaultValues, false);
} // namespace

EstabForceIcon::EstabForceIcon() : m_values(kDefaultValues)
{
}

EstabForceIcon::EstabForceIcon(const std::array<FPColor, kColourCount>& colours,
                               const std::array<std::int32_t, kValueCount>& values, bool flag)
    : m_colours(colours), m_values(values), m_flag(flag)
{
}

void EstabForceIcon::Serialize(CPodArchive& archive)
{
    for (FPColor& colour : m_colours)
        archive.SerializeStorable(colour);
    // SetValue stores any integer, but a byte holds only 0..255, so a value outside that does not
    // survive saving and loading.
    for (std::int32_t& value : m_values)
        archive.SerializeIntAsByte(value);
    archive.SerializeByte(m_flag);
}

FPColor EstabForceIcon::GetColour(std::int32_t index) const noexcept
{
    return IsIndex(index, kColourCount) ? m_colours[static_cast<std::size_t>(index)] : FPColor();
}

void EstabForceIcon::SetColour(std::int32_t index, FPColor colour) noexcept
{
    if (IsIndex(index, kColourCount))
        m_colours[static_cast<std::size_t>(index)] = colour;
}

std::int32_t EstabForceIcon::GetValue(std::int32_t index) const noexcept
{
    return IsIndex(index, kValueCount) ? m_values[static_cast<std::size_t>(index)] : 0;
}

void EstabForceIcon::SetValue(std::int32_t index, std::int32_t value) noexcept
{
    if (IsIndex(index, kValueCount))
        m_values[static_cast<std::size_t>(index)] = value;
}

// The reference names a static object, so callers may keep it without owning it.
const EstabForceIcon& GetFallbackForceIcon()
{
    return s_fallbackIcon;
}
