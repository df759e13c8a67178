#include "shell/FGGameControlsDialog.h"

#include "app/GameDocument.h"
#include "mapview/GameTimeText.h"
#include "platform/FPSettingsStore.h"
#include "scenario/ScenScenario.h"
#include "shell/FGGameSpeedControl.h"
#include "shell/FGGameTimeControl.h"
#include "shell/FGStratMapControl.h"
#include "shell/FGVictoryMeterControl.h"
#include "shell/FGWeatherControl.h"
#include "shell/FGZoomLevelControl.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <cstring>

namespace
{
constexpr int kM = FGGameControlsDialog::kMargin;

// x then y, signed 32-bit, as the profile keeps a dialog's place; (0, 0)
// when missing, malformed or off every screen.
QPoint ReadPosition()
{
    const auto stored = FPSettingsStore::Get().GetBinary(FGGameControlsDialog::kSection,
                                                         FGGameControlsDialog::kPositionKey);
    if (!stored || stored->size() != 8)
        return {};
    std::int32_t xy[2];
    std::memcpy(xy, stored->data(), sizeof xy);
    const QPoint point(xy[0], xy[1]);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->virtualGeometry().contains(point))
            return point;
    return {};
}

QLabel* HeaderText(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->adjustSize();
    return label;
}
} // namespace

FGGameControlsDialog::FGGameControlsDialog(GameDocument& document, Win32MapView* mainView, QWidget* gameWindow)
    : QDialog(gameWindow, Qt::Tool), m_document(document)
{
    setObjectName("gameControls");
    setWindowTitle("Game Controls");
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
    m_extent += QSize(kM, kM);
    setFixedSize(m_extent);
    move(ReadPosition());
}

FGGameControlsDialog::~FGGameControlsDialog()
{
    SavePosition();
}

void FGGameControlsDialog::Grow(const QWidget* control)
{
    m_extent = m_extent.expandedTo(QSize(control->geometry().right() + 1, control->geometry().bottom() + 1));
}

void FGGameControlsDialog::SavePosition()
{
    const QPoint place = pos();
    const std::int32_t xy[2] = {place.x(), place.y()};
    std::vector<std::uint8_t> bytes(sizeof xy);
    std::memcpy(bytes.data(), xy, sizeof xy);
    FPSettingsStore::Get().PutBinary(kSection, kPositionKey, bytes);
}

void FGGameControlsDialog::hideEvent(QHideEvent* event)
{
    SavePosition();
    QDialog::hideEvent(event);
}
