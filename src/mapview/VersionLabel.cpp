/*
 * Formats the version numbers into one text and draws it in the unit symbols' font, clipped to a
 * rectangle measured from that same text.
 */
#include "mapview/VersionLabel.h"

#include "mapview/MapViewGlobals.h"
#include "mapview/Win32ForceIcons.h"

#include <QPainter>

#include <cstdio>

namespace
{
constexpr int kVersionLabelMajor = 5;
constexpr int kVersionLabelMinor = 1;
constexpr int kVersionLabelBuild = 31;
} // namespace

const char* GetVersionText()
{
    // Static, so the returned pointer outlives the call.
    static char text[32];
    std::snprintf(text, sizeof text, "%s%d.%d.%d", "", kVersionLabelMajor, kVersionLabelMinor, kVersionLabelBuild);
    return text;
}

int GetVersionLabelWidth()
{
    return Win32ForceIcons::GetTextWidth(GetVersionText()) + 2;
}

void DrawVersionLabel(QPainter& painter, int x, int y, const QColor& colour)
{
    painter.save();
    // Intersecting narrows the caller's clip rather than replacing it; restore brings it back.
    painter.setClipRect(QRect(x, y, GetVersionLabelWidth(), kVersionLabelHeight), Qt::IntersectClip);
    MapViewGlobals::GetForceIcons().DrawText(painter, QPoint(x, y), GetVersionText(), colour);
    painter.restore();
}
