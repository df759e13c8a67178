// Saves a picture of the whole screen of the X display the test runs the
// program on, once the start screen shows (its NEW button's spot is no
// longer the plain black of an empty screen), or after a time limit.
// Usage: tarvex_screen_grab <file.png> <seconds>; exit 0 when the start
// screen was seen.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 1;
    const int seconds = std::atoi(argv[2]);
    QImage picture;
    bool seen = false;
    for (int tries = 0; tries < seconds * 5 && !seen; ++tries) {
        QThread::msleep(200);
        picture = screen->grabWindow(0).toImage();
        if (picture.isNull())
            continue;
        // The NEW button lies at (1600..1758, 700..735) of 1920 x 1080.
        const QPoint spot(picture.width() * 1680 / 1920, picture.height() * 717 / 1080);
        const QPoint corner(picture.width() / 10, picture.height() / 10);
        seen = picture.pixel(spot) != qRgb(0, 0, 0) && picture.pixel(corner) != qRgb(0, 0, 0);
    }
    if (seen) {
        // A moment more so the paint is complete.
        QThread::msleep(500);
        picture = screen->grabWindow(0).toImage();
    }
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return 1;
    return seen ? 0 : 1;
}
