/*
 * Recovers the Qt widget behind a window handle; a null handle or another implementation gives
 * null.
 */
#include "platform/qt/QtWindow.h"

QWidget* QtWindow::WidgetOf(const PlatformWindow* window)
{
    const auto* qtWindow = dynamic_cast<const QtWindow*>(window);
    return qtWindow != nullptr ? qtWindow->GetWidget() : nullptr;
}
