/*
 * Draws a speed button by copying one cell of a shared picture sheet: the index picks the column,
 * the state picks the row. The same column table places the button in its parent.
 */
#include "shell/FGGameSpeedRadioButton.h"

#include "shell/FGControlArt.h"

#include <QPainter>

#include <array>

namespace
{
// Each left edge is the sum of the widths before it: 15 + 15 + 16 = 46.
constexpr std::array<int, 4> kLefts = {0, 15, 30, 46};
constexpr std::array<int, 4> kWidths = {15, 15, 16, 18};
constexpr int kRowPitch = 20;
} // namespace

FGGameSpeedRadioButton::FGGameSpeedRadioButton(int index, QWidget* parent) : QAbstractButton(parent), m_index(index)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("control%1").arg(1001 + index));
    setGeometry(LeftOf(index), 0, WidthOf(index), kHeight);
}

int FGGameSpeedRadioButton::LeftOf(int index)
{
    return kLefts[static_cast<std::size_t>(std::clamp(index, 0, 3))];
}

int FGGameSpeedRadioButton::WidthOf(int index)
{
    return kWidths[static_cast<std::size_t>(std::clamp(index, 0, 3))];
}

void FGGameSpeedRadioButton::SetMarked(bool marked)
{
    m_marked = marked;
    update();
}

int FGGameSpeedRadioButton::GetPictureRow() const
{
    // A selected button keeps its normal row even when disabled.
    if (!isEnabled() && !isChecked())
        return 4;
    // Selected and marked gives row 3, read from y = 3 * 20 = 60.
    return (isChecked() ? 2 : 0) + (m_marked ? 1 : 0);
}

void FGGameSpeedRadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage& sheet = FGControlArt::Get(kSheet);
    painter.drawImage(QPoint(0, 0), sheet,
                      QRect(LeftOf(m_index), GetPictureRow() * kRowPitch, WidthOf(m_index), kHeight));
}
