/*
 * Turns messages into bytes and back through the in-memory archives. A copy is a write followed by
 * a read, so it passes the same class and field checks as received data.
 */
#include "net/GNMessageCopy.h"

#include "foundation/ByteBuffer.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/NetMessage.h"

void WriteMessageToBuffer(ByteBuffer& buffer, NetMessage& message)
{
    // The raw form: the caller may hold the message on its stack, uncounted.
    GNMemoryOutputNetWriteArchive archive(buffer);
    NetMessage* raw = &message;
    archive.SerializeMessageHeader(raw);
}

CPtr<NetMessage> ReadMessageFromBuffer(ByteBuffer& buffer, const NetReceivableClasses& receivable)
{
    GNMemoryInputNetReadArchive archive(buffer, receivable);
    CPtr<NetMessage> message;
    archive.SerializeMessage(message);
    return message;
}

CPtr<NetMessage> CopyMessage(NetMessage& message, const NetReceivableClasses& receivable)
{
    // A new buffer holds nothing else, so the read below starts at this message's header.
    ByteBuffer buffer;
    WriteMessageToBuffer(buffer, message);
    return ReadMessageFromBuffer(buffer, receivable);
}
