/*
 * Builds a warning box with an OK button and runs it.
 */
#include "frontend/Win32Warning.h"

#include "frontend/Win32MessageBox.h"

void Win32Warning::Show(const char* text) {
  auto box = Win32MessageBox::Build(QMessageBox::Warning, QMessageBox::Ok, text);
  Win32MessageBox::Run(*box);
}
