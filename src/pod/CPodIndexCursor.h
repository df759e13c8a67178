#pragma once

#include <cstdint>

class CPodDatabase;

// A position in one class's index, on live entries only (entries left empty by
// deleted objects are skipped). It remembers the object ID it stands on, not a
// position in the map, so entries added or removed while a walk is paused at
// any point (an object deleted, the last handle on an empty entry released)
// never leave it dangling.
class CPodIndexCursor
{
public:
    CPodIndexCursor() noexcept = default;

    // Stands on the class's first live entry, or at the end.
    void Begin(CPodDatabase* database, std::int32_t classID);
    // The next live entry after the current object ID.
    void Next();
    bool AtEnd() const noexcept { return m_atEnd; }

    std::int32_t GetClassID() const noexcept { return m_classID; }
    // Meaningful only while not at the end.
    std::int32_t GetObjectID() const noexcept { return m_objectID; }

private:
    // The first live entry whose object ID is above the given one (any, when
    // fromStart is set).
    void SeekLive(bool fromStart, std::int32_t after);

    CPodDatabase* m_database = nullptr;
    std::int32_t m_classID = 0;
    std::int32_t m_objectID = 0;
    bool m_atEnd = true;
};
