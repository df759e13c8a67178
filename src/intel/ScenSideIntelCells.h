#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// One contiguous block of zeroed cells that a side's map keeps several of
// its layers in, each layer after the other. A large block is laid out on
// its own pages, aligned and marked for huge pages where the kernel offers
// them: the maps of a large battlefield run to tens of megabytes, and a unit
// touches a few cells of each of many rows of each layer every minute, which
// on small pages would cost a page-table walk for nearly every row. Only
// where the cells lie in memory changes; what they hold never does.
template <class T>
class ScenSideIntelCells
{
public:
    ScenSideIntelCells() = default;
    ScenSideIntelCells(const ScenSideIntelCells& other);
    ScenSideIntelCells& operator=(const ScenSideIntelCells& other);
    ScenSideIntelCells(ScenSideIntelCells&& other) noexcept { Swap(other); }
    ScenSideIntelCells& operator=(ScenSideIntelCells&& other) noexcept
    {
        if (this != &other) {
            ScenSideIntelCells gone;
            gone.Swap(other);
            Swap(gone);
        }
        return *this;
    }
    ~ScenSideIntelCells() { Release(); }

    // Holds count cells, all zero (none for 0); the old cells are dropped.
    void Assign(std::size_t count);
    void Swap(ScenSideIntelCells& other) noexcept
    {
        std::swap(m_cells, other.m_cells);
        std::swap(m_count, other.m_count);
        std::swap(m_mapped, other.m_mapped);
        std::swap(m_mappedBytes, other.m_mappedBytes);
    }
    T* Data() noexcept { return m_cells; }
    const T* Data() const noexcept { return m_cells; }
    std::size_t Size() const noexcept { return m_count; }
    // The block lies on pages of its own (large enough to ask for huge ones).
    bool OnOwnPages() const noexcept { return m_mapped != nullptr; }

    // Blocks at least this large get pages of their own.
    static constexpr std::size_t kOwnPagesBytes = std::size_t{1} << 20;

private:
    void Release() noexcept;

    T* m_cells = nullptr;
    std::size_t m_count = 0;
    // The mapping the cells lie in, when they have pages of their own.
    void* m_mapped = nullptr;
    std::size_t m_mappedBytes = 0;
};

extern template class ScenSideIntelCells<std::uint16_t>;
