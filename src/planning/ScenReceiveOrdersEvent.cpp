/*
 * Carries orders to a unit as a timed event. Post and PostPlayerOrders create the event in the
 * recipient's database, work out when it falls due and put it on the current scenario's list; boss
 * tasks are attached separately. Execute then hands the mode, sender, player, flags and a copy of
 * the boss task versions to the recipient's plan scheduling. The event is also referenced from
 * units' event queues and from its boss tasks, so the setters, AddBossTask and Cancel must keep
 * those links in step with the fields here.
 */
#include "planning/ScenReceiveOrdersEvent.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"

#include <atomic>

namespace
{
// Built with the registry that ReceiveOrdersCreate later asks for an event by class ID.
const CPodClassImp<ScenReceiveOrdersEvent, CPodFactoryImp<ScenReceiveOrdersEvent>> s_receiveOrdersEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

// Null means no replacement is set, and GetOrdersDelay then uses the recipient's own estimate.
std::atomic<ScenReceiveOrdersEvent::OrdersDelaySource> g_receiveOrdersDelaySource{nullptr};

// Post lets all four of these types skip the delay, while PostPlayerOrders exempts only Bombard
// and Fire.
constexpr std::int32_t kReceiveOrdersAssaultType = 7;
constexpr std::int32_t kReceiveOrdersBombardType = 9;
constexpr std::int32_t kReceiveOrdersFireType = 11;
constexpr std::int32_t kReceiveOrdersReorgType = 19;

// A new event in the recipient's database, or null.
ScenReceiveOrdersEvent* ReceiveOrdersCreate(CPodDatabase& database)
{
    auto* event = dynamic_cast<ScenReceiveOrdersEvent*>(
        CPodClassRegistry::Get()->Create(ScenReceiveOrdersEvent::GetStaticClassID()));
    if (event == nullptr)
        return nullptr;
    database.AddObject(event);
    // AddObject returns nothing that is checked here, so the database pointer shows whether the
    // event was taken in. If it was not, nobody else owns it and it is deleted.
    if (event->GetDatabase() != &database) {
        delete event;
        return nullptr;
    }
    return event;
}
} // namespace

// Copies the numbers at this moment, so later changes to the task do not show here until
// RefreshBossTask runs. A null task gives 0 for both.
BossTaskVersion::BossTaskVersion(ScenTask* task)
    : bossTask(task),
      revision(task != nullptr ? task->GetRevision() : 0),
      changeLevel(task != nullptr ? task->GetPlannerValue() : 0)
{
}

void BossTaskVersion::Serialize(CPodArchive& archive)
{
    bossTask.Serialize(archive);
    archive.SerializeInt32(revision);
    // Archives before this version hold no change level. Reading one must skip the byte, or every
    // later field would be read out of place; the member then keeps the value it had.
    if (archive.GetVersion() >= ScenVersions::kScenVersionOrdersEventChangeLevel)
        archive.SerializeIntAsByte(changeLevel);
}

void ScenReceiveOrdersEvent::SetOrdersDelaySource(OrdersDelaySource source)
{
    g_receiveOrdersDelaySource.store(source);
}

FPDuration ScenReceiveOrdersEvent::GetOrdersDelay(const ScenRealForce& recipient)
{
    // Loaded once into a local, so the pointer that is tested is also the one called, even if
    // another thread stores a new source in between.
    if (const OrdersDelaySource source = g_receiveOrdersDelaySource.load())
        return source(recipient);
    return recipient.EstimateOrdersDelay(false, false);
}

const CPodClass& ScenReceiveOrdersEvent::GetClass() const
{
    return s_receiveOrdersEventClass;
}

void ScenReceiveOrdersEvent::Serialize(CPodArchive& archive)
{
    // The base part comes first and the field order is the stored format, so reordering these
    // calls would misread existing archives.
    ScenEvent::Serialize(archive);
    archive.SerializeIntAsByte(m_mode);
    m_sender.Serialize(archive);
    m_player.Serialize(archive);
    m_recipient.Serialize(archive);
    m_bossTaskVersions.Serialize(archive);
    archive.SerializeIntAsByte(m_retimeOnly);
    archive.SerializeIntAsByte(m_withOrdersDelay);
}

