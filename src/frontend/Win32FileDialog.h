#pragma once

#include <QFileDialog>
#include <QString>

#include "foundation/FPFileDialogImp.h"

// The open and save dialogs on the desktop.
class Win32FileDialog : public FPFileDialogImp {
 public:
  std::optional<std::string> Run(const FPFileDialogRequest& request) override;

  // Sets the dialog up for the request without showing it.
  static void Configure(QFileDialog& dialog, const FPFileDialogRequest& request);
  // "Description|pattern|...||" as the dialog's list of name filters.
  static QStringList ConvertFilter(const std::string& filter);
};
