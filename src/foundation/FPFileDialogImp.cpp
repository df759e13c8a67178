/*
 * Holds the process-wide file dialog pointer and answers with a scripted dialog, built on first
 * use, while it is null.
 */
#include "foundation/FPFileDialogImp.h"

#include "foundation/FPScriptedFileDialog.h"

namespace {

FPFileDialogImp* g_dialog = nullptr;

}  // namespace

FPFileDialogImp::~FPFileDialogImp() = default;

void SetFileDialogImp(FPFileDialogImp* imp) { g_dialog = imp; }

FPFileDialogImp& GetFileDialogImp() {
  static FPScriptedFileDialog headless;
  return g_dialog != nullptr ? *g_dialog : headless;
}
