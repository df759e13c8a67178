/*
 * Holds objects in a vector where an object's ID gives its slot, so lookup and removal need no
 * search. Deleting empties a slot but never erases it, so IDs stay valid and are not reused.
 */
#include "allocation/ScenAllocationStore.h"

#include <limits>

ScenAllocationStore::~ScenAllocationStore()
{
    // Objects that others still hold outlive the store and must not keep a pointer to it.
    for (CPtr<CPodPersistent>& object : m_objects) {
        if (object != nullptr)
            object->SetDatabase(nullptr);
    }
}

void ScenAllocationStore::AddObject(CPodPersistent& object)
{
    if (object.GetObjectStore() != nullptr || m_objects.size() >= std::numeric_limits<std::int32_t>::max())
        return;
    m_objects.emplace_back(&object);
    object.SetDatabase(this);
    // Read after the append, the size is the new ID: slot 0 gives ID 1. It counts emptied slots
    // too, unlike m_count.
    object.SetObjectID(static_cast<std::int32_t>(m_objects.size()));
    ++m_count;
}

void ScenAllocationStore::DeleteObject(CPodPersistent& object)
{
    if (!Contains(object))
        return;
    // The slot's reference may be the last: it goes once the object is unbound.
    CPtr<CPodPersistent> dropped = std::move(m_objects[static_cast<std::size_t>(object.GetObjectID() - 1)]);
    object.SetDatabase(nullptr);
    --m_count;
}

bool ScenAllocationStore::Contains(const CPodPersistent& object) const noexcept
{
    const std::int32_t id = object.GetObjectID();
    // The range tests must precede the slot access.
    return object.GetObjectStore() == this && id >= 1 && static_cast<std::size_t>(id) <= m_objects.size() &&
           m_objects[static_cast<std::size_t>(id - 1)] == &object;
}

ScenAllocationStore* ScenAllocationStore::Of(const CPodPersistent& object) noexcept
{
    return dynamic_cast<ScenAllocationStore*>(object.GetObjectStore());
}

CPodPersistent* ScenAllocationStore::GetObject(std::int32_t classID, std::int32_t objectID)
{
    if (objectID < 1 || static_cast<std::size_t>(objectID) > m_objects.size())
        return nullptr;
    CPodPersistent* object = m_objects[static_cast<std::size_t>(objectID - 1)].Get();
    // An object of another class under that ID counts as not found.
    return object != nullptr && object->GetClassID() == classID ? object : nullptr;
}

CPodPersistent* ScenAllocationStore::FindOrCreateObject(std::int32_t classID, std::int32_t objectID, bool& isNew)
{
    isNew = false;
    return GetObject(classID, objectID);
}
