#include "frontend/Win32System.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>

void Win32System::ProcessMessages() {
  QThread::yieldCurrentThread();
  // A quit asked for while pumping here is kept by the running main loop,
  // which ends as soon as the operation returns to it.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Win32System::Beep() {
  // Only a widget application has a bell to ring.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
}
