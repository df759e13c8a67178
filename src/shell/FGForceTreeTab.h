#pragma once

#include "foundation/FPObserver.h"
#include "shell/FGForceTreeView.h"

#include <QWidget>

#include <cstdint>

class FGIconRadioButton;
class GameAnimForceObject;
class GameDocument;
class QLabel;
class ScenSide;

// The order-of-battle tab: the tree of one side's units in the structure
// chosen on the view bar, three filter buttons (units on the map,
// reinforcements, the dead; shown in the organic structure only) and the
// number of units listed. It follows the map's selection: the selected
// unit's side and group are listed and its item marked.
//
// It serves as the summary pane's "OB" page and as the whole of the
// order-of-battle dialog.
class FGForceTreeTab final : public QWidget, public FPObserver
{
public:
    static constexpr int kOnMapButtonId = 7403;
    static constexpr int kReinforcementButtonId = 7404;
    static constexpr int kDeadButtonId = 7405;
    static constexpr int kCountId = 2439;
    static constexpr int kCountLabelId = 6729;
    static constexpr std::int32_t kPlanChangedCode = 9002;
    static constexpr std::int32_t kModeChangedCode = 7705;
    static constexpr std::int32_t kUnitDestroyedCode = 91002;
    static constexpr std::int32_t kUnitLeftPlayCode = 91003;
    static constexpr std::int32_t kReinforcementsArrivedCode = 558001;
    static constexpr std::int32_t kDisplayRefreshedCode = 91006;
    static constexpr std::int32_t kOrbatKeyCode = 819904;

    FGForceTreeTab(GameDocument* document, QWidget* parent);
    ~FGForceTreeTab() override;

    // The summary pane's page: owner, when given, hears the tree's notices
    // (the data summary control); window, when given, too (the game window).
    static FGForceTreeTab* CreateInPane(GameDocument* document, QWidget* pane, FPObserver* owner,
                                        FPObserver* window);
    // The order-of-battle dialog's content at (x, y).
    static FGForceTreeTab* CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog,
                                          FPObserver* window);

    // The order-of-battle mode of the first map view; the fallback without one.
    static std::int32_t ReadMode(std::int32_t fallback);
    // The selected unit: the only one, or the most senior of several; null
    // when no unit is selected.
    GameAnimForceObject* GetSelectedUnitForce() const;
    // What the filter buttons and the mode let through.
    FGForceTreeView::Filter GetFilter(std::int32_t mode) const;

    // Lists the group of the selected unit (without one, the player's side
    // from its on-map head) and marks the unit.
    void Rebuild();
    void ShowUnitCount();
    // Marks the unit's item (null: none); with a map view the tree is
    // rebuilt when the unit is not listed or the mark was not asked for
    // from the tree.
    void SelectUnit(GameAnimForceObject* unit);
    // The key for the order of battle: the tree takes up the selection,
    // rebuilding only when the unit is not listed, the side changed or the
    // structure follows the selection.
    void FollowSelection();
    void SetSelectingFromTree(bool on) { m_tree->SetSelectingFromTree(on); }
    void ClearSelectingFromTree() { m_tree->SetSelectingFromTree(false); }
    bool IsSelectingFromTree() const { return m_tree->IsSelectingFromTree(); }

    void Update(std::int32_t code, void* data) override;

    FGForceTreeView* GetTree() const noexcept { return m_tree; }
    FGIconRadioButton* GetFilterButton(int id) const;
    std::int32_t GetUnitCount() const noexcept { return m_unitCount; }
    QLabel* GetCountField() const noexcept { return m_count; }
    // The side whose units are listed.
    ScenSide* GetSide() const noexcept { return m_side; }
    // How often the tree was rebuilt (whether or not its items changed).
    int GetRebuildCount() const noexcept { return m_rebuildCount; }

private:
    void InitControls();
    void ShowFilterButtons(bool show);

    GameDocument* m_document;
    FGForceTreeView* m_tree = nullptr;
    FGIconRadioButton* m_onMap = nullptr;
    FGIconRadioButton* m_reinforcement = nullptr;
    FGIconRadioButton* m_dead = nullptr;
    QLabel* m_count = nullptr;
    std::int32_t m_unitCount = 0;
    ScenSide* m_side = nullptr;
    FPObserver* m_owner = nullptr;
    FPObserver* m_window = nullptr;
    int m_rebuildCount = 0;
};
