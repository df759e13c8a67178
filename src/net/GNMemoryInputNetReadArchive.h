#pragma once

#include "net/NetReadArchive.h"

class ByteBuffer;

// Reads messages from a byte buffer with the checks of every reading archive.
// A read past the end of the buffer consumes nothing and throws
// NetDataErrorException: a message cut short is refused, never half read.
class GNMemoryInputNetReadArchive final : public NetReadArchive
{
public:
    GNMemoryInputNetReadArchive(ByteBuffer& buffer, NetReceivableClasses receivable);
    GNMemoryInputNetReadArchive(ByteBuffer& buffer, NetReceivableClasses receivable,
                                const NetClassRegistry& registry);

protected:
    void ReadRaw(void* destination, std::int32_t count) override;
    std::int64_t GetAvailableBytes() const override;

private:
    ByteBuffer& m_buffer;
};
