#pragma once

class QWidget;

// Puts the desktop's services in place of the headless ones: message boxes,
// the working window, event pumping, the wait cursor, file dialogs and the
// profile in the user's configuration folder. Called once at start-up on the
// user-interface thread, after the application object exists.
class Win32PlatformServices {
 public:
  static void Install();

  // The window that owns message boxes, dialogs and the working window; none
  // until the start-up sets it.
  static void SetMainWindow(QWidget* window);
  static QWidget* GetMainWindow();
};
