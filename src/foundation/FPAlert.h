#pragma once

// An error message; shown when constructed.
class FPAlert {
 public:
  explicit FPAlert(const char* text);
  virtual ~FPAlert();
};
