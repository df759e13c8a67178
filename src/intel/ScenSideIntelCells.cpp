#include "intel/ScenSideIntelCells.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The huge pages of the machines the game runs on.
constexpr std::size_t kIntelHugePageBytes = std::size_t{2} << 20;

std::size_t IntelRoundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}
} // namespace

template <class T>
ScenSideIntelCells<T>::ScenSideIntelCells(const ScenSideIntelCells& other)
{
    Assign(other.m_count);
    if (m_count != 0)
        std::memcpy(m_cells, other.m_cells, m_count * sizeof(T));
}

template <class T>
ScenSideIntelCells<T>& ScenSideIntelCells<T>::operator=(const ScenSideIntelCells& other)
{
    if (this != &other) {
        ScenSideIntelCells copy(other);
        Swap(copy);
    }
    return *this;
}

template <class T>
void ScenSideIntelCells<T>::Assign(std::size_t count)
{
    Release();
    if (count == 0)
        return;
    if (count > (std::size_t{1} << 40) / sizeof(T))
        throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kOwnPagesBytes) {
        m_cells = new T[count]();
        m_count = count;
        return;
    }
    // A mapping a huge page longer than needed, so that the cells can start
    // on a huge page's boundary; what lies before that is given back at once,
    // and the cells' last huge page is kept whole.
    const std::size_t length = IntelRoundUp(bytes, kIntelHugePageBytes);
    void* mapped = ::mmap(nullptr, length + kIntelHugePageBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = IntelRoundUp(start, kIntelHugePageBytes);
    const std::size_t head = aligned - start;
    if (head != 0)
        ::munmap(mapped, head);
    const std::size_t tail = kIntelHugePageBytes - head;
    if (tail != 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
#ifdef MADV_HUGEPAGE
    // Only a hint: without huge pages the cells lie on small ones.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
    // A fresh anonymous mapping reads all zero.
    m_mapped = reinterpret_cast<void*>(aligned);
    m_mappedBytes = length;
    m_cells = static_cast<T*>(m_mapped);
    m_count = count;
}

template <class T>
void ScenSideIntelCells<T>::Release() noexcept
{
    if (m_mapped != nullptr)
        ::munmap(m_mapped, m_mappedBytes);
    else
        delete[] m_cells;
    m_cells = nullptr;
    m_count = 0;
    m_mapped = nullptr;
    m_mappedBytes = 0;
}

template class ScenSideIntelCells<std::uint16_t>;
