/*
 * Shows the text in a critical box and waits for OK.
 */
#include "frontend/Win32Alert.h"

#include "frontend/Win32MessageBox.h"

void Win32Alert::Show(const char* text) {
  auto box = Win32MessageBox::Build(QMessageBox::Critical, QMessageBox::Ok, text);
  Win32MessageBox::Run(*box);
}
