/*
 * Lists the objective task types and draws each row as an icon followed by the type's name. The
 * icon drawing is one painter function shared by all these combo boxes.
 */
#include "frontend/TaskTypeComboBox.h"

#include "estab/EstabForce.h"
#include "tasks/TaskEnumerations.h"

#include <QPainter>

#include <vector>

namespace
{
TaskTypeComboBox::IconPainter& TaskTypeIconPainter()
{
    // A local static exists from its first use, so the painter can be installed before a combo box
    // is built.
    static TaskTypeComboBox::IconPainter painter;
    return painter;
}
} // namespace

TaskTypeComboBox::TaskTypeComboBox(QWidget* parent) : EnumComboBoxCtrl(GetEntries(), parent)
{
    SetItemHeight(16);
    SetSeparatorHeight(8);
    SetSelectionHeight(16);
}

std::span<const EnumComboEntry> TaskTypeComboBox::GetEntries()
{
    static const std::vector<EnumComboEntry> entries = [] {
        std::vector<EnumComboEntry> table;
        for (std::int32_t type : TaskType::kObjectiveEditorTypes)
            table.push_back({type, GetTaskTypeName(type)});
        return table;
    }();
    return entries;
}

void TaskTypeComboBox::SetIconPainter(IconPainter painter)
{
    TaskTypeIconPainter() = std::move(painter);
}

void TaskTypeComboBox::DrawItemContent(QPainter& painter, int visibleIndex, const QRect& rect) const
{
    const int entry = TableIndexOfVisible(visibleIndex);
    // Separators and rows without a table entry get neither name nor icon.
    if (entry < 0 || IsSeparator(entry))
        return;
    // With the row at x = 0 the icon covers 2 to 16 and the name starts at 19. A row 20 high puts
    // the 16-high icon 2 below its top.
    DrawEntryName(painter, entry, QRect(rect.left() + kIconWidth + 4, rect.top() + 2, rect.width() - kIconWidth - 4,
                                        rect.height() - 2));
    if (TaskTypeIconPainter())
        TaskTypeIconPainter()(painter, QPoint(rect.left() + 2, rect.top() + (rect.height() - kIconHeight) / 2),
                              ValueAtVisibleIndex(visibleIndex));
}
