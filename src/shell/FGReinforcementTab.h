#pragma once

#include "foundation/FPObserver.h"
#include "shell/FGReinforcementItem.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class FGReinforcementListControl;
class GameDocument;
class QLabel;

// The reinforcements still to come for the player's side. A click shows the
// arriving group's figures and selects its unit on the map; a double click
// brings its entry point into view. Each game minute drops the arrivals.
class FGReinforcementTab final : public QWidget, public FPObserver
{
public:
    static constexpr std::int32_t kMinuteCode = 9003;
    static constexpr int kFirstDetail = 6516;
    static constexpr int kLastDetail = 6535;
    static constexpr int kHeadingId = 6800;

    FGReinforcementTab(GameDocument* document, QWidget* parent);
    ~FGReinforcementTab() override;
    static FGReinforcementTab* CreateInPane(GameDocument* document, QWidget* pane);
    static FGReinforcementTab* CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog);

    // The side's schedule (its object ID, 0 for none), its reinforcements
    // and the scenario's end, as the model holds them now.
    static std::int32_t ReadSchedule(GameDocument& document, std::vector<FGReinforcementItem>& reinforcements,
                                     FPDateTime& end);
    // Fills the list from the side's schedule.
    void Refresh();
    void ShowDetails(bool show);
    FGReinforcementListControl* GetList() const noexcept { return m_list; }
    QLabel* GetDetail(int id) const;

    void OnReinforcementClicked();
    void OnReinforcementDoubleClicked();
    // The row goes unselected once its unit is no longer selected on the map.
    void DropDeselected();
    void Update(std::int32_t code, void* data) override;

private:
    void BuildControls(bool withHeading);

    GameDocument* m_document;
    FGReinforcementListControl* m_list = nullptr;
};
