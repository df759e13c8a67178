#pragma once

#include <atomic>

#include "foundation/FPFactory.h"

// The factory without a window system: its wait cursor only counts how many
// are showing, which a test can read.
class FPHeadlessFactory : public FPFactory {
 public:
  std::unique_ptr<FPWaitCursorImp> CreateWaitCursor() override;
  int WaitCursorsShowing() const { return m_showing.load(); }

 private:
  std::atomic<int> m_showing{0};
};
