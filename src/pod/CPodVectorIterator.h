#pragma once

#include <cstddef>
#include <vector>

// A position in a pod vector, for the loops that walk one by hand.
template <class T>
class CPodVectorIterator
{
public:
    explicit CPodVectorIterator(std::vector<T>& vector) noexcept : m_vector(&vector) {}

    bool AtEnd() const noexcept { return m_position >= m_vector->size(); }
    void Next() noexcept { ++m_position; }
    T& Current() const { return (*m_vector)[m_position]; }
    std::size_t GetPosition() const noexcept { return m_position; }

private:
    std::vector<T>* m_vector;
    std::size_t m_position = 0;
};
