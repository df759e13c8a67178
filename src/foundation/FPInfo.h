#pragma once

// An information message; shown when constructed.
class FPInfo {
 public:
  explicit FPInfo(const char* text);
  virtual ~FPInfo();
};
