#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

// The pictures the orders and tools tabs draw their buttons from, made at
// build time into the content root: the task icon strip (white is
// transparent; task type t is the 11 x 11 cell at (12 (t mod 8) + 1,
// 12 (t / 8) + 1)) and the tool pictures (magenta is transparent: cancel at
// (1, 1), the air strike at (1, 18), line of sight at (1, 35), threats at
// (1, 69), line-of-sight area at (1, 103), each icon's disabled form 17
// pixels lower). Loaded once on first use; a missing sheet is an empty
// image, and the buttons then show their captions.
class FGToolPictures
{
public:
    static constexpr int kTaskStrip = 1066;
    static constexpr int kToolSheet = 1070;

    // Button state colours: the picture's stencil and the text.
    static constexpr QColor kDisabled{120, 117, 97};
    static constexpr QColor kSelected{255, 255, 128};
    static constexpr QColor kNormal{206, 203, 173};

    static const QImage& GetTaskStrip();
    static const QImage& GetToolSheet();
    static QRect TaskIconRect(int taskType);
    static QColor StateColour(bool enabled, bool selected);

    // The picture's opaque pixels in one colour (the stencil), its
    // transparent ones left as they were.
    static void DrawStencil(QPainter& painter, const QImage& sheet, const QRect& source, QPoint at, QColor colour);
    // The picture as it is, its transparent pixels left out.
    static void DrawMasked(QPainter& painter, const QImage& sheet, const QRect& source, QPoint at);
};
