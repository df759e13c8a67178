/*
 * Carries the change of one objective to the receiving game: the fields are moved in a fixed
 * order, and applying the action passes them to the game context with the acting player.
 */
#include "net/GNSendObjectiveAchievedReportAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNSendObjectiveAchievedReportAction> kGNSendObjectiveAchievedReportActionClass;
} // namespace

const NetClass& GNSendObjectiveAchievedReportAction::GetClass() const
{
    return kGNSendObjectiveAchievedReportActionClass;
}

void GNSendObjectiveAchievedReportAction::Serialize(CPodArchive& archive)
{
    // The same calls serve loading and storing, so their order is the body's layout at both ends.
    GNForceReportAction::Serialize(archive);
    archive.SerializeInt32(m_objectiveID);
    archive.SerializeByte(m_flag);
}

void GNSendObjectiveAchievedReportAction::Apply()
{
    GNGameContext* context = GetReportContext();
    if (context == nullptr)
        return;
    // No beep: objectives come and go without the player doing anything.
    context->ReportObjective(*GetPlayer(), GetForceID(), m_objectiveID, m_flag);
}
