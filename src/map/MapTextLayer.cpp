/*
 * Registers the text layer's class and passes a visitor on: the layer itself is visited first,
 * then the container's own Accept runs.
 */
#include "map/MapTextLayer.h"

#include "map/MapCode.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapTextLayer, CPodFactoryImp<MapTextLayer>> s_mapTextLayerClass(MapContainer::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());
} // namespace

const CPodClass& MapTextLayer::GetClass() const
{
    return s_mapTextLayerClass;
}

void MapTextLayer::Accept(MapCode& code)
{
    // Must stay first if visitors are to meet the layer before MapContainer's part.
    code.VisitTextLayer(*this);
    MapContainer::Accept(code);
}
