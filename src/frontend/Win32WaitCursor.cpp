/*
 * Pushes Qt's override cursor on construction and pops it on destruction, so instances nest.
 */
#include "frontend/Win32WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

Win32WaitCursor::Win32WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

Win32WaitCursor::~Win32WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
