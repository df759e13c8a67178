#pragma once

// A Yes/No/Cancel question, asked when constructed. The answer is 2 for Yes,
// 0 for No and 1 for Cancel; it is left as it was when no answer came.
class FPAskSave {
 public:
  static constexpr int kYes = 2;
  static constexpr int kNo = 0;
  static constexpr int kCancel = 1;

  FPAskSave(const char* question, int* answer);
  virtual ~FPAskSave();
};
