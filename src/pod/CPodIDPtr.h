#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodDatabaseSource.h"
#include "pod/CPodDowncast.h"
#include "pod/CPodObjectHandle.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodStorable.h"
#include "pod/PodTrace.h"

#include <cstdint>
#include <utility>

class CPodDatabase;

// The database calls of every reference, out of line so that a header which
// declares references does not need the whole database.
namespace CPodIDPtrDetail {
CPodObjectHandle FindEntry(CPodDatabase& database, std::int32_t classID, std::int32_t objectID);
CPodPersistent* LoadObject(CPodDatabase& database, const CPodObjectHandle& handle);
void Delete(CPodDatabase& database, std::int32_t classID, std::int32_t objectID);
} // namespace CPodIDPtrDetail

// A lazy reference to a database object by (class ID, object ID). It holds only
// a handle on the object's index entry and reads the object the first time it
// is followed. Its source says which database it resolves in; one with a
// provider can point into another database than its owner's.
//
// A reference may outlive the database it points into; it then keeps its IDs
// and reads as null until its source names a database that holds them.
//
// Stored form: int32 class ID, then, when that is not 0, the int32 object ID.
// A null reference is the single int32 0. A reference whose target was missing
// when it was read or set, or was deleted through it, is stored as null.
template <class T>
class CPodIDPtr final : public CPodStorable, public CPodDatabaseSource
{
public:
    // A null reference takes one int32.
    static constexpr std::int64_t kMinStoredSize = 4;

    CPodIDPtr() noexcept = default;
    explicit CPodIDPtr(Provider provider) noexcept : CPodDatabaseSource(provider) {}
    CPodIDPtr(T* object) { SetObject(object); }
    CPodIDPtr(const CPodIDPtr& other) = default;
    CPodIDPtr(CPodIDPtr&& other) noexcept = default;
    CPodIDPtr& operator=(const CPodIDPtr& other) = default;
    CPodIDPtr& operator=(CPodIDPtr&& other) noexcept = default;
    CPodIDPtr& operator=(T* object)
    {
        SetObject(object);
        return *this;
    }
    ~CPodIDPtr() = default;

    // Refers to the object in its own database. An object that belongs to no
    // database cannot be referred to by ID: the reference becomes null.
    void SetObject(T* object)
    {
        if (object == nullptr) {
            SetNull();
            return;
        }
        CPodDatabase* database = object->GetDatabase();
        if (database == nullptr) {
            PodTrace("A reference was set to an object of class %d that belongs to no database\n",
                     object->GetClassID());
            SetNull();
            return;
        }
        SetSourceDatabase(database);
        m_handle = CPodIDPtrDetail::FindEntry(*database, object->GetClassID(), object->GetObjectID());
    }

    // Clears the reference. A provider stays: it belongs to the member, and the
    // member must still resolve in the provider's database when it is next read.
    void SetNull() noexcept
    {
        m_handle.Reset();
        if (GetSourceKind() != Kind::Provider)
            ClearSource();
    }

    bool IsNull() const noexcept { return m_handle.GetClassID() == CPodObjectHandle::kClearedClassID; }

    // The object, read from its database on first use; null for a null
    // reference, a target that was missing or has been deleted, one that cannot
    // be read, one that is not a T, or one whose database has gone (see Resolve).
    T* Get() const
    {
        // Most references name an object in memory: no lookup is needed,
        // and the rest is out of line, so that this costs its callers no call.
        if (CPodPersistent* loaded = m_handle.GetLoadedObject())
            return CPodDowncast<T>(loaded);
        return GetNotLoaded();
    }
    T* operator->() const { return Get(); }

    // Whether the reference names this object as its entry holds it now; the
    // object is not read. A null reference equals only a null pointer.
    bool operator==(const T* object) const noexcept
    {
        if (IsNull())
            return object == nullptr;
        return object != nullptr && static_cast<const CPodPersistent*>(object) == m_handle.GetObject();
    }

