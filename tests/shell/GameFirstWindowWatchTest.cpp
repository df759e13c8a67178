// The start-up step that waits for the first window: it runs once, only
// after a window is on the screen, or after the fallback delay when none
// comes up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "shell/GameFirstWindowWatch.h"

namespace
{
TEST(GameFirstWindowWatchTest, RunsOnceAfterTheFirstWindowIsOnTheScreen)
{
    int runs = 0;
    bool windowUpWhenRun = false;
    QWidget window;
    GameFirstWindowWatch watch([&] {
        ++runs;
        windowUpWhenRun = window.windowHandle() != nullptr && window.windowHandle()->isExposed();
    });
    // The loop turns with no window up: nothing runs yet.
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(watch.HasRun());
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 2000));
    EXPECT_TRUE(windowUpWhenRun);
    // A second window, or the same one shown again, runs nothing more.
    QWidget second;
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    window.hide();
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(watch.HasRun());
}

TEST(GameFirstWindowWatchTest, RunsAfterTheFallbackDelayWhenNoWindowComesUp)
{
    int runs = 0;
    GameFirstWindowWatch watch([&] { ++runs; });
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, GameFirstWindowWatch::kFallbackMilliseconds + 2000));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(GameFirstWindowWatchTest, GoneBeforeAnyWindowRunsNothing)
{
    int runs = 0;
    {
        GameFirstWindowWatch watch([&] { ++runs; });
    }
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
}
} // namespace
