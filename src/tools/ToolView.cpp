/*
 * Keeps the program's list of live map views and passes repaints and tool-change notices to them.
 * A view joins the list and starts observing the shared selection in its constructor, and leaves
 * both in its destructor. Selection and sight-list changes go through RepaintIfAllowed, which does
 * nothing while a game runs unpaused, whereas the screen refresh code repaints regardless.
 */
#include "tools/ToolView.h"

#include "app/GameDocument.h"
#include "map/Map.h"
#include "scenario/ScenScenario.h"
#include "tools/ToolSelections.h"

#include <algorithm>

namespace
{
std::vector<ToolView*>& Views()
{
    // Kept to the very end: a tool let go of while the program ends still
    // tells the views it goes.
    static auto* views = new std::vector<ToolView*>;
    return *views;
}
} // namespace

ToolView::ToolView(ScenarioDocument* document) : m_document(document)
{
    Views().push_back(this);
    GetToolSelections().Attach(this);
    if (document != nullptr && document->IsGame()) {
        document->Attach(this);
        // Remembers the attachment, so the destructor detaches only from a document that was
        // attached to.
        m_observingDocument = true;
    }
}

ToolView::~ToolView()
{
    GetToolSelections().Detach(this);
    if (m_observingDocument && m_document != nullptr)
        m_document->Detach(this);
    std::erase(Views(), this);
}

void ToolView::Update(std::int32_t code, void* data)
{
    if (code == kFPSubjectDestroyedCode) {
        // The document goes first: nothing of it is reached from here on.
        if (m_document != nullptr && data == static_cast<FPSubject*>(m_document)) {
            // Cleared so that the destructor skips its Detach, and GetMap falls back to the
            // current scenario.
            m_document = nullptr;
            m_observingDocument = false;
        }
        return;
    }
    if (code == ToolSelections::kChangedCode || code == ToolSelections::kDragOffsetCode ||
        code == ToolSelections::kMoveAppliedCode)
        RepaintIfAllowed();
    else if (code == kScreenRefreshCode)
        Invalidate();
}

void ToolView::MoveSelectionRect(const FPRect<std::int32_t>& newRect, const FPRect<std::int32_t>& oldRect)
{
    // The old band goes first: cleared second, it could wipe out the new one where the two
    // overlap.
    ClearSelectionRect(oldRect);
    SetSelectionRect(newRect);
}

bool ToolView::IsRunningGame(const ScenarioDocument* document)
{
    const auto* game = dynamic_cast<const GameDocument*>(document);
    return game != nullptr && game->IsGameRunning() && !game->IsPaused();
}

void ToolView::RepaintIfAllowed()
{
    if (!IsRunningGame(m_document))
        Invalidate();
}

void ToolView::InvalidateAllViews()
{
    // Asks about the current document, not each view's own, so one running game holds back the
    // repaint of all views.
    if (IsRunningGame(GetCurrentDocument()))
        return;
    for (ToolView* view : Views())
        view->Invalidate();
}

void ToolView::NotifyAfterToolChange()
{
    // Walks a copy, since a callback that adds or removes a view would invalidate iterators into
    // the list itself.
    for (ToolView* view : std::vector<ToolView*>(Views()))
        view->AfterToolChange();
}

void ToolView::NotifyBeforeToolChange()
{
    for (ToolView* view : std::vector<ToolView*>(Views()))
        view->BeforeToolChange();
}

const std::vector<ToolView*>& ToolView::GetViews()
{
    return Views();
}

Map* ToolView::GetMap() const
{
    if (m_document != nullptr)
        if (Map* map = m_document->GetMap())
            return map;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetMap() : nullptr;
}

void ToolView::SetLOSList(SightList list)
{
    m_losList = std::move(list);
    // Runs even when a running game holds back the repaint, so derived views hear of each new
    // list.
    OnSightListsChanged();
    RepaintIfAllowed();
}

void ToolView::ClearLOSList()
{
    SetLOSList({});
}

void ToolView::SetLOSAreaList(SightList list)
{
    m_losAreaList = std::move(list);
    OnSightListsChanged();
    RepaintIfAllowed();
}

void ToolView::ClearLOSAreaList()
{
    SetLOSAreaList({});
}

void ToolView::ClearAllLOSAreaLists()
{
    for (ToolView* view : std::vector<ToolView*>(Views()))
        if (!view->m_losAreaList.empty())
            view->ClearLOSAreaList();
}
