/*
 * Holds a resizable byte buffer that is saved and loaded through an archive. SetSize is where the
 * buffer is allocated, grown and freed; SetData, CopyFrom and both ways of loading go through it,
 * so m_data and m_size stay in step. Direct writes are bracketed by BeginWrite and EndWrite, and
 * the blob is marked modified only at the closing call.
 */
#include "pod/CPodBlob.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const CPodClassImp<CPodBlob, CPodFactoryImp<CPodBlob>> s_blobClass(CPodPersistent::GetStaticClassID(),
                                                                   *CPodClassRegistry::Get());
} // namespace

CPodBlob::CPodBlob(const CPodBlob& other) : CPodPersistent(other)
{
    // m_data is still null here, so the realloc in SetSize acts as a plain malloc.
    CopyFrom(other);
}

CPodBlob& CPodBlob::operator=(const CPodBlob& other)
{
    if (this != &other) {
        CPodPersistent::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

CPodBlob::~CPodBlob()
{
    std::free(m_data);
}

const CPodClass& CPodBlob::GetClass() const
{
    return s_blobClass;
}

bool CPodBlob::SetSize(std::int32_t size)
{
    if (size < 0)
        return false;
    // Size 0 is freed by hand because what realloc does with size 0 depends on the implementation.
    if (size == 0) {
        std::free(m_data);
        m_data = nullptr;
    } else {
        void* grown = std::realloc(m_data, static_cast<std::size_t>(size));
        // A failed realloc leaves the old block valid, so m_data must not be overwritten before
        // this check.
        if (grown == nullptr)
            return false;
        m_data = static_cast<std::uint8_t*>(grown);
        // Only the grown part is cleared: from 4 to 10 bytes, bytes 4 to 9 become zero. This needs
        // the old m_size, which is why it is updated afterwards.
        if (size > m_size)
            std::memset(m_data + m_size, 0, static_cast<std::size_t>(size - m_size));
    }
    m_size = size;
    // Any open write access ends here, as its pointer may no longer be valid; the change is marked
    // at once and a later EndWrite does nothing.
    m_written = false;
    MarkModified();
    return true;
}

bool CPodBlob::Resize(std::int32_t size)
{
    return size == m_size || SetSize(size);
}

bool CPodBlob::SetData(const void* bytes, std::int32_t size)
{
    // An equal size keeps the buffer and overwrites it in place. A negative size never equals
    // m_size, so it reaches SetSize and is refused.
    if (size != m_size && !SetSize(size))
        return false;
    if (size > 0)
        std::memcpy(m_data, bytes, static_cast<std::size_t>(size));
    MarkModified();
    return true;
}

bool CPodBlob::CopyFrom(const CPodBlob& other)
{
    if (this == &other)
        return true;
    if (!SetSize(other.m_size))
        return false;
    if (m_size > 0)
        std::memcpy(m_data, other.m_data, static_cast<std::size_t>(m_size));
    MarkModified();
    return true;
}

// Returns null for an empty blob. The pointer holds only until the next call that resizes the
// buffer.
std::uint8_t* CPodBlob::BeginWrite() noexcept
{
    m_written = true;
    return m_data;
}

void CPodBlob::EndWrite() noexcept
{
    if (m_written) {
        m_written = false;
        MarkModified();
    }
}

void CPodBlob::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    // The size is read into a local, so m_size keeps describing the present buffer until SetSize
    // has succeeded.
    std::int32_t size = m_size;
    archive.SerializeInt32(size);
    if (archive.IsStoring()) {
        archive.Transfer(m_data, m_size);
        return;
    }
    // A size the data cannot hold marks damage: allocate nothing for it.
    if (archive.HasFailed() || !archive.CanRead(size)) {
        archive.SetFailed();
        return;
    }
    // A negative count means the archive cannot tell how much is left.
    if (archive.GetRemainingBytes() < 0) {
        LoadGrowingWithTheData(archive, size);
        return;
    }
    if (!SetSize(size)) {
        archive.SetFailed();
        return;
    }
    archive.Transfer(m_data, m_size);
}

void CPodBlob::LoadGrowingWithTheData(CPodArchive& archive, std::int32_t size)
{
    // The archive cannot tell how much data is left, so the memory taken grows
    // only with the bytes that actually arrive.
    constexpr std::int32_t kStep = 1 << 16;
    std::vector<std::uint8_t> bytes;
    while (static_cast<std::int32_t>(bytes.size()) < size && !archive.HasFailed()) {
        // The offset is taken before the resize and data() after it, since the resize may move the
        // bytes. A size of 150000 arrives in steps of 65536, 65536 and 18928.
        const std::size_t start = bytes.size();
        const std::int32_t step = std::min(kStep, size - static_cast<std::int32_t>(start));
        bytes.resize(start + static_cast<std::size_t>(step));
        archive.Transfer(bytes.data() + start, step);
    }
    // The blob is touched only once everything has arrived, so a failed read leaves its former
    // bytes in place.
    if (archive.HasFailed() || !SetData(bytes.data(), size))
        archive.SetFailed();
}
