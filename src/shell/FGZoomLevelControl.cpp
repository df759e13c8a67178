/*
 * Keeps a zoom slider with two buttons and a map view in step. User input ends in ApplyNotch,
 * which sets the slider and zooms the view; zoom and activation notices reach Update and then
 * FollowView, which only moves the slider. Both set the slider with its signals blocked, so
 * neither direction sets off the other.
 */
#include "shell/FGZoomLevelControl.h"

#include "mapview/MapViewNotifier.h"
#include "mapview/Win32MapView.h"
#include "shell/FGControlArt.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace
{
constexpr int kLastNotch = 5;

// Cuts two 19 by 19 pictures from the left edge of the sheet at the given rows; if the sheet is
// missing the icon stays empty.
QIcon ZoomIcon(int upRow, int downRow)
{
    const QImage& sheet = FGControlArt::Get("Graphics/UI/Zoom.bmp");
    QIcon icon;
    if (!sheet.isNull()) {
        icon.addPixmap(QPixmap::fromImage(sheet.copy(0, upRow, 19, 19)), QIcon::Normal, QIcon::Off);
        icon.addPixmap(QPixmap::fromImage(sheet.copy(0, downRow, 19, 19)), QIcon::Active, QIcon::On);
    }
    return icon;
}
} // namespace

FGZoomLevelControl::FGZoomLevelControl(Win32MapView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName("zoomLevel");
    setFixedSize(kWidth, kHeight);
    m_out = new QToolButton(this);
    m_out->setObjectName("control1001");
    m_out->setGeometry(0, 0, 19, 19);
    m_out->setIcon(ZoomIcon(0, 20));
    m_out->setIconSize(QSize(19, 19));
    m_out->setToolTip("Zoom Out");
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("zoomSlider");
    m_slider->setGeometry(19, 2, 90, 14);
    m_slider->setRange(0, kLastNotch);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_in = new QToolButton(this);
    m_in->setObjectName("control1000");
    m_in->setGeometry(109, 0, 19, 19);
    m_in->setIcon(ZoomIcon(40, 60));
    m_in->setIconSize(QSize(19, 19));
    m_in->setToolTip("Zoom In");
    for (QToolButton* button : {m_in, m_out})
        button->setFocusPolicy(Qt::NoFocus);
    connect(m_slider, &QSlider::valueChanged, this, [this](int notch) { ApplyNotch(notch); });
    connect(m_in, &QToolButton::clicked, this, [this] { ZoomIn(); });
    connect(m_out, &QToolButton::clicked, this, [this] { ZoomOut(); });
    // Follows the creation of the slider, because a notice leads to FollowView, which uses it.
    MapViewNotifier::Get().Attach(this);
    FollowView();
}

FGZoomLevelControl::~FGZoomLevelControl()
{
    MapViewNotifier::Get().Detach(this);
}

int FGZoomLevelControl::GetNotch() const
{
    return m_slider->value();
}

void FGZoomLevelControl::ApplyNotch(int notch)
{
    notch = std::clamp(notch, 0, kLastNotch);
    {
        // Without the blocker, setting a new value from a button would emit valueChanged and enter
        // ApplyNotch a second time.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(notch);
    }
    // Notches and levels run in opposite directions: notch 5 is level 1, notch 4 level 2 and notch
    // 0 level 6.
    const int level = kLastNotch - notch + 1;
    if (m_view && m_view->GetZoom() != level)
        m_view->ZoomAboutCentre(level);
}

void FGZoomLevelControl::ZoomIn()
{
    if (GetNotch() < kLastNotch)
        ApplyNotch(GetNotch() + 1);
}

void FGZoomLevelControl::ZoomOut()
{
    if (GetNotch() > 0)
        ApplyNotch(GetNotch() - 1);
}

void FGZoomLevelControl::FollowView()
{
    if (!m_view)
        return;
    const QSignalBlocker quiet(m_slider);
    // The inverse of the sum in ApplyNotch: level 2 gives 5 - 1 = notch 4. QSlider holds the value
    // to its range, so a level above 6 shows as notch 0.
    m_slider->setValue(kLastNotch - (m_view->GetZoom() - 1));
}

void FGZoomLevelControl::Update(std::int32_t code, void*)
{
    if (code == kZoomChangedCode || code == kViewActivatedCode)
        FollowView();
}
