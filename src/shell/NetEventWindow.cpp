/*
 * Turns the message layer's wake-up into a posted Qt event, so that the queue is handled on this
 * object's thread whichever thread asked. The constructor empties the queue once itself, for
 * events that came before it was the target.
 */
#include "shell/NetEventWindow.h"

#include "net/NetEventQueue.h"

#include <QCoreApplication>
#include <QEvent>

int NetEventWindow::GetWakeEventType()
{
    // Registered once per process, since both the posting and the receiving side compare against
    // this number.
    static const int type = QEvent::registerEventType();
    return type;
}

NetEventWindow::NetEventWindow()
{
    setObjectName("netevents");
    PushNetEventTarget();
    SetNetEventTarget(this, kNetEventSetupWindowMessage);
    DispatchNetEvents();
}

NetEventWindow::~NetEventWindow()
{
    // Once the pop returns no other thread wakes this object; its own posted
    // wake-ups go with it.
    PopNetEventTarget();
    if (CountQueuedNetEvents() == 0)
        return;
    // Read after the pop, so this is the target underneath.
    const NetEventTarget below = GetNetEventTarget();
    if (below.valid && below.window != nullptr)
        below.window->PostNetEventMessage(below.message);
}

void NetEventWindow::PostNetEventMessage(std::uint32_t message)
{
    if (message == kNetEventSetupWindowMessage)
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(GetWakeEventType())));
}

bool NetEventWindow::event(QEvent* event)
{
    if (event->type() == GetWakeEventType()) {
        DispatchNetEvents();
        return true;
    }
    return QObject::event(event);
}
