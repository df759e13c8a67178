/*
 * Carries preferences in the archive behind the player action's own part, and leaves the game as
 * it was when applied.
 */
#include "net/GNChangePreferencesAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNChangePreferencesAction> kGNChangePreferencesActionClass;
} // namespace

const NetClass& GNChangePreferencesAction::GetClass() const
{
    return kGNChangePreferencesActionClass;
}

void GNChangePreferencesAction::Serialize(CPodArchive& archive)
{
    GNPlayerAction::Serialize(archive);
    archive.SerializeStorable(m_preferences);
}

// GNAction declares Apply pure virtual, so this body is needed for the class to be instantiated.
void GNChangePreferencesAction::Apply()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    if (context == nullptr || GetPlayer() == nullptr)
        return;
    // Preferences change nothing in the simulation; the action is only recorded.
}
