/*
 * Compares the calling thread with the one that owns the Qt application object.
 */
#include "mapview/InterfaceThread.h"

#include <QCoreApplication>
#include <QThread>

bool InterfaceThread::IsCurrent()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}
