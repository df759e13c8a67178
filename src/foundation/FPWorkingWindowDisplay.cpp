/*
 * Lets nested long operations share one window through a stack of states. A display pushes its
 * state when built and pops the top one when destroyed, so displays must end in the reverse order
 * of their making. The setters change the top state and send it to the window. The outermost
 * display shows and hides the window, while the end of an inner one puts the outer texts back.
 * Messages are pumped after each change, so the window can repaint while the caller is busy.
 */
#include "foundation/FPWorkingWindowDisplay.h"

#include "foundation/FPHeadlessWorkingWindow.h"
#include "foundation/FPSystem.h"

namespace {

// Created on first use, so it exists even for a display built during static initialisation.
std::vector<FPWorkingWindowState>& States() {
  static std::vector<FPWorkingWindowState> states;
  return states;
}

FPWorkingWindow* g_imp = nullptr;

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void SetWorkingWindowImp(FPWorkingWindow* imp) { g_imp = imp; }

FPWorkingWindow& GetWorkingWindowImp() {
  static FPHeadlessWorkingWindow headless;
  return g_imp != nullptr ? *g_imp : headless;
}

FPWorkingWindowDisplay::FPWorkingWindowDisplay(const char* title, const char* text) {
  FPProcessMessages();
  auto& states = States();
  states.emplace_back();
  // A size of 1 marks the outermost display; nested ones find the window already shown.
  if (states.size() == 1) GetWorkingWindowImp().Show();
  states.back().title = TextOrEmpty(title);
  states.back().text = TextOrEmpty(text);
  GetWorkingWindowImp().SetTitleAndText(states.back().title.c_str(), states.back().text.c_str());
  FPProcessMessages();
}

FPWorkingWindowDisplay::~FPWorkingWindowDisplay() {
  auto& states = States();
  if (!states.empty()) states.pop_back();
  FPWorkingWindow& window = GetWorkingWindowImp();
  if (states.empty()) {
    window.Hide();
  } else {
    const FPWorkingWindowState& outer = states.back();
    window.SetTitleAndText(outer.title.c_str(), outer.text.c_str());
    // The outer status returns by the call that last set it, so a percentage comes back with its
    // fraction.
    if (outer.showsPercentage) {
      window.SetStatusPercent(outer.status.c_str(), outer.fraction);
    } else {
      window.SetStatus(outer.status.c_str());
    }
  }
  FPProcessMessages();
}

const std::vector<FPWorkingWindowState>& FPWorkingWindowDisplay::GetStates() { return States(); }

void SetWorkingText(const char* text) {
  auto& states = States();
  if (states.empty()) return;
  states.back().text = TextOrEmpty(text);
  GetWorkingWindowImp().SetTitleAndText(states.back().title.c_str(), states.back().text.c_str());
  FPProcessMessages();
}

void SetWorkingStatus(const char* status) {
  auto& states = States();
  // A status with no display in force has no window to go to.
  if (states.empty()) return;
  // Cleared so that a later restore does not add an old percentage to this plain status.
  states.back().showsPercentage = false;
  states.back().status = TextOrEmpty(status);
  GetWorkingWindowImp().SetStatus(states.back().status.c_str());
  FPProcessMessages();
}

void SetWorkingStatusPercent(const char* status, CPodFloat fraction) {
  auto& states = States();
  if (states.empty()) return;
  states.back().showsPercentage = true;
  states.back().status = TextOrEmpty(status);
  // Kept apart from the text because the restore after a nested display needs the number again.
  states.back().fraction = fraction;
  GetWorkingWindowImp().SetStatusPercent(states.back().status.c_str(), fraction);
  FPProcessMessages();
}
