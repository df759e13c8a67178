#include "net/GNSendTargetOutOfRangeReportAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNSendTargetOutOfRangeReportAction> kGNSendTargetOutOfRangeReportActionClass;
} // namespace

const NetClass& GNSendTargetOutOfRangeReportAction::GetClass() const
{
    return kGNSendTargetOutOfRangeReportActionClass;
}

void GNSendTargetOutOfRangeReportAction::Serialize(CPodArchive& archive)
{
    GNPlayerAction::Serialize(archive);
    archive.SerializeInt32(m_forceID);
}

void GNSendTargetOutOfRangeReportAction::Apply()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    if (context == nullptr || GetPlayer() == nullptr)
        return;
    if (context->ReportTargetOutOfRange(*GetPlayer(), m_forceID) && IsLocalPlayer())
        context->Beep();
}
