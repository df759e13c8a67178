/*
 * An event filter on the application and a fallback timer both lead to Queue(). The first to
 * arrive posts Run() to a later turn of the event loop, and the two flags turn the other away.
 */
#include "shell/GameFirstWindowWatch.h"

#include "foundation/FPStartupTimes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

GameFirstWindowWatch::GameFirstWindowWatch(std::function<void()> action) : m_action(std::move(action))
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    // With this as its context the timer dies with the watch, so no call reaches a destroyed
    // object.
    QTimer::singleShot(kFallbackMilliseconds, this, [this] { Queue(); });
}

GameFirstWindowWatch::~GameFirstWindowWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool GameFirstWindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends an expose event also when a window gets covered or hidden, hence the isExposed()
    // test.
    if (!m_queued && event->type() == QEvent::Expose)
        if (const auto* window = qobject_cast<QWindow*>(watched); window != nullptr && window->isExposed()) {
            FPStartupTimes::Mark("first window on the screen");
            Queue();
        }
    return false;
}

void GameFirstWindowWatch::Queue()
{
    if (m_queued)
        return;
    m_queued = true;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // After the expose: the window paints first, in this turn of the loop.
    QTimer::singleShot(0, this, [this] { Run(); });
}

void GameFirstWindowWatch::Run()
{
    if (m_ran)
        return;
    m_ran = true;
    if (m_action)
        m_action();
}
