#pragma once

#include "pod/CPodFloat.h"

// The window that tells the player a long operation is running: a title, a
// line of text and a status line.
class FPWorkingWindow {
 public:
  virtual ~FPWorkingWindow();
  virtual void Hide() = 0;
  virtual void Show() = 0;
  virtual void SetTitleAndText(const char* title, const char* text) = 0;
  virtual void SetStatus(const char* status) = 0;
  // The status followed by " (NN%)", NN the fraction times 100 cut to an integer.
  virtual void SetStatusPercent(const char* status, CPodFloat fraction);
};
