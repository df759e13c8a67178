#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>

#include "foundation/FPWorkingWindow.h"

// The working window on the desktop: a small modeless window with a line of
// text and a status line, shown over the main window, which takes no input
// while it is up.
class Win32WorkingWindow : public FPWorkingWindow {
 public:
  Win32WorkingWindow() = default;
  ~Win32WorkingWindow() override;

  void Hide() override;
  void Show() override;
  void SetTitleAndText(const char* title, const char* text) override;
  void SetStatus(const char* status) override;

  // The window while it exists, for the start-up and tests.
  QDialog* GetDialog() const { return m_dialog.data(); }
  QLabel* GetTextLine() const { return m_text.data(); }
  QLabel* GetStatusLine() const { return m_status.data(); }

 private:
  void Create();

  QPointer<QDialog> m_dialog;
  QPointer<QLabel> m_text;
  QPointer<QLabel> m_status;
};
