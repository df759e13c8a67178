/*
 * Adds the force ID to a player action and yields a context only when the acting player is known.
 */
#include "net/GNForceReportAction.h"

#include "net/GNGameContext.h"
#include "pod/CPodArchive.h"

void GNForceReportAction::Serialize(CPodArchive& archive)
{
    GNPlayerAction::Serialize(archive);
    archive.SerializeInt32(m_forceID);
}

GNGameContext* GNForceReportAction::GetReportContext() const
{
    return GetPlayer() != nullptr ? GNGameContext::GetCurrent() : nullptr;
}
