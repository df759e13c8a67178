#pragma once

// Making a planner's record: through the class registry, so that a saved
// game reads it back as the same class, and into the database it belongs to.

#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"

// Made and added to the database, or null when either step fails.
template <class T>
T* PlanSchedulingCreateIn(CPodDatabase& database)
{
    auto* object = dynamic_cast<T*>(CPodClassRegistry::Get()->Create(T::GetStaticClassID()));
    if (object == nullptr)
        return nullptr;
    database.AddObject(object);
    if (object->GetDatabase() != &database) {
        delete object;
        return nullptr;
    }
    return object;
}
