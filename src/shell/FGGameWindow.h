#pragma once

#include "foundation/FPObserver.h"
#include "foundation/FPSubject.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class FGGameControlsDialog;
class FGMsgLogDialog;
class FGReportActions;
class FGStratMapControl;
class FGToolBarRow;
class Win32ToolPalette;
class QLabel;
class QPushButton;
class Win32GameDocument;
class Win32GameViewFrame;
class Win32MapView;
class Win32ToolView;

// The window a game is played in: the map in its view frame, where the
// player selects units and gives orders with the map tools, and beside it
// the overview map, the scenario's title, the game time and the speed, the
// orders' task types, a button that runs or pauses the game and one that
// leaves it. Ctrl+1 to Ctrl+6 zoom the map from 64 to 2 metres per pixel,
// Ctrl+G switches its grid. Reads the game only through the simulation
// thread's published run state and, for the overview's units, under its
// state lock.
//
// The player's orders: every plan change (the document's 9002) restarts a
// one-shot 500 ms timer, whose expiry sends the plan, so a burst of changes
// is sent once. A change still waiting when the game is saved or the window
// closes is sent first, never dropped. Auto-save, when the profile has it
// on, saves the game every five minutes into a ring of twenty files.
//
// Tells its observers 13110 when the player leaves the game, and 13002
// with itself as data when it closes; deletes itself once closed.
class FGGameWindow final : public QWidget, public FPSubject, public FPObserver
{
public:
    static constexpr int kOrdersMilliseconds = 500;
    static constexpr int kAutoSaveMilliseconds = 300000;
    static constexpr std::int32_t kAutoSaveFiles = 20;
    static constexpr const char* kViewOptionsSection = "View Options";
    static constexpr const char* kAutoSaveKey = "Auto Save";

    static constexpr std::int32_t kClosedCode = 13002;
    static constexpr std::int32_t kLeaveGameCode = 13110;
    static constexpr int kRefreshMilliseconds = 100;
    // The side panel's width beside the map.
    static constexpr int kPanelWidth = 220;

    FGGameWindow(Win32GameDocument& document, const std::string& title);
    ~FGGameWindow() override;

    bool Create(QWidget* parent);
    void Refresh();

    void Update(std::int32_t code, void* data) override;

    // The orders: (re)starts the timer; on expiry the plan is sent.
    void StartOrdersTimer();
    void OnOrdersTimer();
    bool AreOrdersPending() const noexcept { return m_ordersPending; }
    QTimer& GetOrdersTimer() { return m_ordersTimer; }

    // Auto-save: on, off, and one turn of its timer (false when nothing was
    // written). The file of number n is AutoSavePath(n).
    void StartAutoSave();
    void StopAutoSave();
    bool AutoSave();
    std::int32_t GetAutoSaveNumber() const noexcept { return m_autoSaveNumber; }
    static std::filesystem::path AutoSavePath(std::int32_t number);
    // Read by the simulation thread: no save is being written.
    bool NoSaveInProgress() const noexcept { return !m_saveInProgress.load(); }

    // The task types the orders offer, and their buttons by type.
    static const std::vector<std::int32_t>& GetOrderTaskTypes();
    QPushButton* GetTaskButton(std::int32_t taskType) const;
    Win32ToolView* GetToolView() const { return m_toolView.get(); }

    QLabel* GetClock() const { return m_clock; }
    QPushButton* GetRunButton() const { return m_run; }
    QPushButton* GetLeaveButton() const { return m_leave; }
    Win32GameViewFrame* GetMapFrame() const { return m_mapFrame; }
    Win32MapView* GetMapView() const;
    FGStratMapControl* GetStratMap() const { return m_stratMap; }
    // The controls box, the message log and the tool bars; what the reports ask.
    FGGameControlsDialog* GetControlsDialog() const { return m_controls; }
    FGMsgLogDialog* GetMessageLog() const { return m_messageLog; }
    FGToolBarRow* GetToolBars() const { return m_toolBars; }
    void ToggleDialog(int dialogType);

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Win32GameDocument& m_document;
    QWidget* m_panel = nullptr;
    Win32GameViewFrame* m_mapFrame = nullptr;
    FGStratMapControl* m_stratMap = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_leave = nullptr;
    int m_timer = 0;
    bool m_closed = false;
    std::unique_ptr<Win32ToolView> m_toolView;
    std::vector<std::pair<std::int32_t, QPushButton*>> m_taskButtons;
    FGGameControlsDialog* m_controls = nullptr;
    FGMsgLogDialog* m_messageLog = nullptr;
    FGToolBarRow* m_toolBars = nullptr;
    Win32ToolPalette* m_palette = nullptr;
    std::unique_ptr<FGReportActions> m_reportActions;
    QTimer m_ordersTimer;
    QTimer m_autoSaveTimer;
    bool m_ordersPending = false;
    bool m_autoSave = false;
    bool m_pausedSave = false;
    std::int32_t m_autoSaveNumber = 0;
    std::atomic<bool> m_saveInProgress{false};
    bool m_observingDocument = false;
};
