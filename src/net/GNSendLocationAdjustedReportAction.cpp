/*
 * Carries a force report with one extra flag and, when applied, hands it to the current game.
 */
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
    // The flag follows the base class's fields, so it is the last byte of the body.
    GNForceReportAction::Serialize(archive);
    archive.SerializeByte(m_flag);
}

void GNSendLocationAdjustedReportAction::Apply()
{
    GNGameContext* context = GetReportContext();
    if (context == nullptr)
        return;
    // The report is made on every machine that applies the action; the beep needs both its success
    // and the acting player to be the local one.
    if (context->ReportOrdersAdjusted(*GetPlayer(), GetForceID(), m_flag) && IsLocalPlayer())
        context->Beep();
}
