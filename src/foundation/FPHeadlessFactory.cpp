/*
 * Makes wait cursors that raise the factory's counter while they live.
 */
#include "foundation/FPHeadlessFactory.h"

namespace {

class CountingWaitCursor : public FPWaitCursorImp {
 public:
  explicit CountingWaitCursor(std::atomic<int>& showing) : m_showing(showing) { ++m_showing; }
  ~CountingWaitCursor() override { --m_showing; }

 private:
  // Refers to the factory's counter, so the factory must outlive its cursors.
  std::atomic<int>& m_showing;
};

}  // namespace

std::unique_ptr<FPWaitCursorImp> FPHeadlessFactory::CreateWaitCursor() {
  return std::make_unique<CountingWaitCursor>(m_showing);
}
