/*
 * Decides which registered pane the side bar shows and keeps that pane fresh. Panes enter and
 * leave m_panes from their own constructor and destructor, and notices arrive in Update, which
 * leads to ChoosePane, and from there to Show, the one place that swaps panes. m_shown and
 * m_requested point at listed panes, so RemovePane must clear them when their pane goes.
 */
#include "shell/FGDataSummaryControl.h"

#include "app/GameDocument.h"
#include "shell/FGArtyTab.h"
#include "shell/FGForceTreeTab.h"
#include "shell/FGSummaryPane.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"

#include <QResizeEvent>

#include <algorithm>

FGDataSummaryControl::FGDataSummaryControl(QPoint point, GameDocument* document, QWidget* parent,
                                           FPObserver* window)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("dataSummaryControl"));
    move(point);
    resize(kWidth, 20);
    // m_summary stays null until this constructor returns, which is why resizeEvent tests it.
    m_summary = new FGSummaryPane(*this, 0, document, window);
    adjustSize();
    GetToolSelections().Attach(this);
    GetToolSubject().Attach(this);
    if (m_document != nullptr)
        m_document->Attach(this);
    ChoosePane();
}

FGDataSummaryControl::~FGDataSummaryControl()
{
    // Notices stop first, so that none starts a choice among panes being deleted. Each delete then
    // reaches RemovePane, which shortens m_panes and so ends the loop below.
    StopObserving();
    // The panes go first, while the list they leave is still here.
    while (!m_panes.empty())
        delete m_panes.back();
}

void FGDataSummaryControl::AddPane(FGDataSummaryPane* pane)
{
    m_panes.push_back(pane);
}

void FGDataSummaryControl::RemovePane(FGDataSummaryPane* pane)
{
    // The pane may be half destroyed by now, so its address is compared and nothing is called on
    // it.
    m_panes.erase(std::remove(m_panes.begin(), m_panes.end(), pane), m_panes.end());
    if (m_shown == pane)
        m_shown = nullptr;
    if (m_requested == pane)
        m_requested = nullptr;
}

void FGDataSummaryControl::RequestPaneById(std::int32_t id)
{
    m_requested = nullptr;
    // Should two panes have the same id, the one added first is taken.
    for (FGDataSummaryPane* pane : m_panes)
        if (pane->GetPaneId() == id) {
            m_requested = pane;
            break;
        }
}

void FGDataSummaryControl::Show(FGDataSummaryPane* pane)
{
    if (m_shown != nullptr && m_shown != pane)
        m_shown->hide();
    m_shown = pane;
    pane->show();
    // The control only grows here: after a pane 300 high, one 100 high leaves it at 300.
    resize(std::max(width(), pane->width()), std::max(height(), pane->height()));
}

void FGDataSummaryControl::ChoosePane()
{
    if (m_panes.empty())
        return;
    FGDataSummaryPane* front = m_panes.front();
    const ToolSelections& selections = GetToolSelections();
    FGSummaryPane* summary = front == m_summary ? m_summary : nullptr;
    // The rules run in order of precedence and the first that applies ends the choice. This one
    // uses up the tab's flag, so the next choice is an ordinary one; a pending request is kept for
    // later.
    if (summary != nullptr && summary->GetArtyTab()->IsOwnSelection()) {
        Show(front);
        summary->GetArtyTab()->ClearOwnSelection();
        return;
    }
    FGForceTreeTab* tree = summary != nullptr ? summary->GetForceTreeTab() : nullptr;
    // With the order of battle tab already in front, a force selected neither in the tree nor on
    // the map leaves the pane alone, without a refresh. Selected way points or a request for
    // another pane lift this rule.
    if (tree != nullptr && summary->GetActiveTab() == FGSummaryPane::kOrderOfBattleTab &&
        (selections.HasSelection(ToolSelectionKind::kForce) || selections.HasSelection(ToolSelectionKind::kForceOther)) &&
        !selections.HasSelection(ToolSelectionKind::kWayPoints) && !tree->IsSelectingFromTree() && m_shown == front &&
        (m_requested == nullptr || m_requested == m_shown) && !selections.IsPickedOnMap()) {
        front->show();
        return;
    }
    if (tree != nullptr && tree->IsSelectingFromTree() && !selections.HasSelection(ToolSelectionKind::kForceSecondPass)) {
        Show(front);
        tree->ClearSelectingFromTree();
        return;
    }
    // A request counts for one choice only, and the pane is shown without asking its Refresh.
    if (m_requested != nullptr) {
        Show(m_requested);
        m_requested = nullptr;
        return;
    }
    // Panes are asked in the order they were added, and those after the first true are not
    // refreshed. If none wants to be shown, the present pane stays.
    for (FGDataSummaryPane* pane : m_panes)
        if (pane->Refresh()) {
            Show(pane);
            return;
        }
}

void FGDataSummaryControl::Update(std::int32_t code, void*)
{
    switch (code) {
    case ToolSelections::kChangedCode:
        ChoosePane();
        break;
    case kMinuteCode:
        if (m_shown != nullptr)
            m_shown->RefreshShown();
        break;
    case kTreeDataShownCode:
        // This only records the request; the pane appears at the next ChoosePane.
        RequestPaneById(1);
        break;
    default:
        break;
    }
}

void FGDataSummaryControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The summary pane takes the height it is given, so that its lists use
    // the room down to the side bar's bottom.
    if (m_summary != nullptr)
        m_summary->resize(m_summary->width(), std::max(m_summary->minimumHeight(), height()));
}
