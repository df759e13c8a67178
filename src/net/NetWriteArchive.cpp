/*
 * Writes a message as its class ID followed by its own content.
 */
#include "net/NetWriteArchive.h"

#include "net/NetDataErrorException.h"
#include "net/NetMessage.h"

NetWriteArchive::NetWriteArchive(NetConnection* connection, std::int32_t dataVersion) noexcept
    : NetArchive(true, connection, dataVersion)
{
}

void NetWriteArchive::SerializeMessageHeader(NetMessage*& message)
{
    // A null message has no class ID to write.
    if (message == nullptr)
        throw NetDataErrorException();
    std::int32_t id = GetClassID(*message);
    SerializeInt32(id);
    message->Serialize(*this);
    // Checked once, after both writes, so part of the message may already have reached the sink
    // when this throws.
    if (HasFailed())
        throw NetDataErrorException();
}
