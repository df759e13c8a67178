#include "mapview/GameIconsDC.h"

#include "mapview/GameIcons.h"
#include "mapview/MaskedImage.h"
#include "mapview/MaskedImageDC.h"

#include <QPainter>

GameIconsDC::GameIconsDC(GameIcons& icons) : dc_(icons.GetImage().GetDC()), icons_(icons)
{
}

GameIconsDC::~GameIconsDC()
{
    icons_.GetImage().ReleaseDC();
}

bool GameIconsDC::IsOnSheet(const QRect& source) const
{
    return !source.isEmpty() && QRect(QPoint(0, 0), icons_.GetImage().GetSize()).contains(source);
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
