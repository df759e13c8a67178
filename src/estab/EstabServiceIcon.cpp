/*
 * Holds the four colours and the symbol value of a service, passes both through the archive in one
 * fixed order, and checks every colour index before it reaches the array.
 */
#include "estab/EstabServiceIcon.h"

#include "pod/CPodArchive.h"

void EstabServiceIcon::Serialize(CPodArchive& archive)
{
    for (FPColor& colour : m_colours)
        archive.SerializeStorable(colour);
    archive.SerializeIntAsByte(m_symbolValue);
}

FPColor EstabServiceIcon::GetColour(std::int32_t index) const noexcept
{
    return index >= 0 && index < kColourCount ? m_colours[static_cast<std::size_t>(index)] : FPColor();
}

void EstabServiceIcon::SetColour(std::int32_t index, FPColor colour) noexcept
{
    if (index >= 0 && index < kColourCount)
        m_colours[static_cast<std::size_t>(index)] = colour;
}
