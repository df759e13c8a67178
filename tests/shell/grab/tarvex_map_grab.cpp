// Plays the program's way to a game on the X display the test runs it on,
// as a player would, with the X server's test extension: clicks NEW on the
// start screen, the first scenario of the chooser and its OK (Return), the
// set-up's Begin (Return), then zooms the map with Ctrl+1, Ctrl+3 and Ctrl+5
// (64, 16 and 4 metres a pixel) and saves a picture of the screen at each.
// Usage: tarvex_map_grab <file prefix> <seconds>; the pictures are
// <prefix>-level6.png, -level4.png and -level2.png, then at 16 metres a
// pixel again -unselected.png and, once one of the player's units has been
// clicked, -selected.png; exit 0 when all were taken of the game.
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
    QImage picture;
    if (const int failed = xgrab::StartNewGame(x, limit, &picture); failed != 0)
        return xgrab::Fail(prefix, failed);
    // A click on the map gives the game's window the keyboard.
    x.Click(QPoint(picture.width() / 3, picture.height() / 2));
    QThread::msleep(500);
    const struct
    {
        unsigned long key;
        const char* name;
    } levels[] = {{'1', "level6"}, {'3', "level4"}, {'5', "level2"}};
    QImage previous;
    for (const auto& level : levels) {
        x.Press(level.key, true);
        // Wait for the picture to change from the last level's, then a
        // moment more for the paint to complete.
        xgrab::WaitFor(5000, [&previous](const QImage& now) { return previous.isNull() || now != previous; });
        QThread::msleep(700);
        picture = xgrab::Screen();
        if (picture.isNull() || !picture.save(QString::fromStdString(prefix + "-" + level.name + ".png"), "PNG"))
            return xgrab::Fail(prefix, 7);
        previous = picture;
    }
    // At 16 metres a pixel a click on one of the player's units (their
    // symbols' light blue fill) selects it; the picture shows it selected.
    x.Press('3', true);
    QThread::msleep(1200);
    picture = xgrab::Screen();
    const QPoint unit = xgrab::FindOwnUnit(picture, 220);
    if (unit.x() < 0 || !picture.save(QString::fromStdString(prefix + "-unselected.png"), "PNG"))
        return xgrab::Fail(prefix, 8);
    x.Click(unit);
    QThread::msleep(1500);
    picture = xgrab::Screen();
    if (picture.isNull() || !picture.save(QString::fromStdString(prefix + "-selected.png"), "PNG"))
        return xgrab::Fail(prefix, 9);
    return 0;
}
