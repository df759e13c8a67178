#pragma once

#include "mapview/GameIcons.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

class QPainter;

// The task icon set: one column per task type and nine rows of styles on a
// 447 x 153 sheet whose white pixels are transparent. The one instance is
// made on first use and lives until the program exits. A point given to its
// operations is the icon's top-left corner.
class Win32TaskIcons : public GameIcons
{
public:
    static constexpr std::int32_t kResourceID = 1073;
    static constexpr int kSheetWidth = 447;
    static constexpr int kSheetHeight = 153;
    static constexpr int kColumnCount = 28;
    static constexpr int kRowCount = 9;
    // Style bits: the row's highlighted form, and a selection frame around the icon.
    static constexpr int kHighlightStyle = 8;
    static constexpr int kSelectedStyle = 16;

    static Win32TaskIcons& GetInstance();

    // The icon of a task type in a style, transparently; with the selection
    // bit, framed in green and then in black around it.
    void DrawTaskIcon(QPainter& dc, QPoint point, int taskType, int style);
    // The icon's inner 11 x 10 drawing only, transparently (inside force icons).
    void DrawTaskGlyph(QPainter& dc, QPoint point, int taskType, int style);
    // A one-pixel cyan outline around an icon's place.
    static void DrawTaskOutline(QPainter& dc, QPoint point);

    // The row of a style: 2 * (style & 7), plus 1 with the highlight bit.
    static int GetStyleRow(int style);
    // The icon of a task type in a row of the sheet.
    static QRect GetIconRect(int taskType, int row);

private:
    Win32TaskIcons();
};
