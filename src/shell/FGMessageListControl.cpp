/*
 * Keeps the log's rows and the items behind them side by side: row n of the widget shows
 * m_items[n]. AddMessage appends to both, SetFilter hides rows without removing them, and
 * GetSelectedMessage relies on the shared index to get from a row back to its item.
 */
#include "shell/FGMessageListControl.h"

#include <QScrollBar>

FGMessageListControl::FGMessageListControl(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("control%1").arg(kControlId));
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(24, 28, 20));
    setPalette(colours);
}

bool FGMessageListControl::IsShown(std::int32_t category) const
{
    switch (category) {
    case 1: return m_showFlash;
    case 2: return m_showUrgent;
    case 3: return m_showRoutine;
    default: return false;
    }
}

void FGMessageListControl::AddMessage(const FGMessageItem& item)
{
    m_items.push_back(item);
    auto* row = new QListWidgetItem(QString::fromStdString(item.text), this);
    // The low byte is red: 0x5050FF gives red 255, green 80 and blue 80.
    row->setForeground(QColor(static_cast<int>(item.colour & 0xFF), static_cast<int>((item.colour >> 8) & 0xFF),
                              static_cast<int>((item.colour >> 16) & 0xFF)));
    const int last = count() - 1;
    if (!IsShown(item.category)) {
        setRowHidden(last, true);
        return;
    }
    if (!verticalScrollBar()->isSliderDown())
        scrollToBottom();
}

void FGMessageListControl::SetFilter(bool flash, bool urgent, bool routine)
{
    m_showFlash = flash;
    m_showUrgent = urgent;
    m_showRoutine = routine;
    for (int row = 0; row < count() && static_cast<std::size_t>(row) < m_items.size(); ++row) {
        const std::int32_t category = m_items[static_cast<std::size_t>(row)].category;
        // A row of another category was hidden when it was added and stays so.
        if (category >= 1 && category <= 3)
            setRowHidden(row, !IsShown(category));
    }
    // Dropped so that no hidden row stays selected.
    setCurrentRow(-1);
    clearSelection();
}

const FGMessageItem* FGMessageListControl::GetSelectedMessage() const
{
    const int row = currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_items.size() || !currentItem() || !currentItem()->isSelected())
        return nullptr;
    // Points into the vector, so the next AddMessage may leave it dangling.
    return &m_items[static_cast<std::size_t>(row)];
}
