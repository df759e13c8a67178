/*
 * Stores each state a caller sets and appends one entry per call, repeated calls included.
 */
#include "foundation/FPHeadlessWorkingWindow.h"

void FPHeadlessWorkingWindow::Hide() {
  m_shown = false;
  m_calls.emplace_back("Hide");
}

void FPHeadlessWorkingWindow::Show() {
  m_shown = true;
  m_calls.emplace_back("Show");
}

void FPHeadlessWorkingWindow::SetTitleAndText(const char* title, const char* text) {
  m_title = title;
  m_text = text;
  // Built from the copies just stored, so entry and state agree.
  m_calls.push_back("Title:" + m_title + "|" + m_text);
}

void FPHeadlessWorkingWindow::SetStatus(const char* status) {
  m_status = status;
  m_calls.push_back("Status:" + m_status);
}
