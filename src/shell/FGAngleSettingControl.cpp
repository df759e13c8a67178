/*
 * A passive view of one angle that repaints on each change and takes its size and drawing from
 * FGAngleControl.
 */
#include "shell/FGAngleSettingControl.h"

#include "shell/FGAngleControl.h"

#include <QPainter>

FGAngleSettingControl::FGAngleSettingControl(QWidget* parent, double angle) : QWidget(parent), m_angle(angle)
{
    setObjectName(QStringLiteral("angleSetting"));
    // Pointer events pass through to the widgets beneath, so this dial takes none itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(FGAngleControl::kZoomSize, FGAngleControl::kZoomSize);
}

void FGAngleSettingControl::SetAngle(double radians)
{
    m_angle = radians;
    update();
}

void FGAngleSettingControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FGAngleControl::DrawDial(painter, FGAngleControl::kZoomSize, m_angle, true, false);
}
