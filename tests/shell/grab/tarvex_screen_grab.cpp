// Saves a picture of the whole screen of the X display the test runs the
// program on, once the start screen shows (its NEW button's spot is no
// longer the plain black of an empty screen), or after a time limit.
// Usage: tarvex_screen_grab <file.png> <seconds>; exit 0 when the start
// screen was seen.
#include "XGrab.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    if (QGuiApplication::primaryScreen() == nullptr)
        return 1;
    const bool seen = xgrab::WaitFor(std::atoi(argv[2]) * 1000, xgrab::ShowsStartScreen);
    // A moment more so the paint is complete.
    if (seen)
        QThread::msleep(500);
    const QImage picture = xgrab::Screen();
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return 1;
    return seen ? 0 : 1;
}
