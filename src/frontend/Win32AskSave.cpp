/*
 * Asks a Yes, No or Cancel question; the caller's answer changes only when the reply maps to one
 * of them.
 */
#include "frontend/Win32AskSave.h"

#include "frontend/Win32MessageBox.h"

void Win32AskSave::Ask(const char* text, int* answer) {
  auto box = Win32MessageBox::Build(QMessageBox::Question,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, text);
  const int reply = Win32MessageBox::AnswerFor(Win32MessageBox::Run(*box));
  if (reply >= 0 && answer != nullptr) *answer = reply;
}
