/*
 * Adds a flag, a value and a factor to a region layer and serializes them, in that order, after
 * the base layer's data. Loading fills the fields directly, while the setters also call
 * MarkModified. A visitor gets the layer itself first, then whatever MapRegionLayer::Accept passes
 * on.
 */
#include "map/MapLineLayer.h"

#include "map/MapCode.h"
#include "map/MapVectorValidation.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapLineLayer, CPodFactoryImp<MapLineLayer>> s_mapLineLayerClass(MapRegionLayer::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());
} // namespace

const CPodClass& MapLineLayer::GetClass() const
{
    return s_mapLineLayerClass;
}

void MapLineLayer::Serialize(CPodArchive& archive)
{
    MapRegionLayer::Serialize(archive);
    archive.SerializeByte(m_lineFlag);
    archive.SerializeInt32(m_lineValue);
    archive.SerializeFloat(m_lineFactor);
}

void MapLineLayer::Accept(MapCode& code)
{
    code.VisitLineLayer(*this);
    MapRegionLayer::Accept(code);
}

MapObj* MapLineLayer::Validate()
{
    // Two points are the fewest that make a segment; the two texts tell a line that is too short
    // from one with an illegal point.
    return ValidateMapVectors(*this, 2, "Less than two points for MapLine", "There is an illegal point in a MapLine");
}

void MapLineLayer::SetLineFlag(std::uint8_t flag)
{
    m_lineFlag = flag;
    MarkModified();
}

void MapLineLayer::SetLineValue(std::int32_t value)
{
    m_lineValue = value;
    MarkModified();
}

void MapLineLayer::SetLineFactor(CPodFloat factor)
{
    m_lineFactor = factor;
    MarkModified();
}
