/*
 * Registers the desktop implementations of the alerts, working window, system, factory, file
 * dialog and settings store, and clears those registrations again. Install checks for a widget
 * application before it builds anything.
 */
#include "frontend/Win32PlatformServices.h"

#include <QApplication>
#include <QWidget>

#include "foundation/FPApplication.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPWorkingWindowDisplay.h"
#include "frontend/QtWindow.h"
#include "frontend/Win32Alert.h"
#include "frontend/Win32AskSave.h"
#include "frontend/Win32Factory.h"
#include "frontend/Win32FileDialog.h"
#include "frontend/Win32Info.h"
#include "frontend/Win32SettingsStore.h"
#include "frontend/Win32System.h"
#include "frontend/Win32Warning.h"
#include "frontend/FGWorkingWindow.h"

namespace {

// The profile follows the names the application records as it starts.
Win32SettingsStore::ProfileNames ApplicationProfileNames() {
  // Empty names, given while there is no application object, make the settings store work without
  // a profile.
  const FPApplication* application = GetApplication();
  if (application == nullptr) return {};
  return {application->GetRegistryKey(), application->GetProfileName()};
}

}  // namespace

bool Win32PlatformServices::Install() {
  // The cast also fails for a QCoreApplication or QGuiApplication, neither of which supports
  // widgets.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  // The registrations hold plain pointers, so these objects are static and outlive this call. They
  // are built only once the check above has passed.
  static Win32Alert alert;
  static Win32AskSave askSave;
  static Win32Info info;
  static Win32Warning warning;
  static FGWorkingWindow workingWindow;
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
  // The store gets the function, not the names, so names recorded later still take effect.
  FPSettingsStore::Install(std::make_unique<Win32SettingsStore>(&ApplicationProfileNames));
  return true;
}

// Only the registrations are cleared; the static objects stay, and a later Install registers the
// same ones.
void Win32PlatformServices::Uninstall() {
  SetAlertImp(FPAlertKind::Alert, nullptr);
  SetAlertImp(FPAlertKind::AskSave, nullptr);
  SetAlertImp(FPAlertKind::Info, nullptr);
  SetAlertImp(FPAlertKind::Warning, nullptr);
  SetWorkingWindowImp(nullptr);
  SetSystemImp(nullptr);
  SetFPFactory(nullptr);
  SetFileDialogImp(nullptr);
  FPSettingsStore::Install(nullptr);
}

QWidget* Win32PlatformServices::GetMainWindow() { return QtWindow::WidgetOf(FPApplication::GetMainWindow()); }
