#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodStorable.h"

#include <cstdint>

// A lazy reference from one map object to another by (class ID, object ID),
// resolved in the database of the object it was set from (or read with) each
// time it is followed, so a deleted target reads as null and is never
// followed into freed memory. Stored as the int32 class ID, then the int32
// object ID when the class ID is not 0; a null reference is the single 0.
template <class T>
class MapObjLink final : public CPodStorable
{
public:
    static constexpr std::int32_t kNullClassID = 0;

    MapObjLink() = default;
    MapObjLink(const MapObjLink&) = default;
    MapObjLink& operator=(const MapObjLink&) = default;
    ~MapObjLink() = default;

    // The object must belong to a database; one that does not gives null.
    void SetObject(const CPodPersistent* object)
    {
        if (object == nullptr || object->GetObjectStore() == nullptr || !object->HasObjectID()) {
            SetNull();
            return;
        }
        m_store = object->GetObjectStore();
        m_classID = object->GetClassID();
        m_objectID = object->GetObjectID();
    }

    void SetNull()
    {
        m_store = nullptr;
        m_classID = kNullClassID;
        m_objectID = CPodPersistent::kNoObjectID;
    }

    bool IsNull() const { return m_classID == kNullClassID; }
    std::int32_t GetClassID() const { return m_classID; }
    std::int32_t GetObjectID() const { return m_objectID; }

    // The object, read from its database on first use; null for a null
    // reference, a missing or deleted object, or one that is not a T.
    T* Get() const
    {
        if (IsNull() || m_store == nullptr)
            return nullptr;
        return dynamic_cast<T*>(m_store->GetObject(m_classID, m_objectID));
    }

    // Whether the reference names this object (without reading anything).
    bool Names(const CPodPersistent* object) const
    {
        if (object == nullptr)
            return IsNull();
        return !IsNull() && object->GetObjectStore() == m_store && object->GetClassID() == m_classID
            && object->GetObjectID() == m_objectID;
    }

    void Serialize(CPodArchive& archive) override
    {
        if (archive.IsStoring()) {
            std::int32_t classID = m_classID;
            archive.SerializeInt32(classID);
            if (classID != kNullClassID) {
                std::int32_t objectID = m_objectID;
                archive.SerializeInt32(objectID);
            }
            return;
        }
        SetNull();
        std::int32_t classID = kNullClassID;
        archive.SerializeInt32(classID);
        if (classID == kNullClassID || archive.HasFailed())
            return;
        std::int32_t objectID = CPodPersistent::kNoObjectID;
        archive.SerializeInt32(objectID);
        if (archive.HasFailed())
            return;
        m_store = archive.GetObjectStore();
        m_classID = classID;
        m_objectID = objectID;
    }

private:
    CPodObjectStore* m_store = nullptr;
    std::int32_t m_classID = kNullClassID;
    std::int32_t m_objectID = CPodPersistent::kNoObjectID;
};
