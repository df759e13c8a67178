#pragma once

#include "foundation/FPSubject.h"

#include <QWidget>

#include <cstdint>

class GameDocument;
class QLabel;
class QPushButton;

// The running game's window until the full game window takes its place:
// the scenario's title, the game time and the speed, a button that runs or
// pauses the game and one that leaves it. Reads the game only through the
// simulation thread's published run state.
//
// Tells its observers 13110 when the player leaves the game, and 13002
// with itself as data when it closes; deletes itself once closed.
class GameClockWindow final : public QWidget, public FPSubject
{
public:
    static constexpr std::int32_t kClosedCode = 13002;
    static constexpr std::int32_t kLeaveGameCode = 13110;
    static constexpr int kRefreshMilliseconds = 100;

    GameClockWindow(GameDocument& document, const std::string& title);
    ~GameClockWindow() override;

    bool Create(QWidget* parent);
    void Refresh();

    QLabel* GetClock() const { return m_clock; }
    QPushButton* GetRunButton() const { return m_run; }
    QPushButton* GetLeaveButton() const { return m_leave; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    GameDocument& m_document;
    QLabel* m_clock = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_leave = nullptr;
    int m_timer = 0;
    bool m_closed = false;
};
