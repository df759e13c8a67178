#pragma once

class QWidget;

// Puts the desktop's services in place of the headless ones: message boxes,
// the working window, event pumping, the wait cursor, file dialogs and the
// profile in the user's configuration folder. Called once at start-up on the
// user-interface thread, once the Qt application exists and before the
// application's own start-up, so that everything it reports is shown.
class Win32PlatformServices {
 public:
  // False, and nothing installed, without a Qt widget application: a message
  // box then could not be shown at all, and the headless services still
  // write every message to the error stream.
  static bool Install();
  // Puts the headless services back (before the Qt application goes).
  static void Uninstall();

  // The widget of the application's main window, which owns message boxes,
  // dialogs and the working window; none until the start-up sets it.
  static QWidget* GetMainWindow();
};
