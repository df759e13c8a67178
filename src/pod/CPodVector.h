#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodElementSerializer.h"
#include "pod/CPodStorable.h"
#include "pod/CPodVectorIterator.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A vector that stores itself: int32 count, then each element in its own
// encoding (storable values through their Serialize, char and unsigned char as
// one byte, short as two, strings as length and bytes). Offers every operation
// of std::vector.
template <class T>
class CPodVector : public CPodStorable, public std::vector<T>
{
public:
    using std::vector<T>::vector;
    CPodVector() = default;
    CPodVector(const CPodVector&) = default;
    CPodVector(CPodVector&&) noexcept = default;
    CPodVector& operator=(const CPodVector&) = default;
    CPodVector& operator=(CPodVector&&) noexcept = default;
    ~CPodVector() = default;

    std::int32_t GetSize() const noexcept { return static_cast<std::int32_t>(this->size()); }
    bool IsEmpty() const noexcept { return this->empty(); }
    bool Contains(const T& value) const { return std::find(this->begin(), this->end(), value) != this->end(); }
    CPodVectorIterator<T> GetIterator() { return CPodVectorIterator<T>(*this); }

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
