/*
 * Registers the desktop implementations of the program's service interfaces and holds the main
 * window that they can use as owner. Install hands out plain pointers to objects that live until
 * the program exits, while the settings store is passed on with its ownership.
 */
#include "platform/qt/Win32PlatformServices.h"

#include <QPointer>
#include <QWidget>

#include "foundation/FPFileDialogImp.h"
#include "foundation/FPWorkingWindowDisplay.h"
#include "platform/qt/Win32Alert.h"
#include "platform/qt/Win32AskSave.h"
#include "platform/qt/Win32Factory.h"
#include "platform/qt/Win32FileDialog.h"
#include "platform/qt/Win32Info.h"
#include "platform/qt/Win32SettingsStore.h"
#include "platform/qt/Win32System.h"
#include "platform/qt/Win32Warning.h"
#include "platform/qt/Win32WorkingWindow.h"

namespace {

// QPointer turns null by itself when the widget is destroyed, so GetMainWindow does not return a
// dangling pointer.
QPointer<QWidget> g_mainWindow;

}  // namespace

void Win32PlatformServices::Install() {
  // Function-local statics: the registered pointers stay valid after Install returns, and a second
  // call would register the same objects.
  static Win32Alert alert;
  static Win32AskSave askSave;
  static Win32Info info;
  static Win32Warning warning;
  static Win32WorkingWindow workingWindow;
  static Win32System system;
  static Win32Factory factory;
  static Win32FileDialog fileDialog;
  SetAlertImp(FPAlertKind::Alert, &alert);
  SetAlertImp(FPAlertKind::AskSave, &askSave);
  SetAlertImp(FPAlertKind::Info, &info);
  SetAlertImp(FPAlertKind::Warning, &warning);
  SetWorkingWindowImp(&workingWindow);
  SetSystemImp(&system);
  SetFPFactory(&factory);
  SetFileDialogImp(&fileDialog);
  FPSettingsStore::Install(
      std::make_unique<Win32SettingsStore>(QStringLiteral("Veltrane Studio"), QStringLiteral("Tarvex2")));
}

void Win32PlatformServices::SetMainWindow(QWidget* window) { g_mainWindow = window; }

QWidget* Win32PlatformServices::GetMainWindow() { return g_mainWindow.data(); }
