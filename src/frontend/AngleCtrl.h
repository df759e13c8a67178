#pragma once

#include "frontend/CustomCtrl.h"

#include <QPointer>

class AngleEditWnd;
class QPainter;

// A direction shown as a line in a circle (0 up, growing counter-clockwise,
// in radians). A click opens an enlarged copy over the control, in which
// dragging sets the direction. Placed by its class name "FPANGLECTRL".
class AngleCtrl final : public CustomCtrl
{
public:
    static constexpr const char* kClassName = "FPANGLECTRL";
    // The code of the command a change in the edit window sends.
    static constexpr std::int32_t kChangedCode = 1;

    explicit AngleCtrl(QWidget* parent = nullptr);

    double GetAngle() const noexcept { return m_angle; }
    bool HasAngle() const noexcept { return m_hasAngle; }
    void SetAngle(double radians);
    bool IsReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    // The edit window while one is open.
    AngleEditWnd* GetEditWindow() const;
    // The radius of the dial drawn in a client area of the size.
    static int DialRadius(QSize client);
    // Draws the dial into the client rectangle: a circle, and the line of
    // the angle or, without one, a dot at the centre.
    static void DrawDial(QPainter& painter, const QRect& client, bool grey, bool hasAngle, double angle);

    // Called by the edit window: a new angle set by dragging.
    void OnEditAngle(double radians);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_readOnly = false;
    bool m_hasAngle = false;
    double m_angle = 0.0;
    QPointer<AngleEditWnd> m_editWindow;
};

// Registers the maker of "FPANGLECTRL"; true on success.
bool RegisterAngleCtrlClass();
