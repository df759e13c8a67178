/*
 * Gives a loop of AtEnd, GetClassID and Next a single pass over a fixed class ID, which stays
 * readable after the end.
 */
#pragma once

#include <cstdint>

// Yields exactly one class: advancing finishes it.
class CPodClassCursor
{
public:
    explicit CPodClassCursor(std::int32_t classID) noexcept : m_classID(classID) {}

    void Next() noexcept { m_finished = true; }
    bool AtEnd() const noexcept { return m_finished; }
    std::int32_t GetClassID() const noexcept { return m_classID; }

private:
    std::int32_t m_classID;
    bool m_finished = false;
};
