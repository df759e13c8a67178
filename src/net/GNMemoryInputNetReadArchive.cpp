/*
 * Feeds a reading archive from a byte buffer instead of a connection. The shorter constructor uses
 * the program-wide class registry, the longer one a registry of the caller's. The buffer is held
 * by reference and must outlive the archive.
 */
#include "net/GNMemoryInputNetReadArchive.h"

#include "foundation/ByteBuffer.h"
#include "net/NetClassRegistry.h"
#include "net/NetDataErrorException.h"
#include "net/NetDataVersions.h"

GNMemoryInputNetReadArchive::GNMemoryInputNetReadArchive(ByteBuffer& buffer, NetReceivableClasses receivable)
    : GNMemoryInputNetReadArchive(buffer, std::move(receivable), GetNetClassRegistry())
{
}

GNMemoryInputNetReadArchive::GNMemoryInputNetReadArchive(ByteBuffer& buffer, NetReceivableClasses receivable,
                                                         const NetClassRegistry& registry)
    : NetReadArchive(nullptr, NetDataVersion::kMemory, std::move(receivable), registry), m_buffer(buffer)
{
}

void GNMemoryInputNetReadArchive::ReadRaw(void* destination, std::int32_t count)
{
    // A short buffer marks the archive as failed before the throw, so the failure stays recorded
    // after the exception is caught.
    if (!m_buffer.Read(destination, static_cast<std::size_t>(count))) {
        SetFailed();
        throw NetDataErrorException();
    }
}

std::int64_t GNMemoryInputNetReadArchive::GetAvailableBytes() const
{
    return static_cast<std::int64_t>(m_buffer.GetRemaining());
}
