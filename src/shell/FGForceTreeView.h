#pragma once

#include "foundation/FPSubject.h"
#include "shell/CopyFGtoTreeFunction.h"
#include "shell/ForceTreeEntry.h"

#include <QTreeWidget>

#include <cstdint>
#include <unordered_map>
#include <vector>

class FGForceTreeTab;
class ScenForceGroup;

// The order-of-battle tree: the units of one force group, each under its
// superior, their names coloured by their state. Selecting items selects
// their units on the map; a double click brings the unit into view and asks
// for its data. Observers of the tree (the summary control, the game
// window) hear 819923 and 819924 on a double click.
//
// Every item maps to its entry and every listed unit to its item, so a unit
// is found by what it is, never by its name (two units may share one).
// Interface thread only.
class FGForceTreeView final : public QTreeWidget, public FPSubject
{
public:
    using Row = CopyFGtoTreeFunction::Row;

    static constexpr int kControlId = 206;
    static constexpr std::int32_t kDataShownCode = 819923;
    static constexpr std::int32_t kShowForceCode = 819924;
    // Text colours (0x00BBGGRR): a static unit, a unit with an order, any
    // other unit on the map, a reinforcement, a destroyed unit.
    static constexpr std::uint32_t kStaticColour = 0x0000B1E4;
    static constexpr std::uint32_t kOrderColour = 0x00E1A1DF;
    static constexpr std::uint32_t kOnMapColour = 0x00E0FFFF;
    static constexpr std::uint32_t kReinforcementColour = 0x0086B4B4;
    static constexpr std::uint32_t kDestroyedColour = 0x005050B4;

    // Which units are listed and where: the order-of-battle mode and, in
    // mode 0, the three filter buttons.
    struct Filter
    {
        std::int32_t mode = 1;
        bool onMap = true;
        bool reinforcement = true;
        bool dead = true;
    };

    explicit FGForceTreeView(QWidget* parent);
    ~FGForceTreeView() override;

    void SetOwnerTab(FGForceTreeTab* tab) noexcept { m_ownerTab = tab; }
    FGForceTreeTab* GetOwnerTab() const noexcept { return m_ownerTab; }

    // Whether a unit of the status is listed: in mode 0 as the buttons
    // say, in every other mode only a unit on the map.
    static bool IsListed(std::int32_t status, const Filter& filter);
    // The colour of a listed unit's name (0x00BBGGRR).
    static std::uint32_t TextColour(const Row& row);

    // Walks the group and keeps its rows for Populate (the map's lock and
    // the state lock held by the caller, or no game running).
    void Fill(const ScenForceGroup& group, const GamePlan* plan);
    // The walk hands each row over here.
    void StageRow(Row row) { m_staged.push_back(std::move(row)); }
    std::vector<Row> TakeStagedRows();
    // Lists the rows (a walk, in its order) that the filter lets through.
    // A unit whose superior is listed goes under it, the others at the top;
    // in every mode but 0 a unit with an order goes to the top. The same
    // listing again leaves the tree as it is; a new one keeps the
    // expansion of the units listed before. Returns whether the items were
    // made anew.
    bool Populate(const std::vector<Row>& rows, const Filter& filter);
    // Empties the tree and its entries.
    void ClearAll();

    const std::vector<ForceTreeEntry>& GetEntries() const noexcept { return m_entries; }
    const ForceTreeEntry* FindEntry(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* FindItem(const GameAnimForceData::Link& unit) const;
    // The unit of the tree's current item (null link without one).
    GameAnimForceData::Link GetCurrentUnit() const;
    // How often the items were made anew (a listing that changed).
    int GetPopulateCount() const noexcept { return m_populateCount; }

    // Makes the unit's item the current one (the tree's mark, apart from
    // the selection) and scrolls to it; a null unit clears the mark (and the
    // flag below). False when the unit is not listed.
    bool SelectUnit(const GameAnimForceData::Link& unit);
    // The items of the units selected on the map become the tree's selection.
    void SyncSelection();

    // Set while a selection made in the tree is on its way back as a
    // selection notice, so that the notice does not rebuild the tree.
    void SetSelectingFromTree(bool on) noexcept { m_selectingFromTree = on; }
    bool IsSelectingFromTree() const noexcept { return m_selectingFromTree; }

    // What the player's actions on the tree do: a plain click replaces the
    // map's selection (the notice then rebuilds the tree), a click with Ctrl
    // or Shift changes it in place (no rebuild), a click that takes an item
    // out of the selection deselects its unit, a double click activates.
    void OnSelectionChanged();
    void OnSelectionChangedInPlace();
    void OnItemDeselected(QTreeWidgetItem* item);
    void OnItemActivated(QTreeWidgetItem* item);

    QSize sizeHint() const override;

private:
    // A listed unit and the index of the listed unit it is placed under (-1 the top).
    struct Placed
    {
        Row row;
        int parent = -1;
        bool operator==(const Placed& other) const = default;
    };
    static std::int64_t KeyOf(const GameAnimForceData::Link& unit);
    void SelectFromTree(bool inPlace);
    void OnTreeSelectionChanged();
    // The selected items, in the order they were selected.
    std::vector<QTreeWidgetItem*> SelectedInOrder() const { return m_selectionOrder; }
    void SetCurrentQuietly(QTreeWidgetItem* item);

    FGForceTreeTab* m_ownerTab = nullptr;
    bool m_selectingFromTree = false;
    std::vector<ForceTreeEntry> m_entries;
    std::vector<Placed> m_listing;
    std::vector<Row> m_staged;
    std::unordered_map<std::int64_t, QTreeWidgetItem*> m_itemOfUnit;
    std::vector<QTreeWidgetItem*> m_selectionOrder;
    // Set while the program itself changes the tree's selection.
    bool m_quiet = false;
    int m_populateCount = 0;
};
