#pragma once

#include "pod/CPodChangeFeed.h"

#include <cstdint>
#include <vector>

class CPodDatabase;
class CPodPersistent;

// What the archives and persistent objects need of the object database that owns
// them. CPodDatabase implements it; keeping it apart lets the lower classes be
// built and tested without the database itself (tests use a small fake).
//
// Callers holding a CPodDatabase* pass it wherever a CPodObjectStore* is taken.
class CPodObjectStore
{
public:
    virtual ~CPodObjectStore() = default;

    // The database behind this store; null for stores that are not a database.
    virtual CPodDatabase* AsDatabase() noexcept = 0;

    // Data version of the file's header: the version every object archive of
    // this database reports.
    virtual std::int32_t GetDataVersion() const = 0;

    // The object (class ID, object ID), read from the file with everything it
    // pulls in when not loaded yet; null when there is none or it cannot be read.
    virtual CPodPersistent* GetObject(std::int32_t classID, std::int32_t objectID) = 0;

    // For the database read archive: the loaded object of the entry
    // (class ID, object ID) with isNew false; otherwise a new, unread instance
    // made through the class registry, given its object ID and this database and
    // stored in the entry, with isNew true. Null (isNew false) when the index has
    // no such object or no instance can be made for its class.
    virtual CPodPersistent* FindOrCreateObject(std::int32_t classID, std::int32_t objectID,
                                               bool& isNew) = 0;

    // Takes the object out of its entry again, unread, so that the next
    // GetObject reads it afresh. Used when a read run fails.
    virtual void DropObject(std::int32_t classID, std::int32_t objectID) = 0;

    // The stored bytes of the object's node chain (whole nodes); false when the
    // chain cannot be read.
    virtual bool ReadObjectData(std::int32_t classID, std::int32_t objectID,
                                std::vector<std::uint8_t>& bytes) = 0;

    // Stores the bytes as the object's new node chain; false on failure.
    virtual bool WriteObjectData(std::int32_t classID, std::int32_t objectID,
                                 const std::uint8_t* bytes, std::int32_t length) = 0;

    // What changed among the store's objects since its reader last looked
    // (see CPodChangeFeed). Every store keeps one; only a started one notes.
    CPodChangeFeed& GetChangeFeed() noexcept { return m_changeFeed; }

private:
    CPodChangeFeed m_changeFeed;
};
