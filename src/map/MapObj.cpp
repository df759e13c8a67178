/*
 * Handles the persistence of map tree nodes and their upward links: the parent reference is stored
 * after the base data and followed one step at a time to find an ancestor.
 */
#include "map/MapObj.h"

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"

namespace
{
const CPodClassImp<MapObj, CPodAbstractFactoryImp<MapObj>> s_mapObjClass(CPodPersistent::GetStaticClassID(),
                                                                   *CPodClassRegistry::Get());
} // namespace

const CPodClass& MapObj::GetClass() const
{
    return s_mapObjClass;
}

void MapObj::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    m_parent.Serialize(archive);
}

void MapObj::SetParent(MapObj* parent)
{
    m_parent.SetObject(parent);
    MarkModified();
}

MapObj* MapObj::FindAncestorOfClass(std::int32_t classID)
{
    MapObj* object = this;
    // Depth 0 tests this object itself, so at most 65 objects are examined.
    for (int depth = 0; object != nullptr && depth <= kMaxTreeDepth; ++depth) {
        if (object->GetClassID() == classID)
            return object;
        object = object->GetParent();
    }
    return nullptr;
}
