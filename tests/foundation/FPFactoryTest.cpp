/*
 * Checks the two replaceable factories behind GetFPFactory. The animation factory is handed over
 * and owned by the registry, which deletes it on replacement, while the main factory is installed
 * by plain pointer and stays with the caller. Both are global, so the tests set them explicitly.
 */
#include "foundation/FPFactory.h"

#include <gtest/gtest.h>

#include "foundation/FPHeadlessFactory.h"
#include "foundation/Win32DefaultAnimation.h"

namespace {

class LoudAnimation : public FPAnimation {};

class CountingFactory : public Win32AnimationFactory {
 public:
  explicit CountingFactory(int& alive) : m_alive(alive) { ++m_alive; }
  // Counting down in the destructor makes the deletion visible from outside.
  ~CountingFactory() override { --m_alive; }
  std::unique_ptr<FPAnimation> Create() override { return std::make_unique<LoudAnimation>(); }

 private:
  int& m_alive;
};

TEST(FPFactory, SilentPlayerUntilAFactoryIsInstalled) {
  // Clears whatever an earlier test may have installed.
  SetAnimationFactory(nullptr);
  auto player = GetFPFactory()->CreateAnimation();
  EXPECT_NE(dynamic_cast<Win32DefaultAnimation*>(player.get()), nullptr);

  // The factory keeps a reference to this counter, so it has to be replaced before the test
  // returns.
  int alive = 0;
  SetAnimationFactory(std::make_unique<CountingFactory>(alive));
  EXPECT_NE(dynamic_cast<LoudAnimation*>(GetFPFactory()->CreateAnimation().get()), nullptr);
  // Installing another deletes the one it replaces.
  SetAnimationFactory(std::make_unique<Win32AnimationFactory>());
  EXPECT_EQ(alive, 0);
  EXPECT_NE(dynamic_cast<Win32DefaultAnimation*>(GetFPFactory()->CreateAnimation().get()), nullptr);
}

TEST(FPFactory, HeadlessWaitCursorShowsWhileItLives) {
  FPHeadlessFactory factory;
  SetFPFactory(&factory);
  {
    auto outer = GetFPFactory()->CreateWaitCursor();
    auto inner = GetFPFactory()->CreateWaitCursor();
    EXPECT_EQ(factory.WaitCursorsShowing(), 2);
  }
  EXPECT_EQ(factory.WaitCursorsShowing(), 0);
  // The factory is a local object, so its pointer must be withdrawn before it goes out of scope.
  SetFPFactory(nullptr);
}

}  // namespace
