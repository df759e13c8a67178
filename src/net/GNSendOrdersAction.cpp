/*
 * Moves a plan through an action as plain bytes: SetPlan runs the plan's own Serialize into a
 * memory buffer, Serialize moves those bytes behind their count, and ReadPlan runs the plan's
 * Serialize again over a copy of them. Apply then hands the rebuilt plan to the game context. A
 * plan that cannot be rebuilt comes out as null, which Apply takes as nothing to do.
 */
#include "net/GNSendOrdersAction.h"

#include "foundation/ByteBuffer.h"
#include "net/GNGameContext.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/GNPlanPayload.h"
#include "net/NetClassImp.h"
#include "net/NetDataErrorException.h"
#include "net/NetFieldLimits.h"
#include "net/NetReceivableClasses.h"
#include "pod/CPodArchive.h"
#include "pod/CPodException.h"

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

void GNSendOrdersAction::Serialize(CPodArchive& archive)
{
    GNPlayerAction::Serialize(archive);
    std::int32_t count = static_cast<std::int32_t>(m_planBytes.size());
    NetFieldLimits::SerializeCount(archive, count, kMaxPlanBytes);
    // When loading, count comes from the stream, so RequireBytes must run before the vector is
    // sized by it. When storing, count is already the vector's size.
    if (archive.IsLoading()) {
        NetFieldLimits::RequireBytes(archive, count);
        m_planBytes.assign(static_cast<std::size_t>(count), 0);
    }
    if (count > 0)
        archive.Transfer(m_planBytes.data(), count);
}

void GNSendOrdersAction::SetPlan(GNPlanPayload& plan)
{
    ByteBuffer buffer;
    GNMemoryOutputNetWriteArchive archive(buffer);
    plan.Serialize(archive);
    // Checked before the assignment, so a plan that is too long leaves the action's earlier bytes
    // as they were.
    if (buffer.GetLength() > static_cast<std::size_t>(kMaxPlanBytes))
        throw NetDataErrorException();
    m_planBytes.assign(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

std::unique_ptr<GNPlanPayload> GNSendOrdersAction::ReadPlan() const
{
    GNGameContext* context = GNGameContext::GetCurrent();
    std::unique_ptr<GNPlanPayload> plan = context != nullptr ? context->CreatePlan() : nullptr;
    if (!plan)
        return nullptr;
    ByteBuffer buffer;
    if (!m_planBytes.empty())
        buffer.Append(m_planBytes.data(), m_planBytes.size());
    // The bytes came from a peer: read with every check of a message.
    GNMemoryInputNetReadArchive archive(buffer, NetReceivableClasses());
    try {
        plan->Serialize(archive);
    } catch (const NetException&) {
        return nullptr;
    } catch (const CPodException&) {
        return nullptr;
    }
    // A plan cut short, or bytes left after it, is not the plan that was sent.
    if (archive.HasFailed() || buffer.GetRemaining() != 0)
        return nullptr;
    return plan;
}

void GNSendOrdersAction::Apply()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    if (context == nullptr || GetPlayer() == nullptr)
        return;
    if (std::unique_ptr<GNPlanPayload> plan = ReadPlan())
        context->ApplyOrders(*GetPlayer(), *plan);
}
