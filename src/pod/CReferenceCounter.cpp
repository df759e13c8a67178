#include "pod/CReferenceCounter.h"

void CReferenceCounter::AddRef() const noexcept
{
    m_count.fetch_add(1, std::memory_order_relaxed);
}

void CReferenceCounter::Release() const noexcept
{
    // acq_rel: every write made through other references happens before the delete.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

std::int32_t CReferenceCounter::GetReferenceCount() const noexcept
{
    return m_count.load(std::memory_order_acquire);
}
