#pragma once

#include <string>
#include <vector>

#include "foundation/FPWorkingWindow.h"

// The working window without a window: keeps what it would show and a list of
// the calls made, so a test can follow the window through nested displays.
class FPHeadlessWorkingWindow : public FPWorkingWindow {
 public:
  void Hide() override;
  void Show() override;
  void SetTitleAndText(const char* title, const char* text) override;
  void SetStatus(const char* status) override;

  bool IsShown() const { return m_shown; }
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetStatus() const { return m_status; }
  // "Show", "Hide", "Title:<title>|<text>", "Status:<status>" in call order.
  const std::vector<std::string>& GetCalls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); }

 private:
  bool m_shown = false;
  std::string m_title;
  std::string m_text;
  std::string m_status;
  std::vector<std::string> m_calls;
};
