/*
 * Keeps the eighteen effect factors of a terrain layer in one flat array and stores them together
 * with the layer's height. The hit, move and visibility accessors check an index against their own
 * group, add the group's offset and go through GetAttribute or SetAttribute, so a changed factor
 * is marked as modified in one place.
 */
#include "map/MapRegionLayer.h"

#include "map/MapCode.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"

namespace
{
const CPodClassImp<MapRegionLayer, CPodAbstractFactoryImp<MapRegionLayer>> s_mapRegionLayerClass(
    MapContainer::GetStaticClassID(), *CPodClassRegistry::Get());

bool InRange(int index, int count)
{
    return index >= 0 && index < count;
}
} // namespace

MapRegionLayer::MapRegionLayer()
{
    // Factors 0 to 7 (hit and move) start at 1, which for movement means no hindrance; 8 to 17
    // (visibility) start at 0.
    m_attributes.fill(CPodFloat());
    for (int i = 0; i < kFirstVisAttribute; ++i)
        m_attributes[static_cast<std::size_t>(i)] = CPodFloat(1);
}

const CPodClass& MapRegionLayer::GetClass() const
{
    return s_mapRegionLayerClass;
}

void MapRegionLayer::Serialize(CPodArchive& archive)
{
    // The order is the archive layout: base data, height, then the factors by index. Regrouping
    // the array would change what stored values mean.
    MapContainer::Serialize(archive);
    archive.SerializeInt32(m_height);
    for (CPodFloat& attribute : m_attributes)
        archive.SerializeFloat(attribute);
}

void MapRegionLayer::Accept(MapCode& code)
{
    code.VisitRegionLayer(*this);
    MapContainer::Accept(code);
}

void MapRegionLayer::SetHeight(std::int32_t height)
{
    m_height = height;
    MarkModified();
}

CPodFloat MapRegionLayer::GetAttribute(int index) const
{
    return InRange(index, kAttributeCount) ? m_attributes[static_cast<std::size_t>(index)] : CPodFloat();
}

void MapRegionLayer::SetAttribute(int index, CPodFloat value)
{
    if (!InRange(index, kAttributeCount))
        return;
    m_attributes[static_cast<std::size_t>(index)] = value;
    MarkModified();
}

CPodFloat MapRegionLayer::GetHitEffect(int index) const
{
    return InRange(index, kHitEffectCount) ? GetAttribute(index) : CPodFloat();
}

void MapRegionLayer::SetHitEffect(int index, CPodFloat value)
{
    if (InRange(index, kHitEffectCount))
        SetAttribute(index, value);
}

CPodFloat MapRegionLayer::GetMoveEffect(int movementType) const
{
    // The group's own check is needed: movement type 5 reads index 2 + 5 = 7, but type 6 would
    // reach 8, the first visibility factor.
    return InRange(movementType, kMoveEffectCount) ? GetAttribute(kFirstMoveAttribute + movementType) : CPodFloat();
}

void MapRegionLayer::SetMoveEffect(int movementType, CPodFloat value)
{
    if (InRange(movementType, kMoveEffectCount))
        SetAttribute(kFirstMoveAttribute + movementType, value);
}

CPodFloat MapRegionLayer::GetVisEffect(int slot) const
{
    return InRange(slot, kVisEffectCount) ? GetAttribute(kFirstVisAttribute + slot) : CPodFloat();
}

void MapRegionLayer::SetVisEffect(int slot, CPodFloat value)
{
    if (InRange(slot, kVisEffectCount))
        SetAttribute(kFirstVisAttribute + slot, value);
}
