// Opens the about box of the program on the X display the test runs it on,
// as a player would: ABOUT on the start screen, then two pictures of the
// screen a few seconds apart while the credits scroll.
// Usage: tarvex_about_grab <file prefix> <seconds>; the pictures are
// <prefix>-early.png and <prefix>-later.png; exit 0 when both show the box.
#include "XGrab.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    xgrab::XInput x;
    if (!x.Load())
        return 3;
    const std::string prefix = argv[1];
    const int limit = std::atoi(argv[2]) * 1000;
    QImage start;
    if (!xgrab::WaitFor(limit, xgrab::ShowsStartScreen, &start))
        return xgrab::Fail(prefix, 4);
    QThread::msleep(500);
    start = xgrab::Screen();
    // ABOUT is the sixth of the start screen's buttons, 40 pixels a button
    // below NEW on its 1920 x 1080 canvas.
    const QPoint about(start.width() * 1680 / 1920, start.height() * (717 + 5 * 40) / 1080);
    x.Click(about);
    // The box covers the screen's middle.
    const QPoint middle(start.width() / 2, start.height() / 2);
    if (!xgrab::WaitFor(limit, [&](const QImage& now) { return now.pixel(middle) != start.pixel(middle); }))
        return xgrab::Fail(prefix, 5);
    QThread::msleep(1500);
    const QImage early = xgrab::Screen();
    if (early.isNull() || !early.save(QString::fromStdString(prefix + "-early.png"), "PNG"))
        return xgrab::Fail(prefix, 6);
    QThread::msleep(4000);
    const QImage later = xgrab::Screen();
    if (later.isNull() || !later.save(QString::fromStdString(prefix + "-later.png"), "PNG"))
        return xgrab::Fail(prefix, 7);
    // Return presses OK: the box goes.
    x.Press(0xFF0D, false);
    QThread::msleep(500);
    return 0;
}
