/*
 * Logs the request before looking at the answers, so a run that finds none left is recorded too.
 */
#include "foundation/FPScriptedFileDialog.h"

std::optional<std::string> FPScriptedFileDialog::Run(const FPFileDialogRequest& request) {
  m_requests.push_back(request);
  if (m_answers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(m_answers.front());
  m_answers.pop_front();
  return answer;
}
