/*
 * Shows the text in a critical message box with a single OK button.
 */
#include "platform/qt/Win32Alert.h"

#include "platform/qt/Win32MessageBox.h"

void Win32Alert::Show(const char* text) {
  auto box = Win32MessageBox::Build(QMessageBox::Critical, QMessageBox::Ok, text);
  Win32MessageBox::Run(*box);
}
