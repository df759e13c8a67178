#include "map/MapLayer.h"

#include "map/MapCode.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapLayer, CPodFactoryImp<MapLayer>> s_class(MapContainer::GetStaticClassID(),
                                                               *CPodClassRegistry::Get());
} // namespace

const CPodClass& MapLayer::GetClass() const
{
    return s_class;
}

void MapLayer::Accept(MapCode& code)
{
    code.VisitLayer(*this);
    MapContainer::Accept(code);
}
