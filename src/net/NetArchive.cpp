/*
 * Stores the connection and data version for an archive, and adapts counted message pointers to
 * the raw-pointer header call.
 */
#include "net/NetArchive.h"

#include "net/NetMessage.h"

NetArchive::NetArchive(bool storing, NetConnection* connection, std::int32_t dataVersion) noexcept
    : CPodArchive(storing), m_connection(connection), m_dataVersion(dataVersion)
{
}

NetArchive::~NetArchive() = default;

void NetArchive::SerializeMessage(CPtr<NetMessage>& message)
{
    NetMessage* raw = message.Get();
    SerializeMessageHeader(raw);
    // After a read, raw is the new message and this assignment takes the reference to it.
    message = raw;
}
