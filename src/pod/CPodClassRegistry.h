#pragma once

#include <cstdint>
#include <vector>

class CPodClass;
class CPodPersistent;

// Maps class IDs to class descriptors. One process-wide registry is filled by the
// static descriptors before main runs and only read afterwards. Every lookup
// checks its class ID, so IDs read from a damaged file are safe to pass.
class CPodClassRegistry
{
public:
    static constexpr std::int32_t kMinClassID = -64;
    static constexpr std::int32_t kMaxClassID = 200;

    CPodClassRegistry();
    ~CPodClassRegistry();
    CPodClassRegistry(const CPodClassRegistry&) = delete;
    CPodClassRegistry& operator=(const CPodClassRegistry&) = delete;

    // The process-wide registry, created on first use; it deletes itself when its
    // last descriptor unregisters at process exit.
    static CPodClassRegistry* Get();

    // Refuses (false, nothing changed) a class ID outside kMinClassID..kMaxClassID
    // or one that already has a descriptor.
    bool Register(CPodClass& descriptor);
    void Unregister(CPodClass& descriptor);

    // Null for an unregistered or out-of-range class ID.
    CPodClass* GetClass(std::int32_t classID) const noexcept;
    bool IsRegistered(std::int32_t classID) const noexcept;
    // A new, empty instance; null for an abstract, unregistered or out-of-range class.
    CPodPersistent* Create(std::int32_t classID) const;
    // Whether classID equals baseClassID or derives from it through registered parents.
    bool IsKindOf(std::int32_t classID, std::int32_t baseClassID) const noexcept;

    std::int32_t GetCount() const noexcept { return m_count; }

    static bool IsValidClassID(std::int32_t classID) noexcept
    {
        return classID >= kMinClassID && classID <= kMaxClassID;
    }

private:
    std::int32_t m_minClassID = kMinClassID;
    std::int32_t m_maxClassID = kMaxClassID;
    std::vector<CPodClass*> m_slots;
    std::int32_t m_count = 0;
    bool m_deleteWhenEmpty = false;
};
