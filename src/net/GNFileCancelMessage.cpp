/*
 * Supplies the class object for the cancel message; the inherited Serialize handles its whole
 * body.
 */
#include "net/GNFileCancelMessage.h"

#include "net/NetClassImp.h"

namespace
{
const NetClassImp<GNFileCancelMessage> kGNFileCancelMessageClass;
} // namespace

const NetClass& GNFileCancelMessage::GetClass() const
{
    return kGNFileCancelMessageClass;
}
