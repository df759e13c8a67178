#pragma once

#include <string>
#include <vector>

#include "foundation/FPWorkingWindow.h"
#include "pod/CPodFloat.h"

// What one level of the working window shows.
struct FPWorkingWindowState {
  std::string title = "Working";
  std::string text = "Please wait ...";
  std::string status = "Working...";
  bool showsPercentage = false;
  CPodFloat fraction;
};

// Shows the working window while it lives. Levels nest: the innermost one is
// shown, and when it ends the level below it comes back as it was. Used on the
// user-interface thread only.
class FPWorkingWindowDisplay {
 public:
  FPWorkingWindowDisplay(const char* title, const char* text);
  virtual ~FPWorkingWindowDisplay();
  FPWorkingWindowDisplay(const FPWorkingWindowDisplay&) = delete;
  FPWorkingWindowDisplay& operator=(const FPWorkingWindowDisplay&) = delete;

  // The levels in force, outermost first.
  static const std::vector<FPWorkingWindowState>& GetStates();
};

// Sets the text of the level in force, its title kept (nothing when there is none).
void SetWorkingText(const char* text);
// Sets the status line of the level in force (nothing when there is none).
void SetWorkingStatus(const char* status);
// The same with the fraction (0..1) shown as a percentage.
void SetWorkingStatusPercent(const char* status, CPodFloat fraction);
// Installs the working window (not owned; null puts back the headless one).
void SetWorkingWindowImp(FPWorkingWindow* imp);
FPWorkingWindow& GetWorkingWindowImp();
