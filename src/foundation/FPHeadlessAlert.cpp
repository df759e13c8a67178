#include "foundation/FPHeadlessAlert.h"

#include <iostream>

#include "foundation/FPAskSave.h"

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

}  // namespace

FPHeadlessAlert::FPHeadlessAlert(FPAlertKind kind) : m_kind(kind), m_answer(FPAskSave::kCancel) {}

void FPHeadlessAlert::Record(const char* text) {
  std::lock_guard guard(m_lock);
  m_messages.emplace_back(text);
  std::clog << "Tarvex 2 " << KindName(m_kind) << ": " << text << '\n';
}

void FPHeadlessAlert::Ask(const char* text, int* answer) {
  Record(text);
  std::lock_guard guard(m_lock);
  if (m_answer && answer != nullptr) *answer = *m_answer;
}

void FPHeadlessAlert::Show(const char* text) { Record(text); }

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
