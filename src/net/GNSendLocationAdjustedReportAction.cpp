#include "net/GNSendLocationAdjustedReportAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNSendLocationAdjustedReportAction> kGNSendLocationAdjustedReportActionClass;
} // namespace

const NetClass& GNSendLocationAdjustedReportAction::GetClass() const
{
    return kGNSendLocationAdjustedReportActionClass;
}

void GNSendLocationAdjustedReportAction::Serialize(CPodArchive& archive)
{
    GNPlayerAction::Serialize(archive);
    archive.SerializeInt32(m_forceID);
    archive.SerializeByte(m_flag);
}

void GNSendLocationAdjustedReportAction::Apply()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    if (context == nullptr || GetPlayer() == nullptr)
        return;
    if (context->ReportOrdersAdjusted(*GetPlayer(), m_forceID, m_flag) && IsLocalPlayer())
        context->Beep();
}
