#pragma once

#include <atomic>
#include <cstdint>

class CPodPersistent;

// The index entry of one object of a database: where its node chain starts in
// the file, the modification count it had when last read or written, how many
// handles use the entry, and the object itself once it has been read.
//
// The entry holds one counted reference on its object. An entry whose first
// node is -1 and that holds no object is empty: it stands for a deleted object
// and is kept only while handles still use it.
class CPodObjectEntry
{
public:
    // Saved modification count of an object added to the database: it differs
    // from any count the object can have before its first save.
    static constexpr std::int32_t kNeverSaved = -1;

    CPodObjectEntry() = default;
    ~CPodObjectEntry();
    CPodObjectEntry(const CPodObjectEntry&) = delete;
    CPodObjectEntry& operator=(const CPodObjectEntry&) = delete;

    std::int32_t GetFirstNode() const noexcept { return m_firstNode; }
    void SetFirstNode(std::int32_t node) noexcept { m_firstNode = node; }
    std::int32_t GetSavedModificationCount() const noexcept { return m_savedModificationCount; }
    void SetSavedModificationCount(std::int32_t count) noexcept { m_savedModificationCount = count; }

    CPodPersistent* GetObject() const noexcept { return m_object; }
    // Takes a reference on the new object, then lets go of the old one.
    void SetObject(CPodPersistent* object) noexcept;
    // Hands the entry's reference on its object to the caller, who must
    // Release it; the entry holds no object afterwards.
    CPodPersistent* TakeObject() noexcept;

    std::int32_t GetUseCount() const noexcept { return m_useCount.load(); }
    void AddUse() noexcept { m_useCount.fetch_add(1); }
    // True when this released the last use.
    bool ReleaseUse() noexcept { return m_useCount.fetch_sub(1) == 1; }

    bool IsEmpty() const noexcept { return m_firstNode == -1 && m_object == nullptr; }
    // Loaded and changed since it was last read or written.
    bool NeedsSaving() const noexcept;

private:
    std::int32_t m_firstNode = -1;
    std::int32_t m_savedModificationCount = 0;
    std::atomic<std::int32_t> m_useCount{0};
    CPodPersistent* m_object = nullptr;
};
