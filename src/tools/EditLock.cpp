/*
 * Keeps one table for the whole program, in which an object is held exactly while it has a record.
 * Acquiring makes the record or queues the caller; releasing passes the record to the next in the
 * queue or erases it.
 */
#include "tools/EditLock.h"

#include <algorithm>
#include <deque>
#include <map>

namespace
{
struct EditLockRecord
{
    // Null for an anonymous holder, so only the record's presence tells whether the object is
    // held.
    const void* editor = nullptr;
    std::deque<const void*> waiting;
};

// Keyed by address only to find an object again; nothing iterates it.
std::map<const void*, EditLockRecord>& EditLocks()
{
    static std::map<const void*, EditLockRecord> locks;
    return locks;
}
} // namespace

bool AcquireEditLock(const void* object, const void* editor)
{
    auto& locks = EditLocks();
    const auto found = locks.find(object);
    if (found == locks.end()) {
        locks[object].editor = editor;
        return true;
    }
    auto& waiting = found->second.waiting;
    // Anonymous callers cannot queue, and neither can the holder, who would otherwise get the
    // object back on releasing it. If A holds and B, C and B ask, the queue is B, C.
    if (editor != nullptr && editor != found->second.editor &&
        std::find(waiting.begin(), waiting.end(), editor) == waiting.end())
        waiting.push_back(editor);
    return false;
}

void ReleaseEditLock(const void* object)
{
    auto& locks = EditLocks();
    const auto found = locks.find(object);
    if (found == locks.end())
        return;
    EditLockRecord& record = found->second;
    if (record.waiting.empty()) {
        locks.erase(found);
        return;
    }
    // The record stays in the table, so the object never counts as free between two holders.
    record.editor = record.waiting.front();
    record.waiting.pop_front();
}

bool IsEditLocked(const void* object)
{
    return EditLocks().count(object) != 0;
}

const void* GetEditLockHolder(const void* object)
{
    const auto found = EditLocks().find(object);
    return found != EditLocks().end() ? found->second.editor : nullptr;
}
