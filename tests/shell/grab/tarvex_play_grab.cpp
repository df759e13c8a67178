// Plays a short game of the real program on the X display the test runs it
// on, as a new player would, with the X server's test extension: a new game
// of the sample, its first view, the map at 16 metres a pixel, a click on a
// company, the Attack button of the orders palette, Shift+clicks on the road
// before and after the bridge and a click on the objective beyond it, the
// clock at its fastest until the company's fire is drawn on the map and a
// report has come into the message log, then Surrender, which ends the game
// against the computer, and the report's OK, which goes back to the start
// screen. Pictures of the screen are saved at each step: <prefix>-first.png
// (the view a new game opens at), -selected.png, -ordered.png (the order's
// route and the status line naming the unit that took it), -playing.png
// (the clock running), -fire.png (the first picture with a fire marker),
// -report.png (the first with a report in the log) and -ended.png (the end
// of the game's report). Usage:
//   tarvex_play_grab <file prefix> <seconds> <company x> <company y>
//                    <before x> <before y> <after x> <after y> <objective x> <objective y>
// with the places in map metres. Exit 0 when every picture was taken of the
// game, else the step that failed (a picture of the screen then goes to
// <prefix>-failed.png).
#include "XGrab.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
// The game window's side panel and where its controls stand (they keep
// their place whatever the screen's size: the panel is anchored right, the
// controls box over the map's top left corner, the orders palette over the
// map's top right corner, the game bar at the bottom).
constexpr int kPanelWidth = 220;
// The orders palette first opens 8 pixels in from the map's right edge and
// 36 below the top, 234 pixels wide; its Attack button (the third of the
// first row of 37 x 24 buttons, the tab 4 pixels in) from its top left.
constexpr int kOrdersPaletteFromRight = kPanelWidth + 8 + 234;
constexpr int kOrdersPaletteTop = 36;
constexpr QPoint kAttackInPalette(4 + 2 * 37 + 18, 4 + 12);
constexpr QPoint kFastestSpeedButton(199, 181);
constexpr QPoint kSurrenderFromCorner(66, 18); // from the bottom right corner
// The ground beyond the map's edge, and the flash a fire marker draws at
// the firing unit.
constexpr QRgb kMargin = qRgb(0x52, 0x4D, 0x39);
constexpr QRgb kFireFlash = qRgb(255, 255, 175);
// The message log's list: its dark ground and the colours of its reports'
// three categories.
constexpr QRgb kLogGround = qRgb(24, 28, 20);
constexpr QRgb kReportColours[] = {qRgb(255, 80, 80), qRgb(255, 255, 128), qRgb(0, 255, 128)};
constexpr int kMetresPerPixel = 16;

bool PlayGrabSave(const QImage& picture, const std::string& prefix, const char* name)
{
    return !picture.isNull() && picture.save(QString::fromStdString(prefix + name), "PNG");
}

// The value most often seen; -1 for none.
int PlayGrabMostCommon(const std::vector<int>& values)
{
    std::map<int, int> counts;
    for (const int value : values)
        ++counts[value];
    int best = -1;
    int bestCount = 0;
    for (const auto& [value, count] : counts)
        if (count > bestCount) {
            best = value;
            bestCount = count;
        }
    return best;
}

// The map's top left corner on the screen, where the map shows whole with
// the ground beyond its edges around it. The corner itself may lie under
// the controls box, so its two edges are found apart: the top edge is the
// row where the map begins in most columns right of the box (the orders
// palette left out), the left edge the column where it begins in most rows
// below the box. A unit or a dialog over an edge moves a few columns or
// rows, never the most common place.
QPoint PlayGrabMapCorner(const QImage& picture)
{
    const int right = picture.width() - kPanelWidth - 10;
    const QRect palette(picture.width() - kOrdersPaletteFromRight - 2, kOrdersPaletteTop - 2, 240, 150);
    std::vector<int> tops;
    for (int x = 235; x < right; ++x)
        for (int y = 20; y < picture.height() / 2; ++y)
            if (!palette.contains(x, y) && picture.pixel(x, y) != kMargin && picture.pixel(x, y - 1) == kMargin &&
                picture.pixel(x, y + 10) != kMargin) {
                tops.push_back(y);
                break;
            }
    std::vector<int> lefts;
    for (int y = 240; y < picture.height() - 150; ++y)
        for (int x = 1; x < right; ++x)
            if (picture.pixel(x, y) != kMargin && picture.pixel(x - 1, y) == kMargin &&
                picture.pixel(x + 10, y) != kMargin) {
                lefts.push_back(x);
                break;
            }
    const int top = PlayGrabMostCommon(tops);
    const int left = PlayGrabMostCommon(lefts);
    if (top < 0 || left < 0)
        return QPoint(-1, -1);
    return QPoint(left, top);
}

QPoint PlayGrabOnScreen(QPoint corner, QPoint metres)
{
    return corner + QPoint(metres.x() / kMetresPerPixel, metres.y() / kMetresPerPixel);
}

