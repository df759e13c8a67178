#pragma once

#include "anim/GameAnimForceData.h"
#include "foundation/FPObserver.h"

#include <QWidget>

#include <cstdint>

class FGArtyListControl;
class GameDocument;
class KXPercentageBarControl;
class QLabel;

// The fire support tab: the units of the player's orders that can bombard
// and, for the chosen one, its artillery ammunition, its bombardment
// ranges, its guns and its bombardment strength (its group's, when it
// bombards with others). The list and the map's selection follow each
// other; a double click brings the unit into view.
//
// It serves as the summary pane's "FS" page and as the whole of the fire
// support dialog.
class FGArtyTab final : public QWidget, public FPObserver
{
public:
    static constexpr int kAmmoBarId = 1264;
    static constexpr int kMinRangeId = 6539;
    static constexpr int kMaxRangeId = 6538;
    static constexpr int kGunsId = 6537;
    static constexpr int kBombardId = 6536;
    static constexpr std::int32_t kPlanChangedCode = 9002;
    static constexpr std::int32_t kUnitDestroyedCode = 91002;
    static constexpr std::int32_t kUnitLeftPlayCode = 91003;
    static constexpr std::int32_t kViewChangedCode = 569005;
    // Each game minute the chosen unit's figures are read again.
    static constexpr std::int32_t kMinuteCode = 9003;

    FGArtyTab(GameDocument* document, QWidget* parent);
    ~FGArtyTab() override;
    // The pane's page (details under the list) and the dialog's content
    // (details beside it).
    static FGArtyTab* CreateInPane(GameDocument* document, QWidget* pane);
    static FGArtyTab* CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog);

    void ShowDetails(bool show);
    bool AreDetailsShown() const;
    // The unit's figures into the detail controls.
    void ShowUnitDetails(const GameAnimForceData::Link& unit);
    // The selected row's figures again, and the rows repainted.
    void RefreshSelectedUnit();
    // The list anew from the player's orders, keeping the selected unit.
    void RefreshList();
    void OnUnitClicked();
    void OnUnitDoubleClicked();
    // The map's selection changed: the first selected unit's row is
    // selected when it is listed; any other unit clears the row.
    void FollowSelection();
    // Set while a selection the tab made is on its way back.
    bool IsOwnSelection() const noexcept { return m_ownSelection; }
    void ClearOwnSelection() noexcept { m_ownSelection = false; }

    void Update(std::int32_t code, void* data) override;

    FGArtyListControl* GetList() const noexcept { return m_list; }
    QLabel* GetField(int id) const;
    KXPercentageBarControl* GetAmmoBar() const noexcept { return m_ammo; }

private:
    void BuildControls(bool beside);

    GameDocument* m_document;
    FGArtyListControl* m_list = nullptr;
    KXPercentageBarControl* m_ammo = nullptr;
    bool m_ownSelection = false;
};
