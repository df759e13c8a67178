#pragma once

#include "pod/CPodArchive.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodStorable.h"

#include <cstdint>

// A record and a number of it: one entry of the lists of carried equipment,
// unit equipment and unit ammunition, which share this stored form: the
// reference (int32 class ID, then the object ID unless the class ID is 0),
// then the int32 number.
template <class T>
class EstabItemCount : public CPodStorable
{
public:
    EstabItemCount() = default;
    EstabItemCount(T* item, std::int32_t number) : m_item(item), m_number(number) {}
    EstabItemCount(const EstabItemCount&) = default;
    EstabItemCount& operator=(const EstabItemCount&) = default;
    ~EstabItemCount() = default;

    void Serialize(CPodArchive& archive) override
    {
        archive.SerializeStorable(m_item);
        archive.SerializeInt32(m_number);
    }

    // The record, read on first use; null when it is missing or was deleted.
    T* GetItem() const { return m_item.Get(); }
    // Whether the entry names this record (without reading the entry's record).
    bool Names(const T* item) const noexcept { return m_item == item; }
    std::int32_t GetNumber() const noexcept { return m_number; }
    void SetNumber(std::int32_t number) noexcept { m_number = number; }
    const CPodIDPtr<T>& GetReference() const noexcept { return m_item; }

    friend bool operator==(const EstabItemCount& a, const EstabItemCount& b)
    {
        return a.m_item == b.m_item && a.m_number == b.m_number;
    }

private:
    CPodIDPtr<T> m_item;
    std::int32_t m_number = 0;
};
