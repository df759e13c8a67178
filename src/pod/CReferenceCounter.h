#pragma once

#include <atomic>
#include <cstdint>

// Intrusive reference count. Counted pointers to one object may be copied and
// dropped on different threads, so the count changes only atomically.
// A new object starts at 0; the release that brings it back to 0 deletes it.
class CReferenceCounter
{
public:
    CReferenceCounter() noexcept = default;
    // A copy is a new object: it starts without references.
    CReferenceCounter(const CReferenceCounter&) noexcept {}
    CReferenceCounter& operator=(const CReferenceCounter&) noexcept { return *this; }
    virtual ~CReferenceCounter() = default;

    void AddRef() const noexcept;
    // Deletes the object when this was the last reference.
    void Release() const noexcept;
    std::int32_t GetReferenceCount() const noexcept;

private:
    mutable std::atomic<std::int32_t> m_count{0};
};
