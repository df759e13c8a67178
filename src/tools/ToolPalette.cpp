/*
 * Decides which map tools may be used and keeps the current tool in step with the active one. The
 * selection, the tools, the document, the command and its player all report to Update, where a
 * change of state reruns the permission checks and a tool change is passed on to ShowCurrentTool.
 * The checks ask the current game and selection afresh each time. Until AttachToDocument or
 * WatchCommand is called, only the selection and the tools are heard.
 */
#include "tools/ToolPalette.h"

#include "app/GameDocument.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSide.h"
#include "tools/ToolNewTask.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"

#include "foundation/FPSubject.h"

ToolPalette::ToolPalette(bool inGame) : m_inGame(inGame)
{
    GetToolSelections().Attach(this);
    GetToolSubject().Attach(this);
}

ToolPalette::~ToolPalette()
{
    // The observer's own ending detaches it from every subject it hears.
    StopObserving();
}

// The player's orders are carried out under the staff's support as without
// it, so the staff setting does not take the orders away.
bool ToolPalette::GameTakesOrders(const GameDocument& game)
{
    return !game.IsConnectionLost() && !game.IsOrdersHold() && !game.IsGameOver();
}

bool ToolPalette::CanUseTaskTools() const
{
    const GameDocument* game = GameDocument::GetCurrentGame();
    // Outside a game the order test is skipped and the selection alone decides.
    if (m_inGame && (game == nullptr || !GameTakesOrders(*game)))
        return false;
    const ToolSelections& selections = GetToolSelections();
    return selections.GetSelectedSide() != nullptr || selections.HasSelection(ToolSelectionKind::kForce) ||
           selections.HasSelection(ToolSelectionKind::kForceAdded);
}

bool ToolPalette::CanOrderAirStrike() const
{
    const GameDocument* game = GameDocument::GetCurrentGame();
    // With no game running, an in-game palette refuses the strike and any other palette allows it.
    if (game == nullptr)
        return !m_inGame;
    if (!GameTakesOrders(*game))
        return false;
    // The published copy of the side's sorties: the live list is the
    // simulation thread's.
    const ScenSide* side = game->GetSide();
    // A time equal to the default duration counts as no sortie waiting.
    return side != nullptr && ScenSide::GetTimeToNextSortie(side->GetAirSortieSnapshot()) != FPDuration();
}

bool ToolPalette::CanReattach() const
{
    const GameDocument* game = GameDocument::GetCurrentGame();
    if (game == nullptr || !GameTakesOrders(*game))
        return false;
    const ToolSelections& selections = GetToolSelections();
    // HasSelection judges by the first unit's kind, which covers the whole selection here because
    // the size must be one.
    return selections.HasSelection(ToolSelectionKind::kForce) && selections.GetSelectedForces().size() == 1;
}

void ToolPalette::AttachToDocument()
{
    ScenarioDocument* document = ScenarioDocument::GetCurrent();
    if (document == nullptr)
        return;
    // A repeated call with the same document must not attach twice, yet it still goes on to watch
    // the game's command anew.
    if (m_document != document) {
        if (m_document != nullptr)
            m_document->Detach(this);
        document->Attach(this);
        m_document = document;
    }
    if (auto* game = dynamic_cast<GameDocument*>(document)) {
        WatchCommand(game->GetCommand());
        // Any code that leads to RefreshToolStates would do; no data goes with it.
        Update(kStaffSupportChangedCode, nullptr);
    }
}

void ToolPalette::WatchCommand(ScenCommand* command)
{
    // The old pair is detached before the members are overwritten, otherwise the palette would go
    // on hearing subjects it has no pointers to.
    if (m_command != nullptr)
        m_command->Detach(this);
    if (m_player != nullptr)
        m_player->Detach(this);
    m_command = command;
    // Only a human player is heard; for any other the cast gives null and the player is left out.
    m_player = command != nullptr ? dynamic_cast<ScenHumanPlayer*>(command->GetPlayer()) : nullptr;
    if (m_command != nullptr)
        m_command->Attach(this);
    if (m_player != nullptr)
        m_player->Attach(this);
}

void ToolPalette::RefreshToolStates()
{
    EnableTool(ToolId::kNewTask, CanUseTaskTools());
    if (GameDocument::GetCurrentGame() != nullptr) {
        EnableTool(ToolId::kAirStrike, CanOrderAirStrike());
        SetOrderState(CanReattach());
    }
}

void ToolPalette::EnableTool(std::int32_t tool, bool enabled)
{
    SetToolState(tool, enabled);
    if (!enabled && tool == m_currentTool) {
        // Set before SelectTool, so that whatever that call sets off already finds the arrow as
        // the current tool.
        m_currentTool = ToolId::kArrow;
        SelectTool(ToolId::kArrow);
    }
}

void ToolPalette::Update(std::int32_t code, void* data)
{
    // The ending subject is only compared by address, never used. Clearing the member keeps a
    // later WatchCommand or AttachToDocument from detaching from a dead subject.
    if (code == kFPSubjectDestroyedCode) {
        // A subject that ends forgets this palette; so does the palette.
        for (FPSubject** heard : {&m_document, &m_command, &m_player})
            if (data == static_cast<void*>(*heard))
                *heard = nullptr;
        return;
    }
    switch (code) {
    case kSelectionChangedCode:
    case kStaffSupportChangedCode:
    case kHaltedCode:
    case kOrdersChangedCode:
        RefreshToolStates();
        break;
    case kMinuteCode:
        OnMinuteReset();
        break;
    case ToolState::kToolChangedCode: {
        const ToolState* active = GetActiveTool();
        // No active tool counts as the arrow, and a tool other than the new-task one shows the
        // blank task type.
        const std::int32_t tool = active != nullptr ? active->GetToolId() : ToolId::kArrow;
        const auto* newTask = dynamic_cast<const ToolNewTask*>(active);
        m_currentTool = tool;
        ShowCurrentTool(tool, newTask != nullptr ? newTask->GetTaskType() : kBlankTaskType);
        break;
    }
    default:
        break;
    }
}
