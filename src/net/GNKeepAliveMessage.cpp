/*
 * Ties the message to its class record; the body needs no code.
 */
#include "net/GNKeepAliveMessage.h"

#include "net/NetClassImp.h"

namespace
{
const NetClassImp<GNKeepAliveMessage> kGNKeepAliveMessageClass;
} // namespace

const NetClass& GNKeepAliveMessage::GetClass() const
{
    return kGNKeepAliveMessageClass;
}
