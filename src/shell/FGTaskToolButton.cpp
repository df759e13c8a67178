/*
 * Sets up and paints a checkable button for one task type. Create supplies the type, caption,
 * tooltip and place; painting then uses the icon strip if there is one and the caption otherwise.
 */
#include "shell/FGTaskToolButton.h"

#include "shell/FGToolPictures.h"
#include "shell/FGToolButtonFrame.h"
#include "estab/EstabForce.h"
#include "tools/ToolKeyboard.h"
#include "tools/ToolState.h"

#include <QPainter>

FGTaskToolButton::FGTaskToolButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void FGTaskToolButton::Create(QPoint at, std::int32_t taskType)
{
    m_taskType = taskType;
    const char* key = GetKeyName(ToolKeyboard::GetTaskHotKey(taskType, true));
    const QString name = QString::fromUtf8(GetTaskTypeName(taskType));
    // The hot key name may be null or empty; the tooltip is then the task name alone, without the
    // dash.
    m_toolTip = (key != nullptr && *key != '\0' ? QString::fromUtf8(key) + " - " : QString()) + name;
    setToolTip(m_toolTip);
    setText(name);
    setObjectName(QStringLiteral("task%1").arg(taskType));
    setGeometry(QRect(at, QSize(kWidth, kHeight)));
}

bool FGTaskToolButton::HasPicture() const
{
    return !FGToolPictures::GetTaskStrip().isNull();
}

void FGTaskToolButton::nextCheckState()
{
    // A radio button: pressing it selects it, never deselects it.
    setChecked(true);
}

void FGTaskToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FGToolButtonFrame::Draw(painter, rect(), isChecked() || isDown());
    QRect area = rect();
    // Equal offsets on all four sides move the area without shrinking it. A 15 pixel wide icon in
    // the 37 pixel button starts at 11, or at 13 when checked. The shift depends on the checked
    // state alone, while the frame also reflects a button held down.
    if (isChecked())
        area.adjust(2, 2, 2, 2);
    const QColor colour = FGToolPictures::StateColour(isEnabled(), isChecked());
    if (HasPicture()) {
        const QRect icon = FGToolPictures::TaskIconRect(m_taskType);
        const QPoint at(area.left() + (area.width() - icon.width()) / 2,
                        area.top() + (area.height() - icon.height()) / 2);
        FGToolPictures::DrawStencil(painter, FGToolPictures::GetTaskStrip(), icon, at, colour);
        return;
    }
    painter.setPen(colour);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
}
