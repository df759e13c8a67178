/*
 * Holds the base message's class record, marked abstract by the false argument.
 */
#include "net/GNMessage.h"

#include "net/NetClassImp.h"

namespace
{
const NetClassImp<GNMessage, false> kGNMessageClass;
} // namespace

const NetClass& GNMessage::GetClass() const
{
    return kGNMessageClass;
}
