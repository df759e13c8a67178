/*
 * Appends what a writing archive produces to a byte buffer that must outlive it.
 */
#include "net/GNMemoryOutputNetWriteArchive.h"

#include "foundation/ByteBuffer.h"
#include "net/NetDataVersions.h"

GNMemoryOutputNetWriteArchive::GNMemoryOutputNetWriteArchive(ByteBuffer& buffer) noexcept
    : NetWriteArchive(nullptr, NetDataVersion::kMemory), m_buffer(buffer)
{
}

void GNMemoryOutputNetWriteArchive::Transfer(void* bytes, std::int32_t count)
{
    // Cast to size_t, a negative count would become a huge length.
    if (count < 0) {
        SetFailed();
        return;
    }
    m_buffer.Append(bytes, static_cast<std::size_t>(count));
}
