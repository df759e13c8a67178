#pragma once

#include <QMessageBox>
#include <memory>

// The message boxes of the alerts: owned by the main window, captioned
// "Tarvex 2". Built apart from being shown, so the box can be checked without
// waiting for a player.
class Win32MessageBox {
 public:
  static std::unique_ptr<QMessageBox> Build(QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                            const char* text);
  // The answer of a Yes/No/Cancel question: 2, 0 or 1; -1 for anything else.
  static int AnswerFor(int button);
  // Shows the box and waits for the player.
  static int Run(QMessageBox& box);
};
