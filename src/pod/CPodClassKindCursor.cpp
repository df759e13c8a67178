/*
 * Tests class IDs one by one against the registry and remembers only the current one, so a class
 * registered ahead of the cursor is still found.
 */
#include "pod/CPodClassKindCursor.h"

#include "pod/CPodClassRegistry.h"

CPodClassKindCursor::CPodClassKindCursor(const CPodClassRegistry* registry, std::int32_t baseClassID) noexcept
    : m_registry(registry), m_baseClassID(baseClassID), m_classID(CPodClassRegistry::kMinClassID - 1)
{
}

void CPodClassKindCursor::Next() noexcept
{
    if (m_registry == nullptr) {
        // One past the range makes AtEnd true, so the walk is empty.
        m_classID = CPodClassRegistry::kMaxClassID + 1;
        return;
    }
    while (m_classID <= CPodClassRegistry::kMaxClassID) {
        ++m_classID;
        if (m_classID > CPodClassRegistry::kMaxClassID)
            return;
        if (m_registry->IsRegistered(m_classID) && m_registry->IsKindOf(m_classID, m_baseClassID))
            return;
    }
}

bool CPodClassKindCursor::AtEnd() const noexcept
{
    return m_classID > CPodClassRegistry::kMaxClassID;
}
