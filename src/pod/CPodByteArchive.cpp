/*
 * Runs an archive over a byte vector. The constructor chosen fixes the direction: when storing,
 * Transfer appends to m_bytes; when loading, it copies from m_position onwards and moves that
 * forward.
 */
#include "pod/CPodByteArchive.h"

#include <algorithm>
#include <cstring>

CPodByteArchive::CPodByteArchive(std::int32_t version, CPodObjectStore* store)
    : CPodArchive(true), m_version(version), m_store(store)
{
}

// The bytes are copied, so the caller's buffer need not outlive this call.
CPodByteArchive::CPodByteArchive(const std::uint8_t* data, std::size_t size, std::int32_t version,
                                 CPodObjectStore* store)
    : CPodArchive(false), m_version(version), m_store(store), m_bytes(data, data + size)
{
}

void CPodByteArchive::Transfer(void* bytes, std::int32_t count)
{
    // Nothing is touched for a count of zero, so an empty blob may pass its null pointer.
    if (count <= 0)
        return;
    const auto size = static_cast<std::size_t>(count);
    if (IsStoring()) {
        const auto* from = static_cast<const std::uint8_t*>(bytes);
        m_bytes.insert(m_bytes.end(), from, from + size);
        return;
    }
    // m_position never passes the end, so the subtraction cannot wrap. With 10 bytes, position 8
    // and a count of 4, 2 bytes are copied, 2 are zeroed, the archive fails and the position
    // becomes 10.
    const std::size_t taken = std::min(size, m_bytes.size() - m_position);
    if (taken > 0)
        std::memcpy(bytes, m_bytes.data() + m_position, taken);
    if (size > taken) {
        std::memset(static_cast<std::uint8_t*>(bytes) + taken, 0, size - taken);
        SetFailed();
    }
    m_position += taken;
}

CPodObjectStore* CPodByteArchive::GetObjectStore() const noexcept
{
    // A nested value's own database wins over the archive's.
    CPodObjectStore* scoped = CPodArchive::GetObjectStore();
    return scoped != nullptr ? scoped : m_store;
}

std::int64_t CPodByteArchive::GetRemainingBytes() const
{
    return IsStoring() ? -1 : static_cast<std::int64_t>(m_bytes.size() - m_position);
}
