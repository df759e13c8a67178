/*
 * Shows one stored level as a word and as a percentage, and opens an editor over whichever box is
 * pressed. Both texts are worked out from the level at each paint, and the same box rectangles
 * serve drawing and hit testing. Either editor hands its result back through SetValue and later
 * deletes itself, which clears the guarded pointer so that the next press can open a new one.
 * Without a rating scale nothing is painted and the list does not open.
 */
#include "frontend/PercentageLevelCtrl.h"

#include "foundation/FPRatingScale.h"
#include "frontend/DataExchange.h"
#include "frontend/PercentageLevelListBox.h"
#include "frontend/PercentageLevelTextBox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <cstdio>

namespace
{
// The gap between the two boxes and the percentage box's width.
constexpr int kLevelWordGap = 35;
// Five less than the gap, so five pixels stay free between the boxes: at width 140 the word box
// covers 0 to 104 and the percentage box starts at 110.
constexpr int kLevelPercentWidth = 30;

int WholePercentRounded(CPodFloat value)
{
    // Adding a half rounds to the nearest percent: 0.456 gives 46.1 and so 46. The text field
    // starts from the same formula, so it opens with the number shown here.
    return (value * 100 + CPodFloat(0.5)).ToInt();
}
} // namespace

PercentageLevelCtrl::PercentageLevelCtrl(QWidget* parent, std::uint32_t style) : CustomCtrl(parent), m_style(style) {}

PercentageLevelListBox* PercentageLevelCtrl::GetListBox() const
{
    return m_listBox.data();
}

PercentageLevelTextBox* PercentageLevelCtrl::GetTextBox() const
{
    return m_textBox.data();
}

void PercentageLevelCtrl::SetValue(CPodFloat value)
{
    m_value = value;
    update();
}

void PercentageLevelCtrl::SetRatingScale(const FPRatingScale* scale)
{
    m_ratingScale = scale;
    update();
}

void PercentageLevelCtrl::SetStyle(std::uint32_t style)
{
    // The whole style word is replaced, so a caller must pass each bit it wants to keep.
    m_style = style;
    update();
}

QRect PercentageLevelCtrl::GetWordBox() const
{
    const QRect client = rect();
    if ((m_style & kPercentOnLeft) != 0)
        return client.adjusted(kLevelWordGap, 0, 0, 0);
    return client.adjusted(0, 0, -kLevelWordGap, 0);
}

QRect PercentageLevelCtrl::GetPercentBox() const
{
    const QRect client = rect();
    if ((m_style & kPercentOnLeft) != 0)
        return QRect(client.left(), client.top(), kLevelPercentWidth, client.height());
    return QRect(client.left() + client.width() - kLevelPercentWidth, client.top(), kLevelPercentWidth, client.height());
}

std::string PercentageLevelCtrl::GetWordText() const
{
    if (m_ratingScale == nullptr)
        return {};
    // A value outside the scale (-1 stands for "none") lies in no band and
    // has no word.
    CPodFloat held = m_value;
    // The clamp changes only a copy; the stored level stays as set, and a difference between the
    // two marks it as outside the scale.
    m_ratingScale->ClampToScale(held);
    return held == m_value ? m_ratingScale->GetLabel(m_value) : std::string();
}

std::string PercentageLevelCtrl::GetPercentText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%3d%%", WholePercentRounded(m_value));
    return text;
}

QSize PercentageLevelCtrl::sizeHint() const
{
    return QSize(140, 18);
}

