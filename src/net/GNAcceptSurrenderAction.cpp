/*
 * When applied, hands the accepting player to the current game context; without a context or a
 * player the action has no effect.
 */
#include "net/GNAcceptSurrenderAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"

namespace
{
const NetClassImp<GNAcceptSurrenderAction> kGNAcceptSurrenderActionClass;
} // namespace

const NetClass& GNAcceptSurrenderAction::GetClass() const
{
    return kGNAcceptSurrenderActionClass;
}

void GNAcceptSurrenderAction::Apply()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    if (context == nullptr || GetPlayer() == nullptr)
        return;
    context->AcceptSurrender(*GetPlayer());
}
