/*
 * Draws and labels a checkable button that stands for a map tool. The tool index given at
 * construction picks both the tooltip and the icon; an index without an icon shows its label
 * alone. A click can only check the button, so its owner must release it with setChecked(false).
 */
#include "shell/FGToolButtons.h"

#include "shell/FGToolButtonFrame.h"
#include "shell/FGToolPictures.h"
#include "tools/ToolKeyboard.h"
#include "tools/ToolState.h"

#include <QPainter>

FGToolButtons::FGToolButtons(QWidget* parent, std::int32_t index, const QString& label, const QString& tip)
    : QAbstractButton(parent), m_index(index), m_label(label)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    const char* key = GetKeyName(ToolKeyboard::GetToolHotKey(index));
    // The given tip is used only when the tool has no key. A path button without one reads
    // "Quickest Path", as its tool has no name in the table.
    m_toolTip = (key != nullptr && *key != '\0' ? QString::fromUtf8(key) + " - " : tip) +
                QString::fromUtf8(GetToolName(index));
    setToolTip(m_toolTip);
    setText(label);
}

const char* FGToolButtons::GetToolName(std::int32_t toolId)
{
    switch (toolId) {
    case 1: return "Arrow";
    case 2: return "Zoom";
    case 3: return "Scroll";
    case 4: return "New Task";
    case 8: return "Air Strike";
    case 9: return "Line of Sight";
    case 10: return "Line of Sight Area";
    case 13: return "Locate Threats";
    default: return "";
    }
}

// Qt calls this on a click before it emits clicked; the default would toggle, and a second press
// would release the tool in use.
void FGToolButtons::nextCheckState()
{
    setChecked(true);
}

void FGToolButtons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FGToolButtonFrame::Draw(painter, rect(), isChecked() || isDown());
    QRect area = rect();
    if (isChecked())
        area.adjust(2, 2, 0, 0);
    const QImage& sheet = FGToolPictures::GetToolSheet();
    int iconTop = -1;
    if (m_index == ToolId::kLOS)
        iconTop = 35;
    else if (m_index == ToolId::kUnitToUnitLOS)
        iconTop = 69;
    else if (m_index == ToolId::kLOSArea)
        iconTop = 103;
    QRect text(area.left() + 2, area.top() + 4, area.width() - 4, area.height() - 4);
    if (iconTop >= 0 && !sheet.isNull()) {
        // The disabled picture lies 17 pixels lower: line of sight is read from y 35 when enabled
        // and from 52 when disabled.
        const QRect icon(1, iconTop + (isEnabled() ? 0 : 17), 18, 16);
        FGToolPictures::DrawMasked(painter, sheet, icon, area.topLeft() + QPoint(2, 3));
        text.setLeft(area.left() + icon.width() + 2);
    }
    QFont small = painter.font();
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(FGToolPictures::StateColour(isEnabled(), isChecked()));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_label);
}
