#pragma once

#include "pod/CPodNodePool.h"

#include <cstddef>
#include <memory>

// The allocator of a node-based container that takes its nodes one at a time
// from a CPodNodePool. One without a pool (default-made) uses the global
// heap. The pool must outlive every container that uses it.
template <typename T>
class CPodPoolAllocator
{
public:
    using value_type = T;

    CPodPoolAllocator() noexcept = default;
    explicit CPodPoolAllocator(CPodNodePool* pool) noexcept : m_pool(pool) {}
    template <typename U>
    CPodPoolAllocator(const CPodPoolAllocator<U>& other) noexcept : m_pool(other.GetPool())
    {
    }

    T* allocate(std::size_t count)
    {
        if (count == 1 && m_pool != nullptr)
            return static_cast<T*>(m_pool->Allocate(sizeof(T), alignof(T)));
        return std::allocator<T>().allocate(count);
    }

    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (count == 1 && m_pool != nullptr)
            m_pool->Free(pointer, sizeof(T), alignof(T));
        else
            std::allocator<T>().deallocate(pointer, count);
    }

    CPodNodePool* GetPool() const noexcept { return m_pool; }

    template <typename U>
    bool operator==(const CPodPoolAllocator<U>& other) const noexcept
    {
        return m_pool == other.GetPool();
    }

private:
    CPodNodePool* m_pool = nullptr;
};
