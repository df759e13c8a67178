#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodElementSerializer.h"
#include "pod/CPodStorable.h"

#include <cstdint>
#include <functional>
#include <set>

// An ordered multiset that stores itself: int32 count, then the elements in the
// set's order. Loading empties the set and inserts each element as it is read,
// so the order comes from Compare, not from the file.
template <class T, class Compare = std::less<T>>
class CPodPriorityQueue : public CPodStorable, public std::multiset<T, Compare>
{
public:
    using std::multiset<T, Compare>::multiset;
    CPodPriorityQueue() = default;
    CPodPriorityQueue(const CPodPriorityQueue&) = default;
    CPodPriorityQueue(CPodPriorityQueue&&) noexcept = default;
    CPodPriorityQueue& operator=(const CPodPriorityQueue&) = default;
    CPodPriorityQueue& operator=(CPodPriorityQueue&&) noexcept = default;
    ~CPodPriorityQueue() = default;

    std::int32_t GetSize() const noexcept { return static_cast<std::int32_t>(this->size()); }
    bool IsEmpty() const noexcept { return this->empty(); }

    void Serialize(CPodArchive& archive) override
    {
        std::int32_t count = SerializeElementCount<T>(archive, this->size());
        if (archive.IsStoring()) {
            for (auto position = this->begin(); count > 0 && position != this->end(); ++position, --count) {
                // Set elements are const; storing works on a copy.
                T element = *position;
                CPodElementSerializer<T>::Serialize(archive, element);
            }
            return;
        }
        this->clear();
        const bool failedBefore = archive.HasFailed();
        for (; count > 0; --count) {
            T element{};
            CPodElementSerializer<T>::Serialize(archive, element);
            if (!failedBefore && archive.HasFailed())
                return;
            this->insert(std::move(element));
        }
    }
};
