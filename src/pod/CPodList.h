#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodElementSerializer.h"
#include "pod/CPodStorable.h"

#include <cstdint>
#include <list>

// A list that stores itself: int32 count, then the elements in list order.
template <class T>
class CPodList : public CPodStorable, public std::list<T>
{
public:
    using std::list<T>::list;
    CPodList() = default;
    CPodList(const CPodList&) = default;
    CPodList(CPodList&&) noexcept = default;
    CPodList& operator=(const CPodList&) = default;
    CPodList& operator=(CPodList&&) noexcept = default;
    ~CPodList() = default;

    std::int32_t GetSize() const noexcept { return static_cast<std::int32_t>(this->size()); }
    bool IsEmpty() const noexcept { return this->empty(); }

    // Loading checks the count against the bytes left before anything grows.
    void Serialize(CPodArchive& archive) override
    {
        const std::int32_t count = SerializeElementCount<T>(archive, this->size());
        if (archive.IsStoring())
            StoreElements(archive, *this, count);
        else
            LoadElementsInPlace(archive, *this, count, [](T&) {});
    }
};
