#pragma once

#include "foundation/FPSubject.h"

#include <QWidget>

#include <cstdint>

class FGStratMapControl;
class QLabel;
class QPushButton;
class Win32GameDocument;
class Win32GameViewFrame;
class Win32MapView;

// The running game's window until the full game window takes its place:
// the map in its view frame, and beside it the overview map, the scenario's
// title, the game time and the speed, a button that runs or pauses the game
// and one that leaves it. Ctrl+1 to Ctrl+6 zoom the map from 64 to 2 metres
// per pixel, Ctrl+G switches its grid. Reads the game only through the
// simulation thread's published run state and, for the overview's units,
// under its state lock.
//
// Tells its observers 13110 when the player leaves the game, and 13002
// with itself as data when it closes; deletes itself once closed.
class GameClockWindow final : public QWidget, public FPSubject
{
public:
    static constexpr std::int32_t kClosedCode = 13002;
    static constexpr std::int32_t kLeaveGameCode = 13110;
    static constexpr int kRefreshMilliseconds = 100;
    // The side panel's width beside the map.
    static constexpr int kPanelWidth = 220;

    GameClockWindow(Win32GameDocument& document, const std::string& title);
    ~GameClockWindow() override;

    bool Create(QWidget* parent);
    void Refresh();

    QLabel* GetClock() const { return m_clock; }
    QPushButton* GetRunButton() const { return m_run; }
    QPushButton* GetLeaveButton() const { return m_leave; }
    Win32GameViewFrame* GetMapFrame() const { return m_mapFrame; }
    Win32MapView* GetMapView() const;
    FGStratMapControl* GetStratMap() const { return m_stratMap; }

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
};
