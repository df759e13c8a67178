/*
 * Builds the box once, in the constructor, placing each control from the finished geometry of the
 * ones before it. Creation order is therefore layout order: the zoom hangs from the map, the
 * right-hand column starts from the map's right edge, and the header starts under the zoom. Each
 * placement feeds a running extent, which ends as the fixed size of the window.
 */
#include "shell/FGGameControlsDialog.h"

#include "app/GameDocument.h"
#include "mapview/GameTimeText.h"
#include "scenario/ScenScenario.h"
#include "shell/FGGameSpeedControl.h"
#include "shell/FGGameTimeControl.h"
#include "shell/FGStratMapControl.h"
#include "shell/FGVictoryMeterControl.h"
#include "shell/FGWeatherControl.h"
#include "shell/FGZoomLevelControl.h"

#include <QLabel>

namespace
{
constexpr int kM = FGGameControlsDialog::kMargin;

QLabel* HeaderText(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Gives the label its text's size at once, so the constructor can place the next label from
    // its right edge without a layout.
    label->adjustSize();
    return label;
}
} // namespace

FGGameControlsDialog::FGGameControlsDialog(GameDocument& document, Win32MapView* mainView, FGGameWindow* gameWindow)
    : FGFloatingDialog(kDialogType, kPositionKey, gameWindow), m_document(document)
{
    setObjectName("gameControls");
    setWindowTitle("Game Controls");
    // Set before any child exists: the labels inherit this font and are measured in it.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    m_stratMap = new FGStratMapControl();
    m_stratMap->Create(QPoint(kM, kM), this, &document, mainView);
    Grow(m_stratMap);
    m_zoom = new FGZoomLevelControl(mainView, this);
    m_zoom->move(kM, m_stratMap->geometry().bottom() + 1);
    Grow(m_zoom);
    m_weather = new FGWeatherControl(document, this);
    // The column starts 3 * 4 = 12 pixels right of the map; the speed buttons below step back 8 of
    // them.
    m_weather->move(m_stratMap->geometry().right() + 1 + 3 * kM, kM);
    Grow(m_weather);
    m_victory = new FGVictoryMeterControl(document, this);
    m_victory->move(m_weather->x(), m_weather->geometry().bottom() + 1 + kM / 2);
    Grow(m_victory);
    m_clock = new FGGameTimeControl(document, this);
    m_clock->move(m_weather->x(), m_victory->geometry().bottom() + 1 + kM);
    Grow(m_clock);
    m_speed = new FGGameSpeedControl(document, this);
    m_speed->move(m_weather->x() - 2 * kM, m_clock->geometry().bottom() + 1 + kM);
    m_speed->SetSpeedRequestHandler([this](std::int32_t speed) { m_document.SetLocalSpeed(speed); });
    Grow(m_speed);
    // The header band below the zoom: the scenario's name, then its times.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const int top = m_zoom->geometry().bottom() + 1 + kM;
    QLabel* name = HeaderText(this, scenario != nullptr ? QString::fromStdString(scenario->GetName()) : QString(),
                              "control6589");
    // Spans the extent so far less a margin at each side: 300 gives 292. A name too long for that
    // sets the width itself, and Grow then widens the box.
    name->setGeometry(kM, top, std::max(m_extent.width() - 2 * kM, name->width() - kM), name->height() + kM);
    Grow(name);
    const int row = name->geometry().bottom() + 1 + kM;
    QLabel* from = HeaderText(this, "From", "control1268");
    from->move(kM, row);
    const auto timeText = [](FPDateTime time) {
        std::string tip;
        time.GetLongText(tip);
        return std::pair{QString::fromStdString(GameTimeText::Format(time)), QString::fromStdString(tip)};
    };
    // Without a scenario a default time is formatted, so the labels still exist for the row's
    // positions to chain from.
    const auto [startText, startTip] = timeText(scenario != nullptr ? scenario->GetStartTime() : FPDateTime());
    m_start = HeaderText(this, startText, "control6545");
    m_start->setToolTip(startTip);
    m_start->move(from->geometry().right() + 1 + kM, row);
    QLabel* to = HeaderText(this, "to", "control6588");
    to->move(m_start->geometry().right() + 1 + kM, row);
    const auto [endText, endTip] = timeText(scenario != nullptr ? scenario->GetEndTime() : FPDateTime());
    m_end = HeaderText(this, endText, "control6587");
    m_end->setToolTip(endTip);
    m_end->move(to->geometry().right() + 1 + kM, row);
    for (const QLabel* text : {from, m_start, to, m_end})
        Grow(text);
    // The left and top margins are already in the positions; this adds the right and bottom ones.
    m_extent += QSize(kM, kM);
    setFixedSize(m_extent);
}

FGGameControlsDialog::~FGGameControlsDialog() = default;

void FGGameControlsDialog::Grow(const QWidget* control)
{
    // QRect's right() and bottom() are the last pixels inside, hence the + 1: x 4 and width 64
    // give right() 67 and an extent of 68. expandedTo never shrinks either dimension.
    m_extent = m_extent.expandedTo(QSize(control->geometry().right() + 1, control->geometry().bottom() + 1));
}

