#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What a file dialog is asked to show.
struct FPFileDialogRequest {
  bool save = false;
  std::string title;
  std::string defaultExtension;  // with its dot, ".tvs"
  std::string proposedName;      // empty when none
  std::string filter;            // "Description|pattern|...||"
  std::filesystem::path startFolder;
};

// The system's file dialog: the full path chosen, or none when cancelled.
class FPFileDialogImp {
 public:
  virtual ~FPFileDialogImp();
  virtual std::optional<std::string> Run(const FPFileDialogRequest& request) = 0;
};

// Installs the dialog (not owned; null puts back the headless one, which
// cancels every dialog).
void SetFileDialogImp(FPFileDialogImp* imp);
FPFileDialogImp& GetFileDialogImp();
