/*
 * Registers the polygon layer class under MapRegionLayer's class ID and hands validation to the
 * shared vector check with a minimum of three points.
 */
#include "map/MapAreaLayer.h"

#include "map/MapCode.h"
#include "map/MapVectorValidation.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapAreaLayer, CPodFactoryImp<MapAreaLayer>> s_mapAreaLayerClass(MapRegionLayer::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());
} // namespace

const CPodClass& MapAreaLayer::GetClass() const
{
    return s_mapAreaLayerClass;
}

void MapAreaLayer::Accept(MapCode& code)
{
    // The layer's own visit runs before the base call, keeping parents ahead of children.
    code.VisitAreaLayer(*this);
    MapRegionLayer::Accept(code);
}

MapObj* MapAreaLayer::Validate()
{
    return ValidateMapVectors(*this, 3, "Less than three points for MapArea", "There is an illegal point in a MapArea");
}
