#include "net/NetDisconnectMessage.h"

#include "net/NetClassImp.h"

namespace
{
// Made only locally; its descriptor exists for its name and ID.
const NetClassImp<NetDisconnectMessage, false> kNetDisconnectMessageClass;
} // namespace

const NetClass& NetDisconnectMessage::GetClass() const
{
    return kNetDisconnectMessageClass;
}
