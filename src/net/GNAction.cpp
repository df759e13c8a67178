/*
 * Returns one shared class object for the abstract action type.
 */
#include "net/GNAction.h"

#include "net/NetClassImp.h"

namespace
{
const NetClassImp<GNAction, false> kGNActionClass;
} // namespace

const NetClass& GNAction::GetClass() const
{
    return kGNActionClass;
}
