/*
 * Shows a checkable button whose number follows the side it observes. Create attaches it to the
 * side and takes the first count; Update then refreshes the cached count and asks for a repaint.
 * Painting uses only that cached number and does not query the side.
 */
#include "shell/FGAirStrikeButton.h"

#include "foundation/FPSubject.h"
#include "scenario/ScenSide.h"
#include "shell/FGToolButtonFrame.h"
#include "shell/FGToolPictures.h"
#include "tools/ToolKeyboard.h"
#include "tools/ToolState.h"

#include <QPainter>

FGAirStrikeButton::FGAirStrikeButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("control1410"));
    // The hot key goes in front when it has a name: a key named A would give "A - Air Strike", no
    // name just "Air Strike".
    const char* key = GetKeyName(ToolKeyboard::GetToolHotKey(ToolId::kAirStrike));
    m_toolTip = (key != nullptr && *key != '\0' ? QString::fromUtf8(key) + " - " : QString()) + "Air Strike";
    setToolTip(m_toolTip);
    setText(QStringLiteral("Airstrike"));
}

FGAirStrikeButton::~FGAirStrikeButton()
{
    StopObserving();
}

void FGAirStrikeButton::Create(const QRect& rect, FPSubject* side)
{
    setGeometry(rect);
    m_side = side;
    // Attached before counting, so a change after the count is still reported.
    if (m_side != nullptr)
        m_side->Attach(this);
    m_shownCount = CountSorties();
}

std::int32_t FGAirStrikeButton::CountSorties() const
{
    // The published copy: the live list is the simulation thread's.
    const auto* side = dynamic_cast<const ScenSide*>(m_side);
    // No side, or a subject that is not a ScenSide, counts as zero.
    return side != nullptr ? static_cast<std::int32_t>(side->GetAirSortieSnapshot().sorties.size()) : 0;
}

void FGAirStrikeButton::Update(std::int32_t code, void* data)
{
    // The side is going away: the pointer is dropped so that no later count reads through it.
    if (code == kFPSubjectDestroyedCode && data == static_cast<void*>(m_side)) {
        m_side = nullptr;
        return;
    }
    if (code == kSortiesChangedCode) {
        m_shownCount = CountSorties();
        update();
    }
}

void FGAirStrikeButton::nextCheckState()
{
    // A click can only check the button; clicking it again leaves it checked.
    setChecked(true);
}

void FGAirStrikeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FGToolButtonFrame::Draw(painter, rect(), isChecked() || isDown());
    QRect area = rect();
    if (isChecked())
        area.adjust(2, 2, 2, 2);
    const QColor colour = FGToolPictures::StateColour(isEnabled(), isChecked());
    const QImage& sheet = FGToolPictures::GetToolSheet();
    const QRect picture(1, 18, 18, 16);
    int textLeft = area.left() + 4;
    if (!sheet.isNull()) {
        FGToolPictures::DrawStencil(painter, sheet, picture, area.topLeft() + QPoint(4, 4), colour);
        textLeft = area.left() + picture.width();
    }
    QFont small = painter.font();
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(colour);
    // The count over the picture, the word beside it.
    if (!sheet.isNull())
        painter.drawText(QRect(area.left() + 6, area.top() + 4, 20, 14), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(m_shownCount));
    // Without the picture there is nowhere to overlay the count, so it joins the words: "3
    // Airstrike".
    const QString words = sheet.isNull() ? QStringLiteral("%1 Airstrike").arg(m_shownCount) : text();
    painter.drawText(QRect(textLeft + 4, area.top() + 4, area.right() - 3 - textLeft - 4, area.height() - 4),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, words);
}
