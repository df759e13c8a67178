/*
 * Lets the player choose an angle by dragging on a small dial. A left press opens an enlarged
 * setting control over it, moves steer that control, and release stores the angle and calls the
 * handler. Mouse events keep coming to the small dial, so each position is measured from its
 * centre. Until release the drag changes only the setting's angle, so losing the mouse grab leaves
 * the old value in place.
 */
#include "shell/FGAngleControl.h"

#include "shell/FGAngleSettingControl.h"
#include "shell/FGControlArt.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace
{
// The picture with its magenta made see-through.
QImage AngleKeyed(const QImage& source)
{
    // An alpha channel is needed before any pixel can be cleared to transparent.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                image.setPixel(x, y, 0);
    return image;
}

const QImage& AngleDialImage(int size, bool grey)
{
    static const QImage normal = AngleKeyed(FGControlArt::Get("Graphics/UI/Ang.bmp"));
    static const QImage disabled = AngleKeyed(FGControlArt::Get("Graphics/UI/AngBW.bmp"));
    static const QImage zoom = AngleKeyed(FGControlArt::Get("Graphics/UI/AngZoom.bmp"));
    // Size is tested first, so an enlarged dial uses the zoom picture even when grey is asked for.
    return size > FGAngleControl::kSize ? zoom : grey ? disabled : normal;
}

QImage AngleNeedleImage(bool grey)
{
    QImage needle = FGControlArt::GetWithAlpha("Graphics/UI/AngNdl.bmp").convertToFormat(QImage::Format_ARGB32);
    if (grey)
        for (int y = 0; y < needle.height(); ++y)
            for (int x = 0; x < needle.width(); ++x) {
                const QRgb pixel = needle.pixel(x, y);
                // A plain mean of the channels: 200, 100 and 30 give 110. Alpha is kept, so the
                // needle's outline does not change.
                const int mean = (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
                needle.setPixel(x, y, qRgba(mean, mean, mean, qAlpha(pixel)));
            }
    return needle;
}
} // namespace

FGAngleControl::FGAngleControl(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
}

FGAngleControl::~FGAngleControl()
{
    CloseSetting();
}

double FGAngleControl::AngleFromPoint(const QPoint& point)
{
    // Zero points up and angles grow counter-clockwise: (17, 0) gives 0, (0, 17) gives pi/2, (34,
    // 17) gives -pi/2 and (17, 34) gives pi. The centre itself gives 0.
    const int dx = point.x() - 17;
    const int dy = point.y() - 17;
    // Negated as integers: straight below is pi, never -pi.
    return std::atan2(static_cast<double>(-dx), static_cast<double>(-dy));
}

void FGAngleControl::SetAngle(double radians)
{
    m_angle = radians;
    m_noAngle = false;
    // While the setting is open the repaint is left out; release and loss of the grab both repaint
    // once it has closed.
    if (!m_setting)
        update();
}

void FGAngleControl::SetNoAngle(bool noAngle)
{
    m_noAngle = noAngle;
    if (!m_setting)
        update();
}

void FGAngleControl::DrawDial(QPainter& painter, int size, double angle, bool needle, bool grey)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QImage& dial = AngleDialImage(size, grey);
    if (!dial.isNull())
        painter.drawImage(QRect(0, 0, size, size), dial);
    if (!needle)
        return;
    static const QImage colour = AngleNeedleImage(false);
    static const QImage greyed = AngleNeedleImage(true);
    const QImage& image = grey ? greyed : colour;
    if (image.isNull())
        return;
    painter.save();
    // Counter-clockwise angles: the painter turns clockwise.
    painter.translate(size / 2.0, size / 2.0);
    // The origin is now the dial's centre, so the needle turns about it. An angle of pi/2 becomes
    // -90 degrees and points left.
    painter.rotate(-angle * 180.0 / std::numbers::pi);
    painter.drawImage(QRectF(-size / 2.0, -size / 2.0, size, size), image);
    painter.restore();
}

void FGAngleControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawDial(painter, kSize, m_angle, !m_noAngle, !isEnabled());
}

void FGAngleControl::mousePressEvent(QMouseEvent* event)
{
    // The setting is created as a child of this control's parent, so without a parent there is
    // nowhere to open it.
    if (!isEnabled() || event->button() != Qt::LeftButton || parentWidget() == nullptr)
        return;
    const double angle = AngleFromPoint(event->position().toPoint());
    CloseSetting();
    auto* setting = new FGAngleSettingControl(parentWidget(), angle);
    // Half the difference in size, so both dials share one centre.
    const int offset = (kZoomSize - kSize) / 2;
    setting->move(pos() - QPoint(offset, offset));
    setting->show();
    setting->raise();
    m_setting = setting;
}

void FGAngleControl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_setting)
        m_setting->SetAngle(AngleFromPoint(event->position().toPoint()));
}

void FGAngleControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_setting)
        return;
    // If the control was disabled during the drag, release closes the setting but keeps the old
    // angle and calls no handler.
    const bool set = isEnabled();
    if (set) {
        m_noAngle = false;
        m_angle = AngleFromPoint(event->position().toPoint());
    }
    CloseSetting();
    update();
    // Called last, so the handler sees the new angle with the setting already closed.
    if (set && m_set)
        m_set(*this);
}

void FGAngleControl::OnCaptureLost()
{
    CloseSetting();
    update();
}

bool FGAngleControl::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse && m_setting)
        OnCaptureLost();
    return QWidget::event(event);
}

void FGAngleControl::CloseSetting()
{
    // The setting belongs to the parent widget, so destroying this control would not remove it;
    // the destructor calls here for that reason.
    if (m_setting)
        delete m_setting.data();
    m_setting = nullptr;
}
