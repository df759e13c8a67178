#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FPAlertImp.h"

// Messages without a window: each is recorded; a message is shown by the
// application's desktop (its plain box, or the error stream without a
// display) and, with no application object, written to the log; a question is
// logged and answered by the policy set beforehand (Cancel unless told, so a
// headless run never discards or overwrites anything on its own).
class FPHeadlessAlert : public FPAlertImp {
 public:
  explicit FPHeadlessAlert(FPAlertKind kind);

  void Ask(const char* text, int* answer) override;
  void Show(const char* text) override;

  // The answer to give; no value leaves the caller's answer untouched, as a box
  // that could not be shown would.
  void SetAnswer(std::optional<int> answer);
  std::vector<std::string> Messages() const;
  void Clear();

 private:
  void Record(const char* text, bool log);

  FPAlertKind m_kind;
  mutable std::mutex m_lock;
  std::optional<int> m_answer;
  std::vector<std::string> m_messages;
};
