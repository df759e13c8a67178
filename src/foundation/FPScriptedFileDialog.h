#pragma once

#include <deque>
#include <vector>

#include "foundation/FPFileDialogImp.h"

// A file dialog without a window: answers with the paths given to it in turn
// (none meaning cancel), and cancels when it has no more. Keeps every request.
class FPScriptedFileDialog : public FPFileDialogImp {
 public:
  std::optional<std::string> Run(const FPFileDialogRequest& request) override;

  void AddAnswer(std::optional<std::string> answer) { m_answers.push_back(std::move(answer)); }
  const std::vector<FPFileDialogRequest>& GetRequests() const { return m_requests; }

 private:
  std::deque<std::optional<std::string>> m_answers;
  std::vector<FPFileDialogRequest> m_requests;
};
