#include "foundation/FPHeadlessAlert.h"

#include <iostream>

#include "foundation/FPApplication.h"
#include "foundation/FPAskSave.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformMessageLoop.h"

namespace {

const char* KindName(FPAlertKind kind) {
  switch (kind) {
    case FPAlertKind::AskSave: return "question";
    case FPAlertKind::Info: return "information";
    case FPAlertKind::Warning: return "warning";
    case FPAlertKind::Alert: break;
  }
  return "error";
}

// The message boxes' caption.
constexpr const char* kCaption = "Tarvex 2";

// The desktop's plain box may be used on the start-up thread before the loop
// runs, and on the loop's own thread; a message from any other thread goes to
// the log alone.
bool MayUseDesktop() { return !IsUserInterfaceLoopRunning() || IsUserInterfaceLoopThread(); }

}  // namespace

FPHeadlessAlert::FPHeadlessAlert(FPAlertKind kind) : m_kind(kind), m_answer(FPAskSave::kCancel) {}

void FPHeadlessAlert::Record(const char* text, bool log) {
  std::lock_guard guard(m_lock);
  m_messages.emplace_back(text);
  if (log) std::clog << "Tarvex 2 " << KindName(m_kind) << ": " << text << '\n';
}

void FPHeadlessAlert::Ask(const char* text, int* answer) {
  // A question has no plain box to go to: it is logged and answered by the policy.
  Record(text, true);
  std::lock_guard guard(m_lock);
  if (m_answer && answer != nullptr) *answer = *m_answer;
}

void FPHeadlessAlert::Show(const char* text) {
  // Until the desktop's services are installed (a failure early in the
  // start-up), the message still reaches the player through the
  // application's desktop, as the start-up's own plain box does (without a
  // display: the error stream); with no application object, the log.
  FPApplication* application = GetApplication();
  const bool toDesktop = application != nullptr && MayUseDesktop();
  Record(text, !toDesktop);
  if (toDesktop) application->GetDesktop().ShowMessage(kCaption, text);
}

void FPHeadlessAlert::SetAnswer(std::optional<int> answer) {
  std::lock_guard guard(m_lock);
  m_answer = answer;
}

std::vector<std::string> FPHeadlessAlert::Messages() const {
  std::lock_guard guard(m_lock);
  return m_messages;
}

void FPHeadlessAlert::Clear() {
  std::lock_guard guard(m_lock);
  m_messages.clear();
}
