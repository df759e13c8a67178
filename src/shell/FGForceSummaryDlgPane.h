#pragma once

#include "anim/GameAnimForceData.h"
#include "foundation/FPObserver.h"

#include <QWidget>

#include <array>
#include <cstdint>

class FGEstabSummaryPane;
class FGForceActionListControl;
class FGForceEquipmentListControl;
class FGForceIconControl;
class FGForceImageControl;
class FGForceViewDialog;
class GameAnimForceObject;
class KXPercentageBarControl;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

// The content of the force data dialog: the player's view of the selected
// unit, of the combined figures of several selected units, or of an enemy
// unit as the side knows it. Three header lines (name, activity, state) over
// six tabs: "Gen" strength and values, "E&&S" equipment and supply (an item
// opens its establishment data), "Cmd" commander and staff, "Dep" the depot
// of a base or the unit's supplying base, "Hist" the unit's history, "Log"
// its recent actions.
//
// The pane shows only the units' display records, never the model. It holds
// the units by their model identity, looked up among the living unit objects
// at each refresh, so a unit whose object has gone empties the pane instead
// of being read after it was freed.
class FGForceSummaryDlgPane : public QWidget, public FPObserver
{
public:
    static constexpr int kWidth = 226;
    static constexpr int kHeight = 470;
    static constexpr std::int32_t kNKeyCode = 819922;
    static constexpr std::int32_t kEstabClosedCode = 99719901;
    static constexpr int kHeaderHeight = 18;

    enum Tab { kGen, kEquipment, kHistory, kCommand, kLog, kDepot, kTabCount };

    // Takes the first selected unit (and the number selected) as its unit.
    explicit FGForceSummaryDlgPane(QWidget* parent = nullptr);
    ~FGForceSummaryDlgPane() override;

    // Builds the header and the tabs at (x, y) of the parent; the dialog,
    // when given, hands over its remembered unit and tab.
    void CreateControls(int x, int y, FGForceViewDialog* dialog);
    // Brings the pane up to date: true when it shows a unit, false when it
    // emptied itself.
    bool UpdatePane();
    // Empties the header, resets "Gen" and disables the tabs.
    void ClearPane();

    GameAnimForceObject* GetShownForce() const;
    GameAnimForceObject* GetSelectedForce() const;
    void SetSelectedForce(GameAnimForceObject* force);
    void SetSelectedCount(int count) noexcept { m_selectedCount = count; }
    int GetSelectedCount() const noexcept { return m_selectedCount; }
    QTabWidget* GetTabControl() const noexcept { return m_tabs; }
    int GetTabIndex(Tab tab) const noexcept { return m_tabIndex[static_cast<std::size_t>(tab)]; }
    bool IsDestroyedShown() const noexcept { return m_destroyed; }
    FGForceEquipmentListControl* GetEquipmentList() const noexcept { return m_equipment; }
    FGForceActionListControl* GetActionList() const noexcept { return m_actions; }
    FGEstabSummaryPane* GetEstabPane() const noexcept { return m_estab; }
    FGForceIconControl* GetBaseIcon() const noexcept { return m_baseIcon; }
    // The record the pane showed at its last refresh.
    const GameAnimForceData& GetShownData() const noexcept { return m_data; }

    // A double click on an equipment row: its establishment data over the list.
    void OpenEstablishmentPane();
    // The supplying base icon was clicked: select the base and bring it into view.
    void SelectBase();

    void Update(std::int32_t code, void* data) override;

    // The "a / b" text of the depot figures: each number's integer part, or
    // "<1" strictly between 0 and 1.
    static QString FormatStockPair(double a, double b);
    static QString FormatStock(double value);
    // A stock bar: the share of the standard level, full when the stock
    // reaches it (or when the standard is 0).
    static double StockShare(double stock, double standard);
    static const char* GetFireStatusText(std::int32_t status);
    static const char* GetRemovalText(std::int32_t reason);
    // The small picture of an equipment item.
    static std::int32_t IconOfItem(const EstabEquipment* item);

private:
    void BuildHeader();
    QWidget* BuildGenTab();
    QWidget* BuildEquipmentTab();
    QWidget* BuildCommandTab();
    QWidget* BuildDepotTab();
    QWidget* BuildHistoryTab();
    QWidget* BuildLogTab();
    KXPercentageBarControl* AddBar(QWidget* page, class QGridLayout* grid, int row, int barId, int labelId,
                                   const char* label, int colour);
    QLabel* AddValue(QWidget* page, class QGridLayout* grid, int row, int column, int id);
    void SetText(int id, const QString& text);
    void SetNumber(int id, std::int32_t value);
    void SetBar(int id, CPodFloat value, CPodFloat start);
    void SetBarTip(int id, int labelId);
    void BarRow(int id, int labelId, CPodFloat value, CPodFloat start);
    void ShowGroupColumn(bool show);
    void ShowDepotFigures(bool show);
    void ResetGen();
    void UpdateGen();
    void UpdateCommand();
    void UpdateDepot();
    void FillEquipmentList();
    // The unit's removal reason and time, read from the model under the
    // simulation's state lock.
    void ReadRemoval(const GameAnimForceObject& object, std::int32_t& reason, FPDateTime& time) const;
    // The figures of the shown unit's plan force group for the group column
    // of "Gen"; false when the group has no head.
    struct GroupColumn
    {
        std::int32_t units = 0;
        std::int32_t personnel = 0;
        std::int32_t afvs = 0;
        std::int32_t otherVehicles = 0;
        std::int32_t guns = 0;
        std::int32_t bridges = 0;
        std::int32_t infantry = 0;
        std::int32_t engineering = 0;
        std::int32_t movementRate = 0;
        std::int32_t movementType = 0;
        std::int32_t antiPersonnel = 0;
        std::int32_t antiArmour = 0;
        std::int32_t armour = 0;
        std::int32_t bombard = 0;
    };
    bool ReadGroupColumn(GroupColumn& column);
    void ShowGroupFigures(const GroupColumn& column);

    template <typename T> T* Control(int id) const;

    GameAnimForceData::Link m_shownForce;
    // The unit whose record the pane holds for its minute refresh (the one
    // unit shown; none for a summary of several, which are all selected).
    void HoldShownRecord(GameAnimForceObject* shown);
    GameAnimForceData::Link m_heldForce;
    QTabWidget* m_tabs = nullptr;
    FGForceActionListControl* m_actions = nullptr;
    FGForceEquipmentListControl* m_equipment = nullptr;
    FGEstabSummaryPane* m_estab = nullptr;
    std::array<int, kTabCount> m_tabIndex{-1, -1, -1, -1, -1, -1};
    bool m_destroyed = false;
    int m_selectedCount = 0;
    GameAnimForceData::Link m_selectedForce;
    FGForceViewDialog* m_dialog = nullptr;
    FGForceIconControl* m_baseIcon = nullptr;
    QWidget* m_depotFigures = nullptr;
    QWidget* m_groupColumn = nullptr;
    GameAnimForceData m_data;
    bool m_attached = false;
};
