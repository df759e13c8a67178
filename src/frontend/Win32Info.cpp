/*
 * Shows the text in an information box and waits for OK.
 */
#include "frontend/Win32Info.h"

#include "frontend/Win32MessageBox.h"

void Win32Info::Show(const char* text) {
  auto box = Win32MessageBox::Build(QMessageBox::Information, QMessageBox::Ok, text);
  Win32MessageBox::Run(*box);
}
