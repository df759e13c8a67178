#include "pod/CPodNodePool.h"

#include <algorithm>
#include <new>

namespace {

// Blocks grow to this many bytes: few enough for a big index, and below the
// size from which the C library maps every allocation afresh from the system
// (and unmaps it when freed), which would cost a page fault per 4 KB of nodes
// every time a file is opened.
constexpr std::size_t kPodNodePoolMaxBlockBytes = std::size_t{64} << 10;

} // namespace

bool CPodNodePool::Serves(std::size_t size, std::size_t alignment) const noexcept
{
    return size == m_nodeSize && alignment == m_alignment;
}

void* CPodNodePool::Allocate(std::size_t size, std::size_t alignment)
{
    if (m_nodeSize == 0 && alignment <= alignof(std::max_align_t)) {
        // Room for the free-list link, and every node aligned like the first.
        m_nodeSize = std::max({size, sizeof(FreeNode), alignof(FreeNode)});
        m_nodeSize = (m_nodeSize + alignment - 1) / alignment * alignment;
        m_alignment = alignment;
        if (m_nodeSize != size) {
            m_nodeSize = 0;  // a size the pool cannot lay out exactly: heap
            return ::operator new(size, std::align_val_t{alignment});
        }
    }
    if (!Serves(size, alignment))
        return ::operator new(size, std::align_val_t{alignment});
    if (m_free != nullptr) {
        FreeNode* node = m_free;
        m_free = node->next;
        return node;
    }
    if (m_next == m_end) {
        const std::size_t bytes = m_nextBlockNodes * m_nodeSize;
        // new[] of std::byte is aligned for any fundamental type.
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
        m_next = m_blocks.back().get();
        m_end = m_next + bytes;
        m_nextBlockNodes = std::max<std::size_t>(1, std::min(m_nextBlockNodes * 2, kPodNodePoolMaxBlockBytes / m_nodeSize));
    }
    void* node = m_next;
    m_next += m_nodeSize;
    return node;
}

void CPodNodePool::Free(void* node, std::size_t size, std::size_t alignment) noexcept
{
    if (node == nullptr)
        return;
    if (!Serves(size, alignment)) {
        ::operator delete(node, std::align_val_t{alignment});
        return;
    }
    m_free = new (node) FreeNode{m_free};
}
