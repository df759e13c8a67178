// Plays a short game of the real program on the X display the test runs it
// on, as a new player would, with the X server's test extension: a new game
// of the first scenario, the map at 16 metres a pixel, a click on one of the
// player's units, the Move order under Orders and a click on the map beyond
// the unit, then the clock at its fastest. Pictures of the screen are saved
// at each step: <prefix>-selected.png, -ordered.png (the order's route and
// the status line naming the unit that took it), -playing.png and
// -later.png (the game under way: the clock running and the unit on its
// way). Usage: tarvex_play_grab <file prefix> <seconds>;
// exit 0 when every picture was taken of the game.
#include "XGrab.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// The game window's side panel and where its controls stand (they keep
// their place whatever the screen's size: the panel is anchored right, the
// controls box over the map's top left corner).
constexpr int kPanelWidth = 220;
constexpr QPoint kMoveOffset(57, 105);       // from the panel's left edge
constexpr QPoint kFastestSpeedButton(199, 181);

bool PlayGrabSave(const std::string& prefix, const char* name)
{
    const QImage picture = xgrab::Screen();
    return !picture.isNull() && picture.save(QString::fromStdString(prefix + name), "PNG");
}
} // namespace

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
    const int width = picture.width();
    const int height = picture.height();
    // A click on the map gives the game's window the keyboard; Ctrl+3 is 16
    // metres a pixel, where the units' symbols are large enough to click.
    x.Click(QPoint(width / 3, height / 2));
    QThread::msleep(500);
    x.Press('3', true);
    QThread::msleep(1200);
    picture = xgrab::Screen();
    const QPoint unit = xgrab::FindOwnUnit(picture, kPanelWidth);
    if (unit.x() < 0)
        return xgrab::Fail(prefix, 7);
    x.Click(unit);
    QThread::msleep(1000);
    if (!PlayGrabSave(prefix, "-selected.png"))
        return xgrab::Fail(prefix, 8);
    // Move, then the point to go to: ahead of the unit, inside the map.
    x.Click(QPoint(width - kPanelWidth + kMoveOffset.x(), kMoveOffset.y()));
    QThread::msleep(400);
    const QPoint target(std::min(unit.x() + 160, width - kPanelWidth - 60), std::min(unit.y() + 60, height - 120));
    x.Click(target);
    // The orders go to the game half a second after the last change.
    QThread::msleep(1500);
    if (!PlayGrabSave(prefix, "-ordered.png"))
        return xgrab::Fail(prefix, 9);
    x.Click(kFastestSpeedButton);
    QThread::msleep(5000);
    if (!PlayGrabSave(prefix, "-playing.png"))
        return xgrab::Fail(prefix, 10);
    QThread::msleep(8000);
    if (!PlayGrabSave(prefix, "-later.png"))
        return xgrab::Fail(prefix, 11);
    return 0;
}
