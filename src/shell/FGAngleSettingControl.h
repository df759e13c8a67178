#pragma once

#include <QWidget>

// The enlarged dial an angle control opens while the player drags: 62 x 62
// pixels centred over the control, its needle at the pointer's direction.
class FGAngleSettingControl final : public QWidget
{
public:
    FGAngleSettingControl(QWidget* parent, double angle);

    void SetAngle(double radians);
    double GetAngle() const noexcept { return m_angle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_angle;
};
