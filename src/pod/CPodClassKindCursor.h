#pragma once

#include <cstdint>

class CPodClassRegistry;

// Walks the registered classes of one kind (the class itself and every class
// derived from it) in ascending class ID. Before the first Next it stands below
// the registry's range; at the end, just above it.
class CPodClassKindCursor
{
public:
    CPodClassKindCursor(const CPodClassRegistry* registry, std::int32_t baseClassID) noexcept;

    void Next() noexcept;
    bool AtEnd() const noexcept;
    std::int32_t GetClassID() const noexcept { return m_classID; }

private:
    const CPodClassRegistry* m_registry;
    std::int32_t m_baseClassID;
    std::int32_t m_classID;
};
