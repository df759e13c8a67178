#pragma once

#include "foundation/FPObserver.h"

#include <cstdint>

class FPSubject;
class GameDocument;
class ScenCommand;

// Which map tools may be used now and which one shows as current: the state
// behind the palettes of tools. It follows the selection and the tool
// changes, and once attached to the document its game: the player's staff
// support, the lost connection, the minute; its window enables buttons and
// shows the current one pressed. Interface thread only.
class ToolPalette : public FPObserver
{
public:
    static constexpr std::int32_t kSelectionChangedCode = 1001;
    static constexpr std::int32_t kStaffSupportChangedCode = 7701;
    static constexpr std::int32_t kMinuteCode = 9003;
    static constexpr std::int32_t kHaltedCode = 9011;
    static constexpr std::int32_t kOrdersChangedCode = 345101;
    static constexpr std::int32_t kBlankTaskType = 26;

    // inGame: the palette serves a game (the air-strike tool counts).
    explicit ToolPalette(bool inGame);
    ~ToolPalette() override;

    std::int32_t GetCurrentTool() const noexcept { return m_currentTool; }
    bool IsInGame() const noexcept { return m_inGame; }
    // Enables or disables a tool's button; disabling the current tool falls
    // back to the selection tool.
    void EnableTool(std::int32_t tool, bool enabled);
    // Whether the game takes the player's orders now: it goes on, with its
    // connection, and nothing holds the orders back. The order buttons and
    // the orders' keys both follow it.
    static bool GameTakesOrders(const GameDocument& game);
    // Whether orders may be given to the selection now.
    bool CanUseTaskTools() const;
    // Whether an air strike may be called now: orders may be given and a
    // sortie waits for the player's side.
    bool CanOrderAirStrike() const;
    // Whether the one selected unit may be put back under its headquarters.
    bool CanReattach() const;

    // Attaches to the current document, and in a game to the player's
    // command and player, then brings every button up to date at once.
    void AttachToDocument();
    // Hears the command and its player from now on, no longer the last ones.
    void WatchCommand(ScenCommand* command);

    void Update(std::int32_t code, void* data) override;

protected:
    // Called each game minute; nothing here.
    virtual void OnMinuteReset() {}
    virtual void SetToolState(std::int32_t tool, bool enabled) = 0;
    virtual void ShowCurrentTool(std::int32_t tool, std::int32_t taskType) = 0;
    // Whether the reattach order may be given; nothing here.
    virtual void SetOrderState(bool enabled) { (void)enabled; }
    void SetCurrentTool(std::int32_t tool) noexcept { m_currentTool = tool; }

private:
    void RefreshToolStates();

    bool m_inGame;
    std::int32_t m_currentTool = 1;
    FPSubject* m_document = nullptr;
    FPSubject* m_command = nullptr;
    FPSubject* m_player = nullptr;
};
