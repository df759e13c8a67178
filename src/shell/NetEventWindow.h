#pragma once

#include "net/NetEventTargetWindow.h"

#include <QObject>

#include <cstdint>

class QEvent;

// The set-up dialog's receiver of the network's events: while it lives it is
// the top target of the message layer, woken with message 515, and handles
// the queued events at once, inside the dialog's own loop. Made, it pushes
// itself as the target and handles what is already queued; destroyed (the
// dialog closed, or left by an exception), it pops the target again and
// wakes the target below for any event still queued, so that none waits for
// a window that is gone. Interface thread, but for the wake-up.
class NetEventWindow final : public QObject, public NetEventTargetWindow
{
public:
    NetEventWindow();
    ~NetEventWindow() override;
    NetEventWindow(const NetEventWindow&) = delete;
    NetEventWindow& operator=(const NetEventWindow&) = delete;

    // Any thread: posts the wake-up to this object's thread.
    void PostNetEventMessage(std::uint32_t message) override;

    // The Qt event type of the wake-up.
    static int GetWakeEventType();

protected:
    bool event(QEvent* event) override;
};
