/*
 * Writes the fixed marker that opens a stored message body and looks up a message's class ID
 * through its virtual GetClass.
 */
#include "net/NetMessage.h"

#include "net/NetClass.h"
#include "pod/CPodArchive.h"

NetMessage::~NetMessage() = default;

void NetMessage::Serialize(CPodArchive& archive)
{
    if (archive.IsStoring()) {
        std::uint32_t marker = kMarker;
        archive.SerializeInt32(marker);
    }
}

std::int32_t GetClassID(const NetMessage& message)
{
    return message.GetClass().GetID();
}
