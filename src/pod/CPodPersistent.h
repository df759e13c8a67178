#pragma once

#include "pod/CPodStorable.h"
#include "pod/CReferenceCounter.h"

#include <cstdint>

class CPodChangeFeed;
class CPodClass;
class CPodDatabase;
class CPodObjectStore;

// An object that lives in a database in its own right. Its identity (database,
// object ID) and class are kept in the file's node headers, not in its bytes.
//
// Each persistent class T declares
//     static constexpr std::int32_t GetStaticClassID() { return <its fixed ID>; }
//     static constexpr const char* GetStaticClassName() { return "T"; }
//     const CPodClass& GetClass() const override;
// and defines in its .cpp one static CPodClassImp<T, CPodFactoryImp<T>> (or
// CPodAbstractFactoryImp<T>) built with its parent's GetStaticClassID() and
// CPodClassRegistry::Get(), which GetClass returns.
class CPodPersistent : public CPodStorable, public CReferenceCounter
{
public:
    static constexpr std::int32_t GetStaticClassID() { return -1; }
    static constexpr const char* GetStaticClassName() { return "CPodPersistent"; }
    // Parent class ID of CPodPersistent itself: the top of every class chain.
    static constexpr std::int32_t kNoParentClassID = -255;
    static constexpr std::int32_t kNoObjectID = -1;

    CPodPersistent() = default;
    // A copy is a new object that belongs to no database yet.
    CPodPersistent(const CPodPersistent& other);
    // Assignment copies contents only; the identity of the target stays.
    CPodPersistent& operator=(const CPodPersistent& other);
    ~CPodPersistent() override;

    // Identity and class are not part of an object's bytes: this writes nothing.
    void Serialize(CPodArchive& archive) override;
    virtual const CPodClass& GetClass() const = 0;

    // The owning database; null until the object is added to or read from one.
    CPodDatabase* GetDatabase() const noexcept;
    CPodObjectStore* GetObjectStore() const noexcept { return m_database; }
    void SetDatabase(CPodObjectStore* database) noexcept;

    std::int32_t GetObjectID() const noexcept { return m_objectID; }
    // Another ID for an object already in a store is a change its store's
    // change feed cannot follow.
    void SetObjectID(std::int32_t objectID) noexcept;
    bool HasObjectID() const noexcept { return m_objectID != kNoObjectID; }

    std::int32_t GetClassID() const;
    // Whether this object's class is baseClassID or derives from it.
    bool IsKindOf(std::int32_t baseClassID) const;

    // Every change of a stored member calls this so that the next save writes
    // the object; it also notes the change in the store's change feed.
    void MarkModified() noexcept;
    std::int32_t GetModificationCount() const noexcept { return m_modificationCount; }
    // Notes in the store's change feed a change that readers of the object
    // see but that is no stored member of it, or that is made in place
    // through a reference the object handed out (its route, its lists):
    // whatever was worked out from the object is worked out again.
    void NoteChanged() noexcept;

private:
    friend class CPodChangeFeed;

    CPodObjectStore* m_database = nullptr;
    std::int32_t m_objectID = kNoObjectID;
    std::int32_t m_modificationCount = 0;
    // Where the object stands in its store's list of changes; -1 when it is
    // not listed.
    std::int32_t m_feedSlot = -1;
    // What the feed's reader follows of the object (CPodChangeFeed::Follow)
    // and the number it keeps on it (CPodChangeFeed::SetReaderSlot), valid
    // while m_followRound is the feed's round.
    std::uint32_t m_followRound = 0;
    std::uint8_t m_followed = 0;
    std::int32_t m_readerSlot = -1;
};
