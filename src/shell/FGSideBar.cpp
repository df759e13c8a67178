#include "shell/FGSideBar.h"

#include "app/GameDocument.h"
#include "shell/FGDataSummaryControl.h"
#include "shell/FGGameSpeedControl.h"
#include "shell/FGGameTimeControl.h"
#include "shell/FGStratMapControl.h"
#include "shell/FGSummaryPane.h"
#include "shell/FGToolPalette.h"
#include "shell/FGVictoryMeterControl.h"
#include "shell/FGWeatherControl.h"
#include "shell/FGZoomLevelControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>


namespace
{
// Where the next control goes: below or to the right of one placed.
int SideBarBottom(const QWidget* control)
{
    return control->y() + control->height();
}

int SideBarRight(const QWidget* control)
{
    return control->x() + control->width();
}
} // namespace

FGSideBar::FGSideBar(GameDocument& document, Win32MapView* mainView, FPObserver* window, CommandSink commands)
    : m_document(document), m_mainView(mainView), m_window(window), m_commands(std::move(commands))
{
    setObjectName(QStringLiteral("sideBar"));
    // The colours of the controls box, not the dark ones of the map's frame:
    // every role set, so that none is taken from the game window.
    QPalette colours = QApplication::palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            colours.setBrush(g, r, colours.brush(g, r));
        }
    setPalette(colours);
    setAutoFillBackground(true);
}

FGSideBar::~FGSideBar() = default;

bool FGSideBar::Create(QWidget* parent, const QRect& rect)
{
    setParent(parent);
    setGeometry(rect);
    if (!BuildContents())
        return false;
    show();
    return true;
}

bool FGSideBar::BuildContents()
{
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    m_stratMap = new FGStratMapControl();
    if (!m_stratMap->Create(QPoint(kMargin, kMargin), this, &m_document, m_mainView))
        return false;
    m_zoom = new FGZoomLevelControl(m_mainView, this);
    m_zoom->move(kMargin, SideBarBottom(m_stratMap));
    m_weather = new FGWeatherControl(m_document, this);
    m_weather->move(SideBarRight(m_stratMap) + 12, kMargin);
    m_victory = new FGVictoryMeterControl(m_document, this);
    m_victory->move(m_weather->x(), SideBarBottom(m_weather) + 2);
    m_clock = new FGGameTimeControl(m_document, this);
    m_clock->move(m_weather->x(), SideBarBottom(m_victory) + 4);
    m_speed = new FGGameSpeedControl(m_document, this);
    m_speed->move(m_weather->x() - 8, SideBarBottom(m_clock) + 4);
    // The same hand-over as the controls box's.
    m_speed->SetSpeedRequestHandler([this](std::int32_t speed) { m_document.SetLocalSpeed(speed); });
    // The palette a few pixels narrower than its own 240, so that it ends at
    // the bar's edge instead of running under the map, and two taller, so
    // that the lowest buttons are whole under the tab bar.
    const QSize palette(std::min(FGToolPalette::kWidth, kWidth - kMargin), FGToolPalette::kHeight + 2);
    m_toolPalette = new FGToolPalette(QPoint(kMargin, SideBarBottom(m_zoom) + 4), this, false, palette);
    m_dataSummary =
        new FGDataSummaryControl(QPoint(kMargin, SideBarBottom(m_toolPalette) + 4), &m_document, this, m_window);
    FitDataSummary();
    return true;
}

bool FGSideBar::ReceiveNotification(std::int32_t code, std::int32_t controlId)
{
    // Any other notification, and the buttons that close a dialog, are no
    // commands of the game window.
    if (code != kButtonCode || controlId == 1 || controlId == 2)
        return false;
    if (m_commands)
        m_commands(controlId);
    return true;
}

void FGSideBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (m_commands)
            m_commands(kRightClickCommand);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FGSideBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitDataSummary();
}

void FGSideBar::FitDataSummary()
{
    // The summary pane reaches down to the bar's bottom in a tall window
    // instead of leaving the space under it empty; it never shrinks below
    // the height its own controls need.
    if (m_dataSummary == nullptr)
        return;
    const int room = height() - m_dataSummary->y() - kMargin;
    m_dataSummary->resize(m_dataSummary->width(), std::max(room, FGSummaryPane::kHeight));
}
