#pragma once

#include "net/NetWriteArchive.h"

class ByteBuffer;

// Writes messages into a byte buffer: action copies and game recordings. No
// connection; reports the program's current data version.
class GNMemoryOutputNetWriteArchive final : public NetWriteArchive
{
public:
    explicit GNMemoryOutputNetWriteArchive(ByteBuffer& buffer) noexcept;

    void Transfer(void* bytes, std::int32_t count) override;

private:
    ByteBuffer& m_buffer;
};
