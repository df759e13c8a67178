#pragma once

#include <QColor>

class QPainter;

// The program's version as the map view shows it in its corner: "5.1.31".
const char* GetVersionText();
// Draws the version text in the unit symbols' bitmap font in the colour, in
// the rectangle from (x, y) as wide as the text plus 2 and 10 pixels high.
void DrawVersionLabel(QPainter& painter, int x, int y, const QColor& colour);
// The rectangle the label takes from (x, y).
int GetVersionLabelWidth();
inline constexpr int kVersionLabelHeight = 10;
