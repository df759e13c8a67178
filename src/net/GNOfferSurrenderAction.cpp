/*
 * Hands a player's surrender offer to the current game context when the action is applied.
 */
#include "net/GNOfferSurrenderAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"

namespace
{
const NetClassImp<GNOfferSurrenderAction> kGNOfferSurrenderActionClass;
} // namespace

const NetClass& GNOfferSurrenderAction::GetClass() const
{
    return kGNOfferSurrenderActionClass;
}

void GNOfferSurrenderAction::Apply()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    // With no game context or no player found, the action does nothing.
    if (context == nullptr || GetPlayer() == nullptr)
        return;
    context->OfferSurrender(*GetPlayer());
}
