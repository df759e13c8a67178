/*
 * Builds the percentage text on top of the virtual SetStatus, so an implementation need not supply
 * its own.
 */
#include "foundation/FPWorkingWindow.h"

#include <string>

FPWorkingWindow::~FPWorkingWindow() = default;

void FPWorkingWindow::SetStatusPercent(const char* status, CPodFloat fraction) {
  // Status "Loading" with 0.5 gives "Loading (50%)".
  const int percent = (fraction * CPodFloat(100)).ToInt();
  std::string text = status != nullptr ? status : "";
  text += " (" + std::to_string(percent) + "%)";
  SetStatus(text.c_str());
}