// A report's text in the message log: pixels of a report's colour with the
// list's ground round them (the log's category buttons of the same colours
// stand on the dialog's grey).
bool PlayGrabShowsReport(const QImage& picture)
{
    const int right = picture.width() - kPanelWidth;
    int inked = 0;
    for (int y = 3; y < picture.height() - 3; ++y)
        for (int x = 3; x < right - 3; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (std::find(std::begin(kReportColours), std::end(kReportColours), pixel) == std::end(kReportColours))
                continue;
            int ground = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    ground += picture.pixel(x + dx, y + dy) == kLogGround ? 1 : 0;
            inked += ground >= 10 ? 1 : 0;
        }
    return inked >= 20;
}

bool PlayGrabShowsFire(const QImage& picture)
{
    const int right = picture.width() - kPanelWidth;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < right; ++x)
            if (picture.pixel(x, y) == kFireFlash)
                return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 11)
        return 2;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    xgrab::XInput x;
    if (!x.Load())
        return 3;
    const std::string prefix = argv[1];
    const int limit = std::atoi(argv[2]) * 1000;
    const auto metres = [argv](int first) { return QPoint(std::atoi(argv[first]), std::atoi(argv[first + 1])); };
    const QPoint company = metres(3);
    const QPoint before = metres(5);
    const QPoint after = metres(7);
    const QPoint objective = metres(9);
    QImage picture;
    if (const int failed = xgrab::StartNewGame(x, limit, &picture); failed != 0)
        return xgrab::Fail(prefix, failed);
    const int width = picture.width();
    const int height = picture.height();
    // The first view, once the window has laid itself out for good.
    QThread::msleep(1500);
    if (!PlayGrabSave(xgrab::Screen(), prefix, "-first.png"))
        return xgrab::Fail(prefix, 14);
    // A click on empty ground near the map view's bottom left corner gives
    // the game's window the keyboard; Ctrl+3 is 16 metres a pixel, where a
    // company's symbol is easy to hit.
    x.Click(QPoint(240, height - 30 - 120));
    QThread::msleep(500);
    x.Press('3', true);
    QThread::msleep(1200);
    picture = xgrab::Screen();
    const QPoint corner = PlayGrabMapCorner(picture);
    if (corner.x() < 0)
        return xgrab::Fail(prefix, 7);
    x.Click(PlayGrabOnScreen(corner, company));
    QThread::msleep(1000);
    if (!PlayGrabSave(xgrab::Screen(), prefix, "-selected.png"))
        return xgrab::Fail(prefix, 8);
    x.Click(QPoint(width - kOrdersPaletteFromRight, kOrdersPaletteTop) + kAttackInPalette);
    QThread::msleep(400);
    // Over the bridge: the road before it and after it, Shift held so the
    // tool stays for the next point, then the objective.
    x.ShiftClick(PlayGrabOnScreen(corner, before));
    QThread::msleep(400);
    x.ShiftClick(PlayGrabOnScreen(corner, after));
    QThread::msleep(400);
    x.Click(PlayGrabOnScreen(corner, objective));
    // The orders go to the game half a second after the last change.
    QThread::msleep(1500);
    if (!PlayGrabSave(xgrab::Screen(), prefix, "-ordered.png"))
        return xgrab::Fail(prefix, 9);
    x.Click(kFastestSpeedButton);
    QThread::msleep(3000);
    if (!PlayGrabSave(xgrab::Screen(), prefix, "-playing.png"))
        return xgrab::Fail(prefix, 10);
    // The company marches to the river and over it before it sees the
    // enemy: a few game hours, under a minute at the fastest speed.
    QImage fire;
    if (!xgrab::WaitFor(limit, PlayGrabShowsFire, &fire) || !PlayGrabSave(fire, prefix, "-fire.png"))
        return xgrab::Fail(prefix, 11);
    // The reports of the game come into the log as they are sent.
    QImage report;
    if (!xgrab::WaitFor(limit, PlayGrabShowsReport, &report) || !PlayGrabSave(report, prefix, "-report.png"))
        return xgrab::Fail(prefix, 15);
    // Surrender, then its question's first button (Surrender, focused).
    x.Click(QPoint(width - kSurrenderFromCorner.x(), height - kSurrenderFromCorner.y()));
    QThread::msleep(1000);
    x.Press(0xFF0D, false);
    QThread::msleep(2500);
    if (!PlayGrabSave(xgrab::Screen(), prefix, "-ended.png"))
        return xgrab::Fail(prefix, 12);
    // The report's OK (its default button) leaves the game for the start
    // screen, which closes the game's recording.
    x.Press(0xFF0D, false);
    if (!xgrab::WaitFor(limit, [](const QImage& now) { return !xgrab::ShowsGame(now); }))
        return xgrab::Fail(prefix, 13);
    QThread::msleep(1000);
    return 0;
}
