/*
 * Watches the player for new reports and turns the action a report carries into a speed or
 * orders-hold call on the document. The set of report IDs already seen makes an action happen
 * once: the constructor fills it with the reports present at the start, and later passes add to
 * it. A notification only queues a pass on the event loop, which reads the reports under the
 * simulation's state lock and acts after releasing it.
 */
#include "shell/FGReportActions.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "events/ScenReport.h"
#include "scenario/ScenHumanPlayer.h"

#include <QTimer>

#include <mutex>
#include <vector>

FGReportActions::FGReportActions(GameDocument& document) : m_document(document), m_player(document.GetPlayer())
{
    if (m_player == nullptr)
        return;
    m_player->Attach(this);
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = m_document.GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    const ScenReportList& reports = m_player->GetReports();
    for (std::int32_t i = 0; i < reports.GetCount(); ++i)
        if (const ScenReport* report = reports.GetReport(i))
            m_seen.insert(report->GetObjectID());
}

FGReportActions::~FGReportActions()
{
    if (m_player != nullptr)
        m_player->Detach(this);
}

void FGReportActions::Update(std::int32_t code, void* data)
{
    // Clearing the pointer keeps the destructor, and a pass still queued, from touching a player
    // that is gone.
    if (code == kFPSubjectDestroyedCode && data == static_cast<FPSubject*>(m_player)) {
        m_player = nullptr;
        return;
    }
    // With m_context as the context object, a queued pass is dropped if this object is destroyed
    // first. Several notices may queue several passes; the first takes all the new reports and the
    // rest find none.
    if (code == kReportAddedCode)
        QTimer::singleShot(0, &m_context, [this] { ActOnNewReports(); });
}

std::int32_t FGReportActions::ActOnNewReports()
{
    if (m_player == nullptr)
        return 0;
    std::vector<std::int32_t> actions;
    {
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = m_document.GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        const ScenReportList& reports = m_player->GetReports();
        for (std::int32_t i = 0; i < reports.GetCount(); ++i) {
            const ScenReport* report = reports.GetReport(i);
            // The insert both tests and marks: with 4 already seen, reports 4 and 5 yield only the
            // action of 5.
            if (report != nullptr && m_seen.insert(report->GetObjectID()).second)
                actions.push_back(report->GetAction());
        }
    }
    // The lock is let go first: a pause waits for the simulation to take it.
    std::int32_t taken = 0;
    for (const std::int32_t action : actions) {
        switch (action) {
        case kReportActionPause:
            m_document.SetLocalSpeed(0);
            break;
        case kReportActionLockOrders:
            m_document.SetOrdersHold();
            break;
        case kReportActionUnlockOrders:
            m_document.ClearOrdersHold();
            break;
        default:
            // Skips the count below, so a report without one of these three actions is seen but
            // not counted as taken.
            continue;
        }
        ++taken;
    }
    return taken;
}
