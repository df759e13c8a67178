#pragma once

#include "shell/FGArtyItem.h"

#include <QListWidget>

#include <vector>

class GameDocument;
class QPainter;

// The units of the player's orders that can bombard, larger formations
// first: each row the unit's symbol and two short lines, what it is doing
// (or "Bombarding") over how it stands (or why it cannot fire). Rows hold
// units by their model identity; a row whose unit has gone draws empty.
class FGArtyListControl final : public QListWidget
{
public:
    static constexpr int kControlId = 1861;
    static constexpr int kIconWidth = 36;
    static constexpr int kIconHeight = 33;

    explicit FGArtyListControl(QWidget* parent);

    // The order of the rows: a smaller size number (a larger formation)
    // first; equal sizes of units that both have groups by the groups'
    // bombardment value, lowest first; then by object ID.
    static bool ListsBefore(const FGArtyItem& a, const FGArtyItem& b);
    // Reads the player's orders and lists their bombarding units (each once).
    void Fill(GameDocument* document);
    // Lists the rows given, in the list's order.
    void FillWith(std::vector<FGArtyItem> rows);
    const std::vector<FGArtyItem>& GetItems() const noexcept { return m_items; }
    const FGArtyItem* GetSelectedItem() const;
    GameAnimForceData::Link GetSelectedUnit() const;
    bool Contains(const GameAnimForceData::Link& unit) const;
    // Selects the first row of the unit; nothing when none holds it.
    void SelectUnit(const GameAnimForceData::Link& unit);

    // The row's two lines as the unit's display record gives them.
    static QString FirstLine(const GameAnimForceData& data);
    static QString SecondLine(const GameAnimForceData& data);
    void DrawItemContent(QPainter& painter, const QRect& rect, int index);
    QSize GetTextSize() const noexcept { return m_textSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<FGArtyItem> m_items;
    QSize m_textSize;
};
