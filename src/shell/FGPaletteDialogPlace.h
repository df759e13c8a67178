#pragma once

#include <QPoint>

// The saved place of a palette dialog as its construction reads it: the
// profile's point, or (0, 0) when there is none or no screen of the virtual
// desktop holds it. (0, 0) is "no place of its own": the floating dialog
// then opens where the game window puts it first.
class FGPaletteDialogPlace
{
public:
    static QPoint Read(const char* positionKey);
};
