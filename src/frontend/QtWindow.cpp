/*
 * Keeps the application's main-window pointer from outliving its handle, and finds the widget
 * behind a platform window by a checked cast.
 */
#include "frontend/QtWindow.h"

#include "foundation/FPApplication.h"

QtWindow::~QtWindow()
{
    if (FPApplication::GetMainWindow() == this) {
        FPApplication::SetMainWindow(nullptr);
    }
}

QWidget* QtWindow::WidgetOf(const PlatformWindow* window)
{
    const auto* qtWindow = dynamic_cast<const QtWindow*>(window);
    return qtWindow != nullptr ? qtWindow->GetWidget() : nullptr;
}
