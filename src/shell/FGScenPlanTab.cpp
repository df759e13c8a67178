/*
 * Lists the orders of the player's plan and ties the rows to the map in both directions. A refresh
 * copies the orders into plain items under the simulation's state lock, then fills the list after
 * the lock is released, marking rows whose route is selected on the map. Clicks go the other way:
 * the row's force ID and task key are looked up among the map's objects, which are then selected
 * or scrolled into view. Plan change notices from the document start a new refresh.
 */
#include "shell/FGScenPlanTab.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "shell/FGAnimLookup.h"
#include "shell/FGTaskListBoxControl.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

#include <QVBoxLayout>

#include <mutex>

FGScenPlanTab::FGScenPlanTab(GameDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("planTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new FGTaskListBoxControl(this);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, [this] { OnTaskClicked(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnTaskDoubleClicked(); });
    // Without a document the tab still works, but its list stays empty unless RefreshWith is given
    // orders.
    if (m_document != nullptr)
        m_document->Attach(this);
}

FGScenPlanTab::~FGScenPlanTab()
{
    StopObserving();
}

FGScenPlanTab* FGScenPlanTab::CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog)
{
    auto* tab = new FGScenPlanTab(document, dialog);
    tab->move(x, y);
    tab->adjustSize();
    return tab;
}

std::vector<FGTaskItem> FGScenPlanTab::ReadOrders(GameDocument& document, FPDateTime& now)
{
    std::vector<FGTaskItem> orders;
    // Held until the return, so the time and the orders belong to the same moment. The caller must
    // not already hold this mutex: std::mutex is not recursive, and locking it twice on one thread
    // can hang. Without an event thread the lock stays empty.
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = document.GetEventThread())
        lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    const ScenScenario* scenario = document.GetScenario();
    now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    for (const auto& task : document.GetGamePlan().GetTasks()) {
        if (task == nullptr)
            continue;
        FGTaskItem item;
        item.taskKey = task->GetNumber();
        item.status = task->GetStatus();
        item.taskType = task->GetType();
        // A set start-at time wins over the plain start time: with 08:00 set there and a start
        // time of 07:30 the row gets 08:00; with it unset, 07:30.
        item.startAt = task->GetStartAtTime().IsSet() ? task->GetStartAtTime() : task->GetStartTime();
        item.endTime = task->GetEndTime();
        // An order without a force still gets a row, with the item's default force ID and name.
        if (const ScenRealForce* force = task->GetForce()) {
            item.forceID = force->GetObjectID();
            item.unitName = force->GetName();
        }
        orders.push_back(std::move(item));
    }
    return orders;
}

void FGScenPlanTab::Refresh()
{
    FPDateTime now;
    std::vector<FGTaskItem> orders;
    if (m_document != nullptr)
        orders = ReadOrders(*m_document, now);
    // The lock taken in ReadOrders is gone by now, so filling the list does not hold up the
    // simulation.
    RefreshWith(std::move(orders), now);
}

void FGScenPlanTab::RefreshWith(std::vector<FGTaskItem> orders, FPDateTime now)
{
    const GameAnimGameTaskHandler* handler = FGAnimLookup::FindTaskHandler();
    // Finds the route by the order's task key and asks whether its first marker is selected. The
    // first route with that key decides, so a later one is not tried; no handler, no such route or
    // no marker all count as not selected.
    const auto selectedOnMap = [handler](const FGTaskItem& item) {
        if (handler == nullptr)
            return false;
        for (const auto& route : handler->GetRoutes())
            if (route != nullptr && route->GetTaskKey() == item.taskKey) {
                const GameAnimWayPoint* first = FGAnimLookup::FirstWayPoint(route.get());
                return first != nullptr && first->IsSelected();
            }
        return false;
    };
    m_list->Refill(FGTaskListBoxControl::BuildItems(std::move(orders), now), selectedOnMap);
}

void FGScenPlanTab::OnTaskClicked()
{
    const FGTaskItem* row = m_list->GetSelectedTask();
    if (row == nullptr)
        return;
    ToolSelections& selections = GetToolSelections();
    // Clearing first leaves only this order's unit and last marker selected, not those of the row
    // clicked before.
    selections.ClearSelection(ToolSelectionKind::kAll);
    // A unit that has left the map has no object there: only the marker.
    if (GameAnimForceObject* unit = FGAnimLookup::FindRealForce(row->forceID))
        selections.Select(ToolSelectedForce(unit, ToolSelectionKind::kForce));
    if (GameAnimWayPoint* last = FGAnimLookup::LastWayPoint(FGAnimLookup::FindOrderRoute(row->taskKey)))
        selections.Select(ToolSelectedWayPoint(last, ToolSelectionKind::kPlanWayPoint));
}

void FGScenPlanTab::OnTaskDoubleClicked()
{
    const FGTaskItem* row = m_list->GetSelectedTask();
    // The check for an empty view list protects front() below, which is undefined on an empty
    // container. Only the first view is moved.
    if (row == nullptr || ToolView::GetViews().empty())
        return;
    if (const GameAnimWayPoint* last = FGAnimLookup::LastWayPoint(FGAnimLookup::FindOrderRoute(row->taskKey)))
        ToolView::GetViews().front()->EnsureVisible(last->GetData().location);
}

void FGScenPlanTab::Update(std::int32_t code, void*)
{
    // Minute notices are not handled here; the dialog around the tab refreshes it for those.
    if (code == kPlanChangedCode)
        Refresh();
}