void ScenReceiveOrdersEvent::Execute()
{
    ScenRealForce* recipient = GetRecipient();
    if (recipient == nullptr)
        return;
    // A copy: the receipt may delete boss tasks, which leave this list.
    const CPodVector<BossTaskVersion> versions = m_bossTaskVersions;
    // The planner gets the address of a local copy, which is valid only until this call returns.
    recipient->GetPlanScheduling().ReceiveOrders(m_mode, &versions, GetSender(), GetPlayer(), m_retimeOnly,
                                                 m_withOrdersDelay);
}

ScenReceiveOrdersEvent* ScenReceiveOrdersEvent::Post(std::int32_t mode, ScenRealForce* sender,
                                                     ScenRealForce& recipient, int retimeOnly, int withOrdersDelay,
                                                     const ScenTask* task)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = recipient.GetDatabase();
    if (scenario == nullptr || database == nullptr)
        return nullptr;
    ScenReceiveOrdersEvent* event = ReceiveOrdersCreate(*database);
    if (event == nullptr)
        return nullptr;
    FPDuration delay;
    const std::int32_t type = task != nullptr ? task->GetType() : -1;
    // A null task has type -1, which matches none of these, so such orders can still be delayed.
    const bool atOnce = type == kReceiveOrdersAssaultType || type == kReceiveOrdersReorgType ||
                        type == kReceiveOrdersBombardType || type == kReceiveOrdersFireType;
    // For example, at 10:00 with a sender's planning time of 20 minutes, an attack order falls due
    // at 10:20 and an assault order at 10:00. Without a sender there is no planning time to add,
    // and the orders are due now.
    if (withOrdersDelay == 1 && !atOnce && sender != nullptr)
        delay = sender->EstimatePlanningTime(false);
    // Everything is filled in before PostEvent, so the list receives the event with its final
    // time. SetSender and SetRecipient also enter it in those units' queued events.
    event->SetTime(scenario->GetCurrentTime() + delay);
    event->SetMode(mode);
    event->SetSender(sender);
    event->SetRecipient(&recipient);
    event->SetRetimeOnly(retimeOnly);
    event->SetWithOrdersDelay(withOrdersDelay);
    scenario->PostEvent(event);
    return event;
}

ScenReceiveOrdersEvent* ScenReceiveOrdersEvent::PostPlayerOrders(std::int32_t mode, ScenHumanPlayer* player,
                                                                 ScenRealForce* sender, ScenRealForce& recipient,
                                                                 bool retimeOnly, bool withOrdersDelay,
                                                                 const ScenTask* task)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = recipient.GetDatabase();
    if (scenario == nullptr || database == nullptr)
        return nullptr;
    ScenReceiveOrdersEvent* event = ReceiveOrdersCreate(*database);
    if (event == nullptr)
        return nullptr;
    FPDuration delay;
    const std::int32_t type = task != nullptr ? task->GetType() : -1;
    // The wait here is the recipient's orders delay, not the sender's planning time, and a
    // player's Assault and Reorg orders are subject to it too.
    if (withOrdersDelay && type != kReceiveOrdersBombardType && type != kReceiveOrdersFireType)
        delay = GetOrdersDelay(recipient);
    event->SetTime(scenario->GetCurrentTime() + delay);
    event->m_mode = mode;
    event->m_player = player;
    event->m_sender = sender;
    // The recipient goes through its setter because that also queues the event with the unit. The
    // MarkModified below covers the fields written directly.
    event->SetRecipient(&recipient);
    event->m_retimeOnly = retimeOnly ? 1 : 0;
    event->m_withOrdersDelay = withOrdersDelay ? 1 : 0;
    event->MarkModified();
    scenario->PostEvent(event);
    return event;
}

