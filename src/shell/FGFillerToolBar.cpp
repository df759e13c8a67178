/*
 * A plain widget that accepts each mouse press itself, so none reaches its parent.
 */
#include "shell/FGFillerToolBar.h"

#include <QMouseEvent>

FGFillerToolBar::FGFillerToolBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fillerToolBar"));
}

void FGFillerToolBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
