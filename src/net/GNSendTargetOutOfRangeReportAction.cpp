/*
 * Reports a target out of range to the game context and sounds a beep for the player concerned.
 */
#include "net/GNSendTargetOutOfRangeReportAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"

namespace
{
const NetClassImp<GNSendTargetOutOfRangeReportAction> kGNSendTargetOutOfRangeReportActionClass;
} // namespace

const NetClass& GNSendTargetOutOfRangeReportAction::GetClass() const
{
    return kGNSendTargetOutOfRangeReportActionClass;
}

void GNSendTargetOutOfRangeReportAction::Apply()
{
    GNGameContext* context = GetReportContext();
    if (context == nullptr)
        return;
    // The report stands first so that it is made on every machine that applies the action;
    // IsLocalPlayer only decides about the beep.
    if (context->ReportTargetOutOfRange(*GetPlayer(), GetForceID()) && IsLocalPlayer())
        context->Beep();
}
