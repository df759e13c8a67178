/*
 * Builds a map label, reads and writes its stored form, and changes its fields. Serialize runs the
 * same sequence of calls for loading and saving, so that sequence is the file layout. The setters
 * store the new value and then call MarkModified, whereas Serialize writes the fields directly and
 * leaves the mark alone.
 */
#include "map/MapText.h"

#include "map/MapCode.h"
#include "map/MapVersions.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapText, CPodFactoryImp<MapText>> s_mapTextClass(MapObj::GetStaticClassID(), *CPodClassRegistry::Get());

// Fields that older files hold as int32 and newer ones as one byte.
void SerializeNarrowedField(CPodArchive& archive, std::int32_t& value)
{
    // A version 8 archive holds four bytes here and a version 9 archive one; taking the wrong
    // branch would shift every field that follows.
    if (archive.GetVersion() < MapVersions::kMapVersionTextByteFields)
        archive.SerializeInt32(value);
    else
        archive.SerializeIntAsByte(value);
}
} // namespace

MapText::MapText()
{
    // The array has no initializer of its own, so without this the sizes would be indeterminate.
    m_sizes.fill(kDefaultSize);
}

const CPodClass& MapText::GetClass() const
{
    return s_mapTextClass;
}

void MapText::Serialize(CPodArchive& archive)
{
    MapObj::Serialize(archive);
    archive.SerializeString(m_text);
    archive.SerializeInt32(m_position.x);
    archive.SerializeInt32(m_position.y);
    m_colour.Serialize(archive);
    SerializeNarrowedField(archive, m_code);
    // No count is stored: exactly kLevelCount entries are expected, even by older files.
    for (std::int32_t& size : m_sizes)
        archive.SerializeInt32(size);
    archive.SerializeIntAsByte(m_fontKind);
    SerializeNarrowedField(archive, m_styleFlags);
}

void MapText::Accept(MapCode& code)
{
    code.VisitText(*this);
}

std::int16_t MapText::GetSizeForLevel(std::int16_t levelIndex) const
{
    if (levelIndex < 0 || levelIndex >= kLevelCount)
        return 0;
    // An entry of 65545 comes back as 9, and one of 40000 as -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(m_sizes[static_cast<std::size_t>(levelIndex)]));
}

void MapText::SetText(const std::string& text)
{
    m_text = text;
    MarkModified();
}

void MapText::SetPosition(const FPPoint<std::int32_t>& position)
{
    m_position = position;
    MarkModified();
}

void MapText::SetColour(FPColor colour)
{
    m_colour = colour;
    MarkModified();
}

void MapText::SetSizeForLevel(std::int16_t levelIndex, std::int32_t size)
{
    // A bad index changes nothing, so the object is not marked as modified either.
    if (levelIndex < 0 || levelIndex >= kLevelCount)
        return;
    m_sizes[static_cast<std::size_t>(levelIndex)] = size;
    MarkModified();
}

void MapText::SetFontKind(std::int32_t kind)
{
    m_fontKind = kind;
    MarkModified();
}

void MapText::SetStyleFlags(std::int32_t flags)
{
    m_styleFlags = flags;
    MarkModified();
}
