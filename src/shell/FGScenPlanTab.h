#pragma once

#include "foundation/FPObserver.h"
#include "shell/FGTaskItem.h"

#include <QWidget>

#include <vector>

class FGTaskListBoxControl;
class GameDocument;

// The player's plan as a list of its open orders. A click selects the
// order's unit and the order's last marker on the map; a double click brings
// the marker into view. The list is rebuilt whenever the orders change.
class FGScenPlanTab final : public QWidget, public FPObserver
{
public:
    static constexpr std::int32_t kPlanChangedCode = 9002;

    FGScenPlanTab(GameDocument* document, QWidget* parent);
    ~FGScenPlanTab() override;
    static FGScenPlanTab* CreateInDialog(int x, int y, GameDocument* document, QWidget* dialog);

    // The orders of the plan as they stand, and the game's time.
    static std::vector<FGTaskItem> ReadOrders(GameDocument& document, FPDateTime& now);
    // Reads the plan and fills the list.
    void Refresh();
    void RefreshWith(std::vector<FGTaskItem> orders, FPDateTime now);
    FGTaskListBoxControl* GetList() const noexcept { return m_list; }

    void OnTaskClicked();
    void OnTaskDoubleClicked();
    void Update(std::int32_t code, void* data) override;

private:
    GameDocument* m_document;
    FGTaskListBoxControl* m_list = nullptr;
};
