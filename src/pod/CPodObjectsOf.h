#pragma once

#include "pod/CPodDatabase.h"
#include "pod/CPodDowncast.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <vector>

// Every object of the class in the database, by ascending object ID, each held
// by a counted pointer: the caller may change, delete or add objects of the
// class while it walks the list, which a walk of the class index itself
// would not survive.
template <class T>
std::vector<CPtr<T>> CPodObjectsOf(CPodDatabase& database)
{
    std::vector<std::int32_t> ids;
    for (const auto& [objectID, entry] : database.GetClassIndex(T::GetStaticClassID()))
        ids.push_back(objectID);
    std::vector<CPtr<T>> objects;
    objects.reserve(ids.size());
    for (const std::int32_t objectID : ids)
        if (T* object = CPodDowncast<T>(database.GetObject(T::GetStaticClassID(), objectID)))
            objects.emplace_back(object);
    return objects;
}
