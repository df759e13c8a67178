#pragma once

// Helpers the control tests share: a bell that counts its rings, mouse
// events sent straight to a widget, pictures saved to the build folder.
#include "foundation/FPSystem.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <string>

class CountingBell final : public FPSystem
{
public:
    CountingBell() { SetSystemImp(this); }
    ~CountingBell() override { SetSystemImp(nullptr); }
    void ProcessMessages() override {}
    void Beep() override { ++rings; }
    int rings = 0;
};

inline void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Runs the deletions that widgets asked for (a closed pop-up, an ended edit).
inline void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

inline QImage SavePicture(QWidget& widget, const std::string& name)
{
    const QImage picture = widget.grab().toImage();
    picture.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) + "/" + name + ".png"));
    return picture;
}

inline bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}
