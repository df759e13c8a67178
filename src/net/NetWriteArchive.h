#pragma once

#include "net/NetArchive.h"

// The storing network archive. Each primitive goes to the sink at once; the
// archive buffers nothing. The sink is the subclass's raw write (a connection's
// writer, a memory buffer, a recording file).
class NetWriteArchive : public NetArchive
{
public:
    // Writes the class ID, then the message's Serialize (marker, then body).
    void SerializeMessageHeader(NetMessage*& message) override;

protected:
    NetWriteArchive(NetConnection* connection, std::int32_t dataVersion) noexcept;
};
