#pragma once

// A warning; shown when constructed.
class FPWarning {
 public:
  explicit FPWarning(const char* text);
  virtual ~FPWarning();
};
