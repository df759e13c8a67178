/*
 * Guards access to an icon sheet for the length of one drawing. The constructor loads the sheet if
 * needed and takes its context, each sheet drawing passes through IsOnSheet before it reaches that
 * context, and the destructor gives it back. Setting colours and filling a rectangle use only the
 * destination, so they work without a context.
 */
#include "mapview/GameIconsDC.h"

#include "mapview/GameIcons.h"
#include "mapview/MaskedImage.h"
#include "mapview/MaskedImageDC.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QtGlobal>

namespace
{
// The sheets and their shared context are not locked: only the interface
// thread (the application's) may draw with them.
bool GameIconsDCOnInterfaceThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Before an application object exists there is no interface thread to compare with, so any
    // thread passes.
    return application == nullptr || QThread::currentThread() == application->thread();
}
} // namespace

GameIconsDC::GameIconsDC(GameIcons& icons) : icons_(icons)
{
    // Tested before GetImage, since the first call there loads the sheet without a lock. Returning
    // here leaves dc_ null, which turns off the sheet drawings.
    if (!GameIconsDCOnInterfaceThread()) {
        qWarning("icon sets draw on the interface thread only: a drawing from another thread was skipped");
        return;
    }
    dc_ = icons.GetImage().GetDC();
}

GameIconsDC::~GameIconsDC()
{
    // Released only if it was taken, so that takes and releases stay paired.
    if (dc_ != nullptr)
        icons_.GetImage().ReleaseDC();
}

bool GameIconsDC::IsOnSheet(const QRect& source) const
{
    // The null test comes first and keeps a skipped drawing from touching the sheet. On a 320 x 16
    // sheet, a 16 x 16 rectangle at x 312 would end at 327, past the last column 319, and is
    // refused.
    return dc_ != nullptr && !source.isEmpty() && QRect(QPoint(0, 0), icons_.GetImage().GetSize()).contains(source);
}

void GameIconsDC::DrawStencil(const QRect& source, QPainter& dc, QPoint point)
{
    if (IsOnSheet(source))
        dc_->DrawMask(source, dc, point);
}

void GameIconsDC::AndStencil(const QRect& source, QPainter& dc, QPoint point)
{
    if (IsOnSheet(source))
        dc_->AndMask(source, dc, point);
}

void GameIconsDC::PaintStencil(const QRect& source, QPainter& dc, QPoint point)
{
    if (IsOnSheet(source))
        dc_->PaintMask(source, dc, point);
}

void GameIconsDC::DrawImage(const QRect& source, QPainter& dc, QPoint point)
{
    if (IsOnSheet(source))
        dc_->DrawImage(source, dc, point);
}

void GameIconsDC::DrawTransparent(const QRect& source, QPainter& dc, QPoint point)
{
    if (IsOnSheet(source))
        dc_->DrawTransparent(source, dc, point);
}

void GameIconsDC::SetStencilColours(QPainter& dc, QColor text, QColor back)
{
    MaskedImageDC::PrepareTarget(dc, text, back);
}

void GameIconsDC::SetStencilColours(QPainter& dc)
{
    MaskedImageDC::PrepareTarget(dc);
}

void GameIconsDC::FillRect(QPainter& dc, const QRect& rect, QColor colour)
{
    dc.fillRect(rect, colour);
}

bool GameIconsDC::IsDrawing() const
{
    return dc_ != nullptr;
}
