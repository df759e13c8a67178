/*
 * Keeps one descriptor pointer per class ID in a flat table and counts the filled slots. Register
 * and Unregister change table and count together and never delete a descriptor; Create and
 * IsKindOf look classes up through GetClass, which checks the range. The registry made by Get
 * lives until its last descriptor unregisters.
 */
#include "pod/CPodClassRegistry.h"

#include "pod/CPodClass.h"
#include "pod/CPodPersistent.h"

namespace
{
// Zero-initialised before any static constructor runs, so descriptors of every
// source file may ask for the registry in any order.
CPodClassRegistry* s_processRegistry = nullptr;
} // namespace

CPodClassRegistry::CPodClassRegistry()
    : m_slots(static_cast<std::size_t>(kMaxClassID - kMinClassID + 1), nullptr)
{
}

CPodClassRegistry::~CPodClassRegistry()
{
    // Lets a later Get make a new registry instead of returning a deleted one.
    if (s_processRegistry == this)
        s_processRegistry = nullptr;
}

CPodClassRegistry* CPodClassRegistry::Get()
{
    if (s_processRegistry == nullptr) {
        s_processRegistry = new CPodClassRegistry();
        // Set only here, on the heap; a registry constructed directly must not delete itself.
        s_processRegistry->m_deleteWhenEmpty = true;
    }
    return s_processRegistry;
}

bool CPodClassRegistry::Register(CPodClass& descriptor)
{
    const std::int32_t classID = descriptor.GetClassID();
    if (!IsValidClassID(classID))
        return false;
    CPodClass*& slot = m_slots[static_cast<std::size_t>(classID - m_minClassID)];
    if (slot != nullptr)
        return false;
    slot = &descriptor;
    ++m_count;
    return true;
}

void CPodClassRegistry::Unregister(CPodClass& descriptor)
{
    const std::int32_t classID = descriptor.GetClassID();
    if (!IsValidClassID(classID))
        return;
    CPodClass*& slot = m_slots[static_cast<std::size_t>(classID - m_minClassID)];
    // A descriptor that Register refused must not clear the slot of the one holding its ID.
    if (slot != &descriptor)
        return;
    slot = nullptr;
    --m_count;
    // Must stay the last step: no member may be touched afterwards.
    if (m_count == 0 && m_deleteWhenEmpty)
        delete this;
}

CPodClass* CPodClassRegistry::GetClass(std::int32_t classID) const noexcept
{
    if (classID < m_minClassID || classID > m_maxClassID)
        return nullptr;
    return m_slots[static_cast<std::size_t>(classID - m_minClassID)];
}

bool CPodClassRegistry::IsRegistered(std::int32_t classID) const noexcept
{
    return GetClass(classID) != nullptr;
}

CPodPersistent* CPodClassRegistry::Create(std::int32_t classID) const
{
    CPodClass* descriptor = GetClass(classID);
    return descriptor != nullptr ? descriptor->Create() : nullptr;
}

bool CPodClassRegistry::IsKindOf(std::int32_t classID, std::int32_t baseClassID) const noexcept
{
    // Bounded by the number of slots, so a parent cycle cannot loop for ever.
    for (std::size_t step = 0; step <= m_slots.size(); ++step) {
        // Compared before any lookup, so even an unregistered class ID is its own kind.
        if (classID == baseClassID)
            return true;
        if (classID == CPodPersistent::GetStaticClassID())
            return false;
        const CPodClass* descriptor = GetClass(classID);
        if (descriptor == nullptr)
            return false;
        classID = descriptor->GetParentClassID();
    }
    return false;
}
