#pragma once

#include "platform/PlatformWindow.h"

#include <QPointer>
#include <QWidget>

// A widget as the layers without a display see a window.
class QtWindow : public PlatformWindow {
public:
    explicit QtWindow(QWidget* widget) : widget_(widget) {}
    // A handle that goes while it is the application's main window takes
    // that place with it, so no owner is left pointing at it.
    ~QtWindow() override;

    // Null once the widget is gone.
    QWidget* GetWidget() const { return widget_.data(); }

    // The widget of a window handle, or null (no handle, another kind of
    // window, or a widget that is gone).
    static QWidget* WidgetOf(const PlatformWindow* window);

private:
    QPointer<QWidget> widget_;
};
