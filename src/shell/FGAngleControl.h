#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "shell/FGAngleSettingControl.h"

// A dial that sets a direction: 0 points up and angles grow anticlockwise
// (pi/2 points left), in radians. Pressing on it opens an enlarged dial over
// it whose needle follows the pointer; releasing sets the angle and tells the
// owner. A lost mouse capture closes the enlarged dial and keeps the old
// angle. A disabled dial is drawn grey and does not react. Until an angle is
// set it shows no needle.
class FGAngleControl final : public QWidget
{
public:
    static constexpr int kSize = 35;
    static constexpr int kZoomSize = 62;
    using SetHandler = std::function<void(FGAngleControl&)>;

    explicit FGAngleControl(QWidget* parent);
    ~FGAngleControl() override;

    void SetAngle(double radians);
    double GetAngle() const noexcept { return m_angle; }
    void SetNoAngle(bool noAngle);
    bool HasNoAngle() const noexcept { return m_noAngle; }
    void SetSetHandler(SetHandler handler) { m_set = std::move(handler); }
    FGAngleSettingControl* GetSettingControl() const { return m_setting.data(); }
    // The mouse capture went elsewhere while dragging.
    void OnCaptureLost();

    // The direction from the dial's centre (17, 17) to the point.
    static double AngleFromPoint(const QPoint& point);
    // Draws a dial of the size with its needle at the angle (none when
    // needle is false), grey when disabled.
    static void DrawDial(QPainter& painter, int size, double angle, bool needle, bool grey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CloseSetting();

    double m_angle = 0.0;
    bool m_noAngle = true;
    QPointer<FGAngleSettingControl> m_setting;
    SetHandler m_set;
};
