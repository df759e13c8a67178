#pragma once

#include "pod/CPodFloat.h"
#include "shell/FGObjectiveItem.h"

#include <QListWidget>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFontMetrics;
class QPainter;

// The side's objectives as a list: "Destroy the Enemy" first, then each
// objective by its H-hour (the more valuable first at equal times), linked
// objectives grouped as a bracketed chain. A row shows the name, the row's
// share of the side's victory points in per cent ("AE" before it when the
// objective ends the battle) and a small bar of how much of its points has
// been earned; its colour says whether the objective is held (green), open
// (yellow) or out of its time (grey).
class FGObjectiveListBoxControl final : public QListWidget
{
public:
    static constexpr int kControlId = 1195;
    static constexpr const char* kDestroyTheEnemy = "Destroy the Enemy";
    // Colours, 0x00BBGGRR.
    static constexpr std::uint32_t kHeldColour = 0x00FF80;
    static constexpr std::uint32_t kOpenColour = 0xC0FFFF;
    static constexpr std::uint32_t kIdleColour = 0x86B4B4;
    static constexpr std::uint32_t kChainColour = 0xC0FFFF;
    static constexpr std::uint32_t kBarFrameColour = 0x80A8A8;
    static constexpr std::uint32_t kBarEmptyColour = 0x406060;
    static constexpr std::uint32_t kBarEarnedColour = 0xE0FFFF;
    static constexpr int kBarWidth = 6;

    // What the side gives the first row and the shares.
    struct SideFigures
    {
        std::int32_t totalPoints = 0;
        std::int32_t destroyEnemyPoints = 0;
        std::int32_t destroyEnemyEarned = 0;
        CPodFloat killRatio;
    };

    // Where a row's parts lie, in the list's viewport: the name (cut with
    // "..." when the row is too narrow for it), the percentage at the row's
    // right and the bar at its edge. The percentage and the bar come first:
    // only the name gives up room.
    struct RowLayout
    {
        QRect name;
        QRect percent;
        QRect bar;
        QString shownName;
        QString percentText;
    };

    // fitWidth: the list takes the width its holder gives it and cuts long
    // names (a narrow pane); otherwise it is as wide as its longest name.
    explicit FGObjectiveListBoxControl(QWidget* parent, bool fitWidth = false);

    // The rows: "Destroy the Enemy" and then the objectives, sorted, chained
    // and given their shares. A total below 1 gives every row a share of 0.
    static std::vector<FGObjectiveItem> BuildItems(const SideFigures& side, std::vector<FGObjectiveItem> objectives);
    // The percentage of a share, rounded; a share from a damaged file too
    // large for the text is held to 999999.
    static std::string PercentText(double share);
    // How many pixels of a bar's inside show the earned part (none when the
    // row can earn nothing; never more than the inside).
    static int BarFill(int insideHeight, std::uint32_t earned, std::uint32_t points);
    static QColor ColourOf(std::uint32_t colour);
    // The text colour of a row.
    static std::uint32_t TextColourOf(const FGObjectiveItem& item);

    // Puts the rows in. The row selected afterwards: the objective whose map
    // marker the test says is selected, else "Destroy the Enemy" when it was
    // selected before.
    void Refill(std::vector<FGObjectiveItem> items, const SideFigures& side,
                const std::function<bool(const FGObjectiveItem&)>& selectedOnMap);
    // Measures the rows for the longest of the names.
    void MeasureRows(const std::vector<FGObjectiveItem>& items);
    const FGObjectiveItem* GetSelectedObjective() const;
    const std::vector<FGObjectiveItem>& GetItems() const noexcept { return m_items; }
    const SideFigures& GetSideFigures() const noexcept { return m_side; }
    QSize GetTextSize() const noexcept { return m_textSize; }

    // The name cut to the width with "..." at its end; the whole name when it fits.
    static QString ElideName(const QFontMetrics& metrics, const QString& name, int width);
    // The parts of the row of the index in the rectangle (empty for no row).
    RowLayout LayOutRow(const QFontMetrics& metrics, const QRect& rect, int index) const;
    bool IsFittingWidth() const noexcept { return m_fitWidth; }

    // Draws one row into the rectangle.
    void DrawItemContent(QPainter& painter, const QRect& rect, int index);
    QSize sizeHint() const override;

private:
    std::vector<FGObjectiveItem> m_items;
    SideFigures m_side;
    QSize m_textSize;
    bool m_fitWidth;
};
