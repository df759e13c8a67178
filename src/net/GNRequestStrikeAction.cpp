/*
 * Carries a strike's target with the acting player and, when applied, passes both to the current
 * game.
 */
#include "net/GNRequestStrikeAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNRequestStrikeAction> kGNRequestStrikeActionClass;
} // namespace

const NetClass& GNRequestStrikeAction::GetClass() const
{
    return kGNRequestStrikeActionClass;
}

void GNRequestStrikeAction::Serialize(CPodArchive& archive)
{
    // The player's IDs come before the target; both ends must keep this order.
    GNPlayerAction::Serialize(archive);
    archive.SerializeStorable(m_target);
}

void GNRequestStrikeAction::Apply()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    // Without a game or a resolved player the request is dropped, and the dereference below relies
    // on this test.
    if (context == nullptr || GetPlayer() == nullptr)
        return;
    context->RequestStrike(*GetPlayer(), m_target);
}
