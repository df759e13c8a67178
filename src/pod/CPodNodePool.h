#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Memory for the nodes of node-based containers (the entries of an entry
// table's class indexes), all of one size: taken from blocks of many nodes
// and reused once freed, so that filling an index of 100,000 entries costs a
// few dozen allocations instead of one per entry, and its nodes lie side by
// side in the order they were made. Blocks go only with the pool; a node
// keeps its address for as long as it is in use. Not thread-safe: it serves
// what the containers it serves serialise.
class CPodNodePool
{
public:
    CPodNodePool() = default;
    CPodNodePool(const CPodNodePool&) = delete;
    CPodNodePool& operator=(const CPodNodePool&) = delete;

    // A node of size bytes aligned to alignment. The pool serves the first
    // size it is asked for; any other size goes to the global heap.
    void* Allocate(std::size_t size, std::size_t alignment);
    void Free(void* node, std::size_t size, std::size_t alignment) noexcept;

private:
    bool Serves(std::size_t size, std::size_t alignment) const noexcept;

    struct FreeNode
    {
        FreeNode* next;
    };
    std::size_t m_nodeSize = 0;
    std::size_t m_alignment = 0;
    FreeNode* m_free = nullptr;
    // The unused tail of the newest block.
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
    std::size_t m_nextBlockNodes = 64;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
};
