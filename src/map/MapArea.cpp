/*
 * Registers MapArea with the class registry under MapVector's class ID; on a walk a polygon makes
 * its one visit and passes nothing on.
 */
#include "map/MapArea.h"

#include "map/MapCode.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapArea, CPodFactoryImp<MapArea>> s_mapAreaClass(MapVector::GetStaticClassID(),
                                                             *CPodClassRegistry::Get());
} // namespace

const CPodClass& MapArea::GetClass() const
{
    return s_mapAreaClass;
}

void MapArea::Accept(MapCode& code)
{
    code.VisitArea(*this);
}
