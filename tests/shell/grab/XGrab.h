// What the programs that play the real game under a virtual X server share:
// the X test extension's clicks and keys, pictures of the screen, and the
// way from the start screen to a new game of the first scenario.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <dlfcn.h>

#include <functional>
#include <string>

namespace xgrab
{
// The few calls of the X library and its test extension, found at run time
// so the helpers need no development headers of either.
struct XInput
{
    using OpenDisplay = void* (*)(const char*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using Flush = int (*)(void*);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    using FakeButton = int (*)(void*, unsigned int, int, unsigned long);
    using FakeKey = int (*)(void*, unsigned int, int, unsigned long);

    // Opens the display of the name (the one in DISPLAY when null).
    bool Load(const char* displayName = nullptr)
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
        display = openDisplay(displayName);
        return display != nullptr;
    }

    void Click(QPoint at)
    {
        fakeMotion(display, -1, at.x(), at.y(), 0);
        fakeButton(display, 1, 1, 0);
        fakeButton(display, 1, 0, 0);
        flush(display);
    }

    // A click with Shift held.
    void ShiftClick(QPoint at)
    {
        const unsigned int shiftKey = keysymToKeycode(display, 0xFFE1);
        fakeMotion(display, -1, at.x(), at.y(), 0);
        fakeKey(display, shiftKey, 1, 0);
        fakeButton(display, 1, 1, 0);
        fakeButton(display, 1, 0, 0);
        fakeKey(display, shiftKey, 0, 0);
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

    // Types the text: letters, digits, spaces and the punctuation of a
    // keyboard's lower level, capitals with Shift held.
    void Type(const std::string& text)
    {
        const unsigned int shiftKey = keysymToKeycode(display, 0xFFE1);
        for (const char character : text) {
            const bool capital = character >= 'A' && character <= 'Z';
            const unsigned int key = keysymToKeycode(display, static_cast<unsigned char>(character));
            if (capital)
                fakeKey(display, shiftKey, 1, 0);
            fakeKey(display, key, 1, 0);
            fakeKey(display, key, 0, 0);
            if (capital)
                fakeKey(display, shiftKey, 0, 0);
            flush(display);
            QThread::msleep(15);
        }
    }

    OpenDisplay openDisplay = nullptr;
    KeysymToKeycode keysymToKeycode = nullptr;
    Flush flush = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;
    FakeKey fakeKey = nullptr;
    void* display = nullptr;
};

inline QImage Screen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Grabs the screen every 200 ms until the test holds or the time is up.
inline bool WaitFor(int milliseconds, const std::function<bool(const QImage&)>& test, QImage* last = nullptr)
{
    for (int waited = 0; waited < milliseconds; waited += 200) {
        QThread::msleep(200);
        const QImage picture = Screen();
        if (!picture.isNull() && test(picture)) {
            if (last != nullptr)
                *last = picture;
            return true;
        }
    }
    return false;
}

// The game window's side panel, its background above the row of tool bars
// at the screen's right edge.
inline bool ShowsGame(const QImage& picture)
{
    return picture.pixel(picture.width() - 4, picture.height() - 40) == qRgb(40, 46, 32);
}

// The start screen has shown: its NEW button, at (1600..1758, 700..735) of
// 1920 x 1080, and the screen's top left are no longer the plain black of
// an empty screen.
inline QPoint StartScreenNewButton(const QImage& picture)
{
    return QPoint(picture.width() * 1680 / 1920, picture.height() * 717 / 1080);
}

inline bool ShowsStartScreen(const QImage& picture)
{
    return picture.pixel(StartScreenNewButton(picture)) != qRgb(0, 0, 0) &&
           picture.pixel(picture.width() / 10, picture.height() / 10) != qRgb(0, 0, 0);
}

// Where the way stopped: a picture of the screen beside the others.
inline int Fail(const std::string& prefix, int code)
{
    Screen().save(QString::fromStdString(prefix + "-failed.png"), "PNG");
    return code;
}

// From the start screen to a new game of the chooser's first scenario, as a
// player gets there: NEW, the first entry, OK and the set-up's Begin (both
// the default buttons). 0 when the game window shows, else the step that
// failed (4 the start screen, 5 the chooser, 6 the game); the game's
// picture is left in *game.
inline int StartNewGame(XInput& x, int limit, QImage* game)
{
    QImage start;
    if (!WaitFor(limit, ShowsStartScreen, &start))
        return 4;
    QThread::msleep(500);
    x.Click(StartScreenNewButton(start));
    // The chooser: its entries are written in (20, 20, 20) on the list's
    // white; the first one is the topmost such text.
    QPoint entry;
    if (!WaitFor(limit, [&entry](const QImage& picture) {
            for (int y = 0; y < picture.height(); ++y)
                for (int xx = 3; xx < picture.width(); ++xx)
                    if (picture.pixel(xx, y) == qRgb(20, 20, 20) && picture.pixel(xx - 3, y) == qRgb(255, 255, 255)) {
                        entry = QPoint(xx + 2, y + 3);
                        return true;
                    }
            return false;
        }))
        return 5;
    QThread::msleep(300);
    x.Click(entry);
    QThread::msleep(300);
    for (int tries = 0; tries < 10 && !ShowsGame(Screen()); ++tries) {
        x.Press(0xFF0D, false);
        QThread::msleep(800);
    }
    if (!WaitFor(limit, ShowsGame, game))
        return 6;
    return 0;
}

// The first spot of one of the player's unit symbols (their light blue
// fill) on the map left of the side panel, or (-1, -1).
inline QPoint FindOwnUnit(const QImage& picture, int panelWidth)
{
    for (int y = 40; y < picture.height() - 40; ++y)
        for (int xx = 40; xx < picture.width() - panelWidth - 40; ++xx)
            if (picture.pixel(xx, y) == qRgb(0x80, 0xE0, 0xFF) && picture.pixel(xx + 2, y + 2) == qRgb(0x80, 0xE0, 0xFF))
                return QPoint(xx + 2, y + 2);
    return QPoint(-1, -1);
}
} // namespace xgrab
