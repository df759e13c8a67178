#pragma once

#include "pod/CReferenceCounter.h"

#include <concepts>
#include <cstddef>
#include <utility>

// A counted pointer to an object with an intrusive reference count
// (CReferenceCounter). Taking an object adds a reference before the old one is
// released, so assigning a pointer to itself, or to an object that the old one
// alone keeps alive, is safe. The count changes atomically; the object itself is
// not protected.
//
// Counted pointers cannot free a cycle: two objects that point at each other keep
// each other alive until one of the pointers is cleared.
template <class T>
class CPtr
{
public:
    CPtr() noexcept = default;
    CPtr(std::nullptr_t) noexcept {}
    CPtr(T* object) noexcept : m_object(object) { AddRef(m_object); }
    CPtr(const CPtr& other) noexcept : m_object(other.m_object) { AddRef(m_object); }
    CPtr(CPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    CPtr(const CPtr<U>& other) noexcept : m_object(other.Get())
    {
        AddRef(m_object);
    }
    ~CPtr() { Release(m_object); }

    CPtr& operator=(T* object) noexcept
    {
        AddRef(object);
        Release(std::exchange(m_object, object));
        return *this;
    }
    CPtr& operator=(const CPtr& other) noexcept { return *this = other.m_object; }
    CPtr& operator=(CPtr&& other) noexcept
    {
        if (this != &other)
            Release(std::exchange(m_object, std::exchange(other.m_object, nullptr)));
        return *this;
    }
    CPtr& operator=(std::nullptr_t) noexcept { return *this = static_cast<T*>(nullptr); }

    T* Get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    bool IsNull() const noexcept { return m_object == nullptr; }

    friend bool operator==(const CPtr& left, const T* right) noexcept { return left.m_object == right; }
    friend bool operator==(const CPtr& left, const CPtr& right) noexcept { return left.m_object == right.m_object; }
    friend bool operator==(const CPtr& left, std::nullptr_t) noexcept { return left.m_object == nullptr; }

private:
    // T reaches its counter through its CReferenceCounter base, wherever that base sits.
    static void AddRef(T* object) noexcept
    {
        if (object != nullptr)
            static_cast<const CReferenceCounter*>(object)->AddRef();
    }
    static void Release(T* object) noexcept
    {
        if (object != nullptr)
            static_cast<const CReferenceCounter*>(object)->Release();
    }

    T* m_object = nullptr;
};
