#pragma once

#include "frontend/KXListBoxWidget.h"

#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

// The scenario list of the chooser: one row per scenario file, drawn as four
// columns (title, start date, length, unit count right-aligned) with the
// selected row on a dark plate. Holds the entries in the rows' order.
class GNScenarioListControl final : public KXListBoxWidget
{
public:
    struct Entry
    {
        std::string path;
        std::string title;
        std::string description;
        std::string lengthText;
        std::string startText;
        std::string unitCountText;
        std::string picture;
        // The values the texts show, for sorting.
        std::uint32_t startMinutes = 0;
        std::uint32_t lengthMinutes = 0;
        std::int32_t unitCount = 0;
    };

    GNScenarioListControl(KXDialog& dialog, std::int32_t id, QListWidget* list);

    // Empties the list and the entries.
    void Clear();
    void Append(Entry entry);
    // Sorts entries and rows together, stably: 0 by title, 1 by start date,
    // 2 by length, 3 by unit count.
    void Sort(std::int32_t choice);
    // Titles in the order a reader expects: a run of digits counts as its
    // number ("Sample (4x)" before "Sample (16x)"), the rest as its text.
    static bool TitleBefore(const std::string& a, const std::string& b);
    const std::vector<Entry>& GetEntries() const noexcept { return m_entries; }

    void DrawItem(QPainter& painter, const QRect& rect, std::int32_t item, bool selected) const;

private:
    std::vector<Entry> m_entries;
};
