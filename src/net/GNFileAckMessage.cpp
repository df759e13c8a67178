/*
 * Supplies the class object for the ack; its body is read and written by GNFileTransferMessage.
 */
#include "net/GNFileAckMessage.h"

#include "net/NetClassImp.h"

namespace
{
const NetClassImp<GNFileAckMessage> kGNFileAckMessageClass;
} // namespace

const NetClass& GNFileAckMessage::GetClass() const
{
    return kGNFileAckMessageClass;
}
