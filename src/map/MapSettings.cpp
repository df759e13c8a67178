/*
 * Holds a named set of byte flags for map layers: one per layer code for presence, and one per
 * display level and code for whether the layer is shown. Getters answer 0 for a level or code out
 * of range and setters ignore it without marking the object modified.
 */
#include "map/MapSettings.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapSettings, CPodFactoryImp<MapSettings>> s_mapSettingsClass(CPodPersistent::GetStaticClassID(),
                                                                     *CPodClassRegistry::Get());

bool IsLevel(int levelIndex)
{
    return levelIndex >= 0 && levelIndex < MapSettings::kLevelCount;
}
} // namespace

// A null name becomes an empty one, because a std::string must not be built from a null pointer.
MapSettings::MapSettings(const char* name) : m_name(name != nullptr ? name : "") {}

const CPodClass& MapSettings::GetClass() const
{
    return s_mapSettingsClass;
}

void MapSettings::Serialize(CPodArchive& archive)
{
    // The order of the fields and the sizes of both arrays are the archive format; the shown flags
    // go level by level, and by code within a level.
    CPodPersistent::Serialize(archive);
    archive.SerializeString(m_name);
    archive.SerializeShort(m_level);
    for (std::uint8_t& present : m_layerPresent)
        archive.SerializeByte(present);
    for (CodeBytes& level : m_layerShown)
        for (std::uint8_t& shown : level)
            archive.SerializeByte(shown);
}

// Replaces the name and level as well as the flags, and marks this object modified even when
// nothing differs.
void MapSettings::CopyFrom(const MapSettings& other)
{
    m_name = other.m_name;
    m_level = other.m_level;
    m_layerPresent = other.m_layerPresent;
    m_layerShown = other.m_layerShown;
    MarkModified();
}

void MapSettings::SetName(const char* name)
{
    m_name = name != nullptr ? name : "";
    MarkModified();
}

std::uint8_t MapSettings::GetLayerPresent(std::int32_t code) const
{
    return MapLayerCodes::IsValid(code) ? m_layerPresent[static_cast<std::size_t>(code)] : 0;
}

void MapSettings::SetLayerPresent(std::int32_t code, std::uint8_t present)
{
    if (!MapLayerCodes::IsValid(code))
        return;
    m_layerPresent[static_cast<std::size_t>(code)] = present;
    MarkModified();
}

std::uint8_t MapSettings::GetLayerShown(int levelIndex, std::int32_t code) const
{
    // Both indices are checked before either is used, since the array's operator[] does no bounds
    // check.
    if (!IsLevel(levelIndex) || !MapLayerCodes::IsValid(code))
        return 0;
    return m_layerShown[static_cast<std::size_t>(levelIndex)][static_cast<std::size_t>(code)];
}

void MapSettings::SetLayerShown(int levelIndex, std::int32_t code, std::uint8_t shown)
{
    if (!IsLevel(levelIndex) || !MapLayerCodes::IsValid(code))
        return;
    m_layerShown[static_cast<std::size_t>(levelIndex)][static_cast<std::size_t>(code)] = shown;
    MarkModified();
}