    // Same database, class and object.
    friend bool operator==(const CPodIDPtr& left, const CPodIDPtr& right) noexcept
    {
        return left.m_handle.GetClassID() == right.m_handle.GetClassID() &&
               left.m_handle.GetDatabase() == right.m_handle.GetDatabase() &&
               left.m_handle.GetObjectID() == right.m_handle.GetObjectID();
    }

    // Deletes the target from its database as CPodDatabase::Delete does; the
    // reference then names no entry.
    void DeleteObject()
    {
        CPodDatabase* database = Resolve();
        if (database == nullptr)
            return;
        const std::int32_t classID = m_handle.GetClassID();
        const std::int32_t objectID = m_handle.GetObjectID();
        CPodIDPtrDetail::Delete(*database, classID, objectID);
        m_handle = CPodIDPtrDetail::FindEntry(*database, classID, objectID);
    }

    std::int32_t GetClassID() const noexcept { return m_handle.GetClassID(); }
    // -1 for a null reference or one that names no entry.
    std::int32_t GetObjectID() const noexcept { return m_handle.GetObjectID(); }
    const CPodObjectHandle& GetHandle() const noexcept { return m_handle; }

    void Serialize(CPodArchive& archive) override
    {
        if (archive.IsStoring()) {
            std::int32_t classID = 0;
            std::int32_t objectID = 0;
            if (m_handle.NamesEntry()) {
                classID = m_handle.GetClassID();
                objectID = m_handle.GetObjectID();
            }
            archive.SerializeInt32(classID);
            if (classID != 0)
                archive.SerializeInt32(objectID);
            return;
        }

        if (GetSourceKind() == Kind::None)
            SetSourceDatabase(archive.GetDatabase());
        const bool failedBefore = archive.HasFailed();
        std::int32_t classID = 0;
        archive.SerializeInt32(classID);
        std::int32_t objectID = 0;
        if (classID != 0)
            archive.SerializeInt32(objectID);
        if (classID == 0 || (!failedBefore && archive.HasFailed())) {
            // Null, or cut short by the end of the data (the archive has failed).
            m_handle.Reset();
            return;
        }
        CPodDatabase* database = GetDatabase();
        if (database == nullptr) {
            // Nothing to resolve in (a provider whose database is not open, or
            // an archive outside any database): the reference reads as null.
            PodTrace("No database to resolve a reference to object %d of class %d\n", objectID, classID);
            m_handle.Reset();
            return;
        }
        // A missing or deleted target, or a class ID outside the registry's
        // range, gives a handle that names no entry.
        m_handle = CPodIDPtrDetail::FindEntry(*database, classID, objectID);
    }

private:
    [[gnu::noinline]] T* GetNotLoaded() const
    {
        CPodDatabase* database = Resolve();
        return database != nullptr ? CPodDowncast<T>(CPodIDPtrDetail::LoadObject(*database, m_handle)) : nullptr;
    }

    // The database the handle's entry lives in. A handle whose database has
    // gone keeps the IDs it names (a save of the owner still writes them), and
    // it binds again, on first use, to the same IDs in the database its
    // source names now: the provider's database opened anew. While nothing
    // holds them, the reference reads as null.
    CPodDatabase* Resolve() const
    {
        if (!m_handle.NamesEntry())
            return nullptr;
        if (!m_handle.IsDetached())
            return m_handle.GetDatabase();
        CPodDatabase* database = GetDatabase();
        if (database == nullptr)
            return nullptr;
        CPodObjectHandle handle = CPodIDPtrDetail::FindEntry(*database, m_handle.GetClassID(), m_handle.GetObjectID());
        if (!handle.NamesEntry())
            return nullptr;
        m_handle = std::move(handle);
        return database;
    }

    // Binding again on first use changes only which entry the IDs name.
    mutable CPodObjectHandle m_handle;
};
