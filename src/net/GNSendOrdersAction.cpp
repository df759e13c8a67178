#include "net/GNSendOrdersAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"
#include "net/NetDataErrorException.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNSendOrdersAction> kGNSendOrdersActionClass;
} // namespace

GNSendOrdersAction::GNSendOrdersAction() = default;

GNSendOrdersAction::~GNSendOrdersAction() = default;

const NetClass& GNSendOrdersAction::GetClass() const
{
    return kGNSendOrdersActionClass;
}

GNPlanPayload* GNSendOrdersAction::GetPlan()
{
    if (!m_plan) {
        if (GNGameContext* context = GNGameContext::GetCurrent())
            m_plan = context->CreatePlan();
    }
    return m_plan.get();
}

void GNSendOrdersAction::Serialize(CPodArchive& archive)
{
    GNPlayerAction::Serialize(archive);
    // Every byte after the player belongs to the plan: without a plan object
    // the rest of the message cannot be found, so the message is refused.
    GNPlanPayload* plan = GetPlan();
    if (plan == nullptr)
        throw NetDataErrorException();
    plan->Serialize(archive);
}

void GNSendOrdersAction::Apply()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    if (context == nullptr || GetPlayer() == nullptr || !m_plan)
        return;
    context->ApplyOrders(*GetPlayer(), *m_plan);
}
