/*
 * Keeps one slot per message kind and answers with a headless implementation while a slot is null,
 * so GetAlertImp has something to return for each kind.
 */
#include "foundation/FPAlertImp.h"

#include <array>

#include "foundation/FPHeadlessAlert.h"

namespace {

// Must equal the number of FPAlertKind values, because SetAlertImp and GetAlertImp use the kind as
// an array index without a range check.
constexpr size_t kKinds = 4;

FPAlertImp& HeadlessImp(FPAlertKind kind) {
  // The first call builds all four, whichever kind it asks for.
  static FPHeadlessAlert alert(FPAlertKind::Alert);
  static FPHeadlessAlert askSave(FPAlertKind::AskSave);
  static FPHeadlessAlert info(FPAlertKind::Info);
  static FPHeadlessAlert warning(FPAlertKind::Warning);
  switch (kind) {
    case FPAlertKind::AskSave: return askSave;
    case FPAlertKind::Info: return info;
    case FPAlertKind::Warning: return warning;
    case FPAlertKind::Alert: break;
  }
  return alert;
}

std::array<FPAlertImp*, kKinds>& Installed() {
  static std::array<FPAlertImp*, kKinds> imps{};
  return imps;
}

}  // namespace

FPAlertImp::~FPAlertImp() = default;
void FPAlertImp::Ask(const char*, int*) {}
void FPAlertImp::Show(const char*) {}

void SetAlertImp(FPAlertKind kind, FPAlertImp* imp) { Installed()[static_cast<size_t>(kind)] = imp; }

FPAlertImp& GetAlertImp(FPAlertKind kind) {
  FPAlertImp* imp = Installed()[static_cast<size_t>(kind)];
  return imp != nullptr ? *imp : HeadlessImp(kind);
}
