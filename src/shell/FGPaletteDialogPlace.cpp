/*
 * Turns a saved profile position into a dialog point, checked against the desktop as it is now,
 * since screens may have changed since.
 */
#include "shell/FGPaletteDialogPlace.h"

#include "foundation/FPUIOptions.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

QPoint FGPaletteDialogPlace::Read(const char* positionKey)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    GetProfilePoint(kUIOptionsSection, positionKey, x, y);
    const QPoint point(x, y);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->virtualGeometry().contains(point))
            return point;
    return QPoint(0, 0);
}
