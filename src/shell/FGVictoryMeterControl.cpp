/*
 * Paints a side's victory balance as a needle over a dial and two lamps that brighten in opposite
 * directions. The control observes the side taken from the document at construction; a balance
 * change only schedules a repaint, and paintEvent reads the value then. The side pointer is
 * dropped when the side reports its destruction, after which a default balance is drawn.
 */
#include "shell/FGVictoryMeterControl.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "scenario/ScenSide.h"
#include "shell/FGControlArt.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
constexpr double kPi = 3.14159265359;
constexpr QPoint kPivot(31, 42);
constexpr int kNeedleLength = 35;
constexpr QRect kLoseLamp(1, 28, 26, 13);
constexpr QRect kWinLamp(40, 28, 23, 13);

// The low byte is red: 0x0000C0 gives a red of 192 with no green or blue.
QColor ColourOf(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

// The lamp's two-tone mask: its dark pixels take the text colour, its light
// ones the background colour.
void DrawLamp(QPainter& painter, const QImage& mask, const QRect& place, double x)
{
    const QColor text = ColourOf(FGVictoryMeterControl::Blend(0x293836, 0x394D4A, x));
    const QColor back = ColourOf(FGVictoryMeterControl::Blend(0x4B6365, 0xD0FFFE, x));
    QImage lamp(place.size(), QImage::Format_RGB32);
    lamp.fill(back);
    // The bounds take the smaller of lamp and mask, so an empty mask leaves a plain lamp in the
    // background colour.
    for (int y = 0; y < place.height() && y < mask.height(); ++y)
        for (int x0 = 0; x0 < place.width() && x0 < mask.width(); ++x0)
            if (qGray(mask.pixel(x0, y)) < 128)
                lamp.setPixelColor(x0, y, text);
    painter.drawImage(place.topLeft(), lamp);
}
} // namespace

FGVictoryMeterControl::FGVictoryMeterControl(GameDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_side(document.GetSide())
{
    setObjectName("victoryMeter");
    setFixedSize(kWidth, kHeight);
    setToolTip("Victory Meter");
    if (m_side != nullptr)
        m_side->Attach(this);
}

FGVictoryMeterControl::~FGVictoryMeterControl()
{
    if (m_side != nullptr)
        m_side->Detach(this);
}

void FGVictoryMeterControl::Update(std::int32_t code, void* data)
{
    // The cast matters: data is an untyped pointer, and the side's FPSubject part may lie at
    // another address than the side itself.
    if (code == kFPSubjectDestroyedCode && data == static_cast<FPSubject*>(m_side)) {
        m_side = nullptr;
        return;
    }
    if (code == kBalanceChangedCode)
        update();
}

CPodFloat FGVictoryMeterControl::ReadBalance() const
{
    if (m_side == nullptr)
        return CPodFloat();
    const GameEventThread* thread = m_document.GetEventThread();
    if (thread == nullptr)
        return m_side->GetVictoryMeter();
    // While an event thread exists the balance is read under its state lock; without one it is
    // read directly.
    const std::lock_guard lock(const_cast<GameEventThread*>(thread)->GetStateLock());
    return m_side->GetVictoryMeter();
}

double FGVictoryMeterControl::NeedleFraction(CPodFloat balance)
{
    // Maps -1 to 1 onto 0 to 1, so a balance of 0.5 gives 0.75; values beyond the ends are held
    // there.
    return std::clamp((balance.ToDouble() + 1.0) / 2.0, 0.0, 1.0);
}

// Mixes the three colour bytes separately, with x from 0 (all a) to 1 (all b), and rounds down.
// Bytes 54 and 74 at x = 0.5 give 64.
std::uint32_t FGVictoryMeterControl::Blend(std::uint32_t a, std::uint32_t b, double x)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double from = static_cast<double>((a >> shift) & 0xFF);
        const double to = static_cast<double>((b >> shift) & 0xFF);
        const auto byte = static_cast<std::uint32_t>((from * ((1.0 - x) * 256.0) + to * (256.0 * x)) / 256.0);
        result |= std::min<std::uint32_t>(byte, 0xFF) << shift;
    }
    return result;
}

void FGVictoryMeterControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(QPoint(0, 0), FGControlArt::GetWithAlpha("Graphics/UI/Vic.bmp"), QRect(0, 0, 64, 38));
    const double f = NeedleFraction(ReadBalance());
    // The needle swings 45 degrees either way, upright at f = 0.5.
    const double a = (f - 0.5) * kPi / 2.0;
    const QPoint tip(static_cast<int>(kNeedleLength * std::sin(a)), static_cast<int>(-kNeedleLength * std::cos(a)));
    // The line starts 14 pixels above the pivot, on the ray to the tip. Upright, it runs from (31,
    // 28) to (31, 7).
    const QPoint start(static_cast<int>(14.0 * std::tan(a)), -14);
    painter.setPen(QPen(ColourOf(0x0000C0), 0));
    painter.drawLine(kPivot + start, kPivot + tip);
    painter.setPen(QPen(Qt::black, 0));
    // drawRect covers one pixel more than the size given, so the rectangle shrinks by one to frame
    // the lamp exactly.
    painter.drawRect(QRect(0, 27, 28, 15).adjusted(0, 0, -1, -1));
    painter.drawRect(QRect(39, 27, 25, 15).adjusted(0, 0, -1, -1));
    DrawLamp(painter, FGControlArt::Get("Graphics/UI/VicLose.bmp"), kLoseLamp, 1.0 - f);
    DrawLamp(painter, FGControlArt::Get("Graphics/UI/VicWin.bmp"), kWinLamp, f);
}
