// Plays the program's way to a game on the X display the test runs it on,
// as a player would, with the X server's test extension: clicks NEW on the
// start screen, the first scenario of the chooser and its OK (Return), the
// set-up's Begin (Return), then zooms the map with Ctrl+1, Ctrl+3 and Ctrl+5
// (64, 16 and 4 metres a pixel) and saves a picture of the screen at each.
// Usage: tarvex_map_grab <file prefix> <seconds>; the pictures are
// <prefix>-level6.png, -level4.png and -level2.png, then at 16 metres a
// pixel again -unselected.png and, once one of the player's units has been
// clicked, -selected.png; exit 0 when all were taken of the game.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{
// The few calls of the X library and its test extension, found at run time
// so the helper needs no development headers of either.
struct MapGrabX
{
    using OpenDisplay = void* (*)(const char*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using Flush = int (*)(void*);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    using FakeButton = int (*)(void*, unsigned int, int, unsigned long);
    using FakeKey = int (*)(void*, unsigned int, int, unsigned long);

    bool Load()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (x11 == nullptr || xtst == nullptr)
            return false;
        openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        keysymToKeycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
        flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        fakeMotion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
        fakeKey = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
        if (openDisplay == nullptr || keysymToKeycode == nullptr || flush == nullptr || fakeMotion == nullptr ||
            fakeButton == nullptr || fakeKey == nullptr)
            return false;
        display = openDisplay(nullptr);
        return display != nullptr;
    }

    void Click(QPoint at)
    {
        fakeMotion(display, -1, at.x(), at.y(), 0);
        fakeButton(display, 1, 1, 0);
        fakeButton(display, 1, 0, 0);
        flush(display);
    }

    void Move(QPoint at)
    {
        fakeMotion(display, -1, at.x(), at.y(), 0);
        flush(display);
    }

    // A key, with Control held when asked.
    void Press(unsigned long keysym, bool control)
    {
        const unsigned int controlKey = keysymToKeycode(display, 0xFFE3);
        const unsigned int key = keysymToKeycode(display, keysym);
        if (control)
            fakeKey(display, controlKey, 1, 0);
        fakeKey(display, key, 1, 0);
        fakeKey(display, key, 0, 0);
        if (control)
            fakeKey(display, controlKey, 0, 0);
        flush(display);
    }

    OpenDisplay openDisplay = nullptr;
    KeysymToKeycode keysymToKeycode = nullptr;
    Flush flush = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;
    FakeKey fakeKey = nullptr;
    void* display = nullptr;
};

QImage MapGrabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Grabs the screen every 200 ms until the test holds or the time is up.
bool MapGrabWaitFor(int milliseconds, const std::function<bool(const QImage&)>& test, QImage* last = nullptr)
{
    for (int waited = 0; waited < milliseconds; waited += 200) {
        QThread::msleep(200);
        const QImage picture = MapGrabScreen();
        if (!picture.isNull() && test(picture)) {
            if (last != nullptr)
                *last = picture;
            return true;
        }
    }
    return false;
}

// The game window's side panel colour, at the screen's right edge.
bool MapGrabShowsGame(const QImage& picture)
{
    // The side panel's background, above the row of tool bars.
    return picture.pixel(picture.width() - 4, picture.height() - 40) == qRgb(40, 46, 32);
}
} // namespace

// Where the way stopped: a picture of the screen beside the others.
int MapGrabFail(const std::string& prefix, int code)
{
    MapGrabScreen().save(QString::fromStdString(prefix + "-failed.png"), "PNG");
    return code;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    MapGrabX x;
    if (!x.Load())
        return 3;
    const std::string prefix = argv[1];
    const int limit = std::atoi(argv[2]) * 1000;
    // The start screen: its NEW button at (1600..1758, 700..735) of 1920 x 1080.
    QPoint newButton;
    if (!MapGrabWaitFor(limit, [&newButton](const QImage& picture) {
            newButton = QPoint(picture.width() * 1680 / 1920, picture.height() * 717 / 1080);
            return picture.pixel(newButton) != qRgb(0, 0, 0) &&
                   picture.pixel(picture.width() / 10, picture.height() / 10) != qRgb(0, 0, 0);
        }))
        return MapGrabFail(prefix, 4);
    QThread::msleep(500);
    x.Click(newButton);
    // The chooser: its entries are written in (20, 20, 20) on the list's
    // white; the first one is the topmost such text.
    QPoint entry;
    if (!MapGrabWaitFor(limit, [&entry](const QImage& picture) {
            for (int y = 0; y < picture.height(); ++y)
                for (int xx = 3; xx < picture.width(); ++xx)
                    if (picture.pixel(xx, y) == qRgb(20, 20, 20) && picture.pixel(xx - 3, y) == qRgb(255, 255, 255)) {
                        entry = QPoint(xx + 2, y + 3);
                        return true;
                    }
            return false;
        }))
        return MapGrabFail(prefix, 5);
    QThread::msleep(300);
    x.Click(entry);
    QThread::msleep(300);
    // OK in the chooser, then Begin in the set-up: the default buttons.
    for (int tries = 0; tries < 10 && !MapGrabShowsGame(MapGrabScreen()); ++tries) {
        x.Press(0xFF0D, false);
        QThread::msleep(800);
    }
    QImage picture;
    if (!MapGrabWaitFor(limit, MapGrabShowsGame, &picture))
        return MapGrabFail(prefix, 6);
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
        MapGrabWaitFor(5000, [&previous](const QImage& now) { return previous.isNull() || now != previous; });
        QThread::msleep(700);
        picture = MapGrabScreen();
        if (picture.isNull() || !picture.save(QString::fromStdString(prefix + "-" + level.name + ".png"), "PNG"))
            return MapGrabFail(prefix, 7);
        previous = picture;
    }
    // At 16 metres a pixel a click on one of the player's units (their
    // symbols' light blue fill) selects it; the picture shows it selected.
    x.Press('3', true);
    QThread::msleep(1200);
    picture = MapGrabScreen();
    QPoint unit(-1, -1);
    for (int y = 40; y < picture.height() - 40 && unit.x() < 0; ++y)
        for (int xx = 40; xx < picture.width() - 260 && unit.x() < 0; ++xx)
            if (picture.pixel(xx, y) == qRgb(0x80, 0xE0, 0xFF) && picture.pixel(xx + 2, y + 2) == qRgb(0x80, 0xE0, 0xFF))
                unit = QPoint(xx + 2, y + 2);
    if (unit.x() < 0 || !picture.save(QString::fromStdString(prefix + "-unselected.png"), "PNG"))
        return MapGrabFail(prefix, 8);
    x.Click(unit);
    QThread::msleep(1500);
    picture = MapGrabScreen();
    if (picture.isNull() || !picture.save(QString::fromStdString(prefix + "-selected.png"), "PNG"))
        return MapGrabFail(prefix, 9);
    return 0;
}
