/*
 * Gives MapLayer its class object, built from MapContainer's class ID, and its visitor entry,
 * which hands the layer itself to the visitor before MapContainer::Accept runs.
 */
#include "map/MapLayer.h"

#include "map/MapCode.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapLayer, CPodFactoryImp<MapLayer>> s_mapLayerClass(MapContainer::GetStaticClassID(),
                                                               *CPodClassRegistry::Get());
} // namespace

const CPodClass& MapLayer::GetClass() const
{
    return s_mapLayerClass;
}

void MapLayer::Accept(MapCode& code)
{
    code.VisitLayer(*this);
    MapContainer::Accept(code);
}