void PercentageLevelCtrl::paintEvent(QPaintEvent*)
{
    if (m_ratingScale == nullptr)
        return;
    QPainter painter(this);
    if (parentWidget() != nullptr)
        painter.setFont(parentWidget()->font());
    const QColor fill = IsReadOnly() ? QColor(192, 192, 192) : palette().color(QPalette::Base);
    const auto drawBox = [&](const QRect& box, const std::string& text, Qt::Alignment alignment) {
        qDrawWinPanel(&painter, box, palette(), true);
        painter.fillRect(box.adjusted(1, 1, -1, -1), fill);
        painter.setPen(palette().color(QPalette::Text));
        const QRect inside = box.adjusted(2, 0, -2, 0);
        const QString shown = QString::fromStdString(text);
        // "100%" must fit the narrow percentage box whatever the font.
        QFont font = painter.font();
        // A font set in points reports pixel size -1, so the first pass switches it to pixels, and
        // later passes take off one pixel at a time: a height of 15 gives 13, then 12. The loop
        // ends at 6 even if the text is still too wide.
        while (QFontMetrics(font).horizontalAdvance(shown) > inside.width() && font.pixelSize() != 6) {
            if (font.pixelSize() < 0)
                font.setPixelSize(QFontMetrics(font).height() - 2);
            else
                font.setPixelSize(font.pixelSize() - 1);
        }
        // Keeps the shrunken font from the next box, which starts again from the painter's font.
        painter.save();
        painter.setFont(font);
        painter.drawText(inside, alignment | Qt::AlignVCenter, shown);
        painter.restore();
    };
    const QRect word = GetWordBox();
    drawBox(word, GetWordText(), Qt::AlignLeft);
    if (!IsReadOnly()) {
        // A square button inside the panel's one-pixel edge; a word box 105 by 18 puts it at 88 to
        // 103. It is drawn after the word and covers the end of a long one.
        const QRect arrow(word.left() + word.width() - word.height() + 1, word.top() + 1, word.height() - 2,
                          word.height() - 2);
        qDrawWinButton(&painter, arrow, palette(), false, &palette().button());
        QStyleOption option;
        option.initFrom(this);
        // Must follow initFrom, which sets the rectangle to the whole control.
        option.rect = arrow.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
    }
    // The number is padded to three places; drawn against the right edge it
    // stays in place in a proportional font too.
    drawBox(GetPercentBox(), GetPercentText(), Qt::AlignRight);
}

void PercentageLevelCtrl::mousePressEvent(QMouseEvent* event)
{
    if (IsReadOnly() || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (GetWordBox().contains(point))
        OpenList(mapToGlobal(point));
    else if (GetPercentBox().contains(point))
        OpenTextBox();
}

void PercentageLevelCtrl::OpenList(QPoint pressPoint)
{
    // The guarded pointer is null again once the last list is destroyed, so at most one is open.
    if (m_listBox || m_ratingScale == nullptr)
        return;
    auto* list = new PercentageLevelListBox(*this, pressPoint);
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // In global coordinates, because the list is a window of its own. With the control at 1000, 18
    // high, on a screen of 1080, the list would end at 1085, so it moves up to 933.
    QRect placed(topLeft.x(), topLeft.y() + height(), width(), kListHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Near the bottom of the screen the list opens above the control.
    if (screen != nullptr && placed.bottom() + 1 > screen->geometry().height())
        placed.moveTop(topLeft.y() - kListHeight);
    list->setGeometry(placed);
    // Rows are added in band order, because the list takes its row number as the band number when
    // a word is chosen.
    for (int band = 0; band < 5; ++band)
        list->addItem(QString::fromStdString(m_ratingScale->GetBandLabel(band)));
    m_listBox = list;
    list->show();
}

void PercentageLevelCtrl::OpenTextBox()
{
    if (m_textBox)
        return;
    auto* box = new PercentageLevelTextBox(*this);
    box->setGeometry(GetPercentBox());
    m_textBox = box;
    box->show();
    // The field ends its edit on losing the focus, so it has to be given the focus first.
    box->setFocus();
}

bool RegisterPercentageLevelCtrlClass()
{
    return CustomCtrl::RegisterClass(PercentageLevelCtrl::kClassName,
                                     [](QWidget* parent) { return new PercentageLevelCtrl(parent); });
}

void DDX_PercentageLevel(DataExchange& exchange, std::int32_t id, CPodFloat& value)
{
    auto* control = exchange.GetControl<PercentageLevelCtrl>(id);
    if (control == nullptr)
        return;
    // Saving reads the stored level, so digits still being typed do not count until the field has
    // ended its edit.
    if (exchange.IsSaving())
        value = control->GetValue();
    else
        control->SetValue(value);
}