void ScenReceiveOrdersEvent::AddBossTask(ScenTask* task)
{
    // No check for duplicates: adding a task twice lists it twice. Use RefreshBossTask when the
    // task may already be listed.
    m_bossTaskVersions.emplace_back(task);
    // The task keeps a link back to this event, which Cancel takes away again.
    if (task != nullptr)
        task->AddOrderEvent(this);
    MarkModified();
}

void ScenReceiveOrdersEvent::RefreshBossTask(ScenTask* task)
{
    if (task == nullptr)
        return;
    for (BossTaskVersion& version : m_bossTaskVersions) {
        // An entry found is updated in place without joining the task's orders again. If it was
        // made at revision 3 and the task is now at 5, it becomes 5 and the receiver no longer
        // sees it as stale.
        if (version.bossTask.Get() == task) {
            version.revision = task->GetRevision();
            version.changeLevel = task->GetPlannerValue();
            MarkModified();
            return;
        }
    }
    AddBossTask(task);
}

void ScenReceiveOrdersEvent::RemoveBossTask(const ScenTask* task)
{
    for (auto it = m_bossTaskVersions.begin(); it != m_bossTaskVersions.end(); ++it) {
        if (it->bossTask == task) {
            // Erasing invalidates the iterator, so the loop must stop here. The task's own list of
            // order events is not touched.
            m_bossTaskVersions.erase(it);
            break;
        }
    }
    MarkModified();
}

ScenRealForce* ScenReceiveOrdersEvent::GetSender() const
{
    return m_sender.Get();
}

ScenHumanPlayer* ScenReceiveOrdersEvent::GetPlayer() const
{
    return m_player.Get();
}

ScenRealForce* ScenReceiveOrdersEvent::GetRecipient() const
{
    return m_recipient.Get();
}

void ScenReceiveOrdersEvent::Cancel()
{
    // The units and tasks below drop their links to this event one by one. This reference keeps it
    // alive until the base class has finished, even if one of those links was the last.
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenRealForce* sender = GetSender())
        sender->RemoveEvent(this);
    if (ScenRealForce* recipient = GetRecipient())
        recipient->RemoveEvent(this);
    for (const BossTaskVersion& version : m_bossTaskVersions)
        if (ScenTask* task = version.bossTask.Get())
            task->RemoveOrderEvent(this);
    // Comes last, because the steps above still read the sender, recipient and boss tasks from
    // this event.
    ScenEvent::Cancel();
}

void ScenReceiveOrdersEvent::SetMode(std::int32_t mode)
{
    m_mode = mode;
    MarkModified();
}

void ScenReceiveOrdersEvent::SetSender(ScenRealForce* sender)
{
    // Leaves the old sender's queue before the field changes, since afterwards the old sender
    // could no longer be found from here.
    if (ScenRealForce* previous = GetSender())
        previous->RemoveEvent(this);
    m_sender = sender;
    if (sender != nullptr)
        sender->AddEvent(this);
    MarkModified();
}

void ScenReceiveOrdersEvent::SetRetimeOnly(int retimeOnly)
{
    m_retimeOnly = retimeOnly;
    MarkModified();
}

void ScenReceiveOrdersEvent::SetWithOrdersDelay(int withOrdersDelay)
{
    m_withOrdersDelay = withOrdersDelay;
    MarkModified();
}

void ScenReceiveOrdersEvent::SetPlayer(ScenHumanPlayer* player)
{
    m_player = player;
    MarkModified();
}

void ScenReceiveOrdersEvent::SetRecipient(ScenRealForce* recipient)
{
    if (ScenRealForce* previous = GetRecipient())
        previous->RemoveEvent(this);
    m_recipient = recipient;
    // With a null recipient the event waits in no recipient's queue, and Execute returns without
    // doing anything.
    if (recipient != nullptr)
        recipient->AddEvent(this);
    MarkModified();
}
