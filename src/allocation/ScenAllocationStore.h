#pragma once

#include "pod/CPodClassRegistry.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <vector>

// Where the objects of allocations live for one planning step: allocations,
// their resources, requirements and suitabilities. A run makes a suitability
// for every resource and requirement and drops them all at its end, so they
// are kept in memory here rather than in the scenario database: making and
// dropping them costs no more than their memory, nothing of them can reach a
// saved game, and the scenario's own objects and ID counter stay as they
// were. Objects get object IDs rising from 1 in the order they are added,
// which is what the allocation orders fall back on last.
//
// The store owns what it holds: deleting an object drops the store's
// reference (a caller may still hold one), and whatever is left when the
// store goes is dropped with it. One store serves one thread; a planning step
// keeps its own on its stack.
class ScenAllocationStore final : public CPodObjectStore
{
public:
    ScenAllocationStore() = default;
    ~ScenAllocationStore() override;
    ScenAllocationStore(const ScenAllocationStore&) = delete;
    ScenAllocationStore& operator=(const ScenAllocationStore&) = delete;

    // A new object of T made through its registered class descriptor and
    // added; null for a class that is not registered or makes no object (an
    // abstract one).
    template <class T>
    T* Create()
    {
        const CPtr<CPodPersistent> made(CPodClassRegistry::Get()->Create(T::GetStaticClassID()));
        T* object = dynamic_cast<T*>(made.Get());
        if (object == nullptr)
            return nullptr;
        AddObject(*object);
        return Contains(*object) ? object : nullptr;
    }
    // Adds an object made elsewhere (a class without a descriptor of its
    // own); it gets the next object ID. Returns it.
    template <class T>
    T* Add(T* object)
    {
        if (object != nullptr)
            AddObject(*object);
        return object;
    }
    // The object gets the next ID and this store; an object of another store
    // or already here is refused (nothing happens).
    void AddObject(CPodPersistent& object);
    // Takes the object out: it belongs to no store afterwards and lives on
    // only while someone else holds it. Nothing for an object not held here.
    void DeleteObject(CPodPersistent& object);

    // The objects held now.
    std::int32_t GetObjectCount() const noexcept { return m_count; }
    bool Contains(const CPodPersistent& object) const noexcept;
    // The store an object lives in; null for one that is in none of these.
    static ScenAllocationStore* Of(const CPodPersistent& object) noexcept;

    // The object store's interface: nothing here is ever read or written as
    // bytes.
    CPodDatabase* AsDatabase() noexcept override { return nullptr; }
    std::int32_t GetDataVersion() const override { return 0; }
    CPodPersistent* GetObject(std::int32_t classID, std::int32_t objectID) override;
    CPodPersistent* FindOrCreateObject(std::int32_t classID, std::int32_t objectID, bool& isNew) override;
    void DropObject(std::int32_t, std::int32_t) override {}
    bool ReadObjectData(std::int32_t, std::int32_t, std::vector<std::uint8_t>&) override { return false; }
    bool WriteObjectData(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t) override { return false; }

private:
    // Slot i holds the object of ID i + 1 until it is deleted.
    std::vector<CPtr<CPodPersistent>> m_objects;
    std::int32_t m_count = 0;
};
