/*
 * Registers the altitude layer class under MapContainer's class ID and adds one stored integer to
 * what a container keeps. Visiting and validating lean on shared code, with the altitude hook and
 * the messages supplied here.
 */
#include "map/MapAltitudeLayer.h"

#include "map/MapCode.h"
#include "map/MapVectorValidation.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapAltitudeLayer, CPodFactoryImp<MapAltitudeLayer>> s_mapAltitudeLayerClass(MapContainer::GetStaticClassID(),
                                                                               *CPodClassRegistry::Get());
} // namespace

const CPodClass& MapAltitudeLayer::GetClass() const
{
    return s_mapAltitudeLayerClass;
}

void MapAltitudeLayer::Serialize(CPodArchive& archive)
{
    MapContainer::Serialize(archive);
    // Follows the container's fields with no version test, so this order must stay the same for
    // storing and loading.
    archive.SerializeInt32(m_altitude);
}

void MapAltitudeLayer::Accept(MapCode& code)
{
    code.VisitAltitudeLayer(*this);
    MapContainer::Accept(code);
}

MapObj* MapAltitudeLayer::Validate()
{
    return ValidateMapVectors(*this, 3, "Less than three points for MapAltitude",
                              "There is an illegal point in a MapAltitude");
}

void MapAltitudeLayer::SetAltitude(std::int32_t altitude)
{
    m_altitude = altitude;
    MarkModified();
}
