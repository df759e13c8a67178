/*
 * Builds the alerts' message boxes, runs them and translates the pressed button into the ask-save
 * answer codes.
 */
#include "frontend/Win32MessageBox.h"

#include "foundation/FPAskSave.h"
#include "frontend/Win32PlatformServices.h"

std::unique_ptr<QMessageBox> Win32MessageBox::Build(QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                                    const char* text) {
  // The main window is the box's Qt parent as well, so the caller must let the box go before that
  // window is destroyed. Null text gives an empty message.
  auto box = std::make_unique<QMessageBox>(icon, QStringLiteral("Tarvex 2"),
                                           QString::fromUtf8(text != nullptr ? text : ""), buttons,
                                           Win32PlatformServices::GetMainWindow());
  return box;
}

int Win32MessageBox::AnswerFor(int button) {
  switch (button) {
    case QMessageBox::Yes: return FPAskSave::kYes;
    case QMessageBox::No: return FPAskSave::kNo;
    case QMessageBox::Cancel: return FPAskSave::kCancel;
    default: return -1;
  }
}

int Win32MessageBox::Run(QMessageBox& box) { return box.exec(); }
