#pragma once

#include "foundation/FPObserver.h"
#include "shell/FGDataSummaryPane.h"

#include <array>
#include <cstdint>

class FGArtyTab;
class FGBriefingTab;
class FGForceTreeTab;
class FGMessageTab;
class FGReinforcementTab;
class FGScenarioTab;
class FGSupplyTab;
class GameDocument;
class QLabel;
class QTabWidget;

// The summary pane: the scenario's title with its start and end times over
// the seven information tabs (objectives, briefing, reinforcements, supply,
// fire support, order of battle, messages). It follows the map's selection
// by switching to the tab that fits: a selected objective shows "Obj", a
// supply entry point "Sup"; the order-of-battle key shows "OB".
class FGSummaryPane final : public FGDataSummaryPane, public FPObserver
{
public:
    enum Tab : int
    {
        kObjectivesTab,
        kBriefingTab,
        kReinforcementsTab,
        kSupplyTab,
        kFireSupportTab,
        kOrderOfBattleTab,
        kMessagesTab,
        kTabCount
    };
    static constexpr int kTitleId = 6589;
    static constexpr int kStartId = 6545;
    static constexpr int kEndId = 6587;
    static constexpr std::int32_t kActivatePaneCode = 819919;
    static constexpr std::int32_t kOrbatKeyCode = 819904;
    static constexpr std::int32_t kFireSupportKeyCode = 819920;
    static constexpr int kHeight = 470;

    FGSummaryPane(FGDataSummaryControl& control, std::int32_t id, GameDocument* document, FPObserver* window);
    ~FGSummaryPane() override;

    // The header from the scenario, the tabs brought up to date; a unit
    // picked on the map with a double click shows the order of battle.
    bool Refresh() override;
    void ReceiveNotification(std::int32_t code);
    void Update(std::int32_t code, void* data) override;

    int GetActiveTab() const;
    void SetActiveTab(int tab);
    QTabWidget* GetTabControl() const noexcept { return m_tabs; }
    QLabel* GetHeader(int id) const;
    FGScenarioTab* GetScenarioTab() const noexcept { return m_scenario; }
    FGBriefingTab* GetBriefingTab() const noexcept { return m_briefing; }
    FGReinforcementTab* GetReinforcementTab() const noexcept { return m_reinforcements; }
    FGSupplyTab* GetSupplyTab() const noexcept { return m_supply; }
    FGArtyTab* GetArtyTab() const noexcept { return m_arty; }
    FGForceTreeTab* GetForceTreeTab() const noexcept { return m_forceTree; }
    FGMessageTab* GetMessageTab() const noexcept { return m_messages; }

private:
    GameDocument* m_document;
    QTabWidget* m_tabs = nullptr;
    FGScenarioTab* m_scenario = nullptr;
    FGReinforcementTab* m_reinforcements = nullptr;
    FGBriefingTab* m_briefing = nullptr;
    FGArtyTab* m_arty = nullptr;
    FGForceTreeTab* m_forceTree = nullptr;
    FGSupplyTab* m_supply = nullptr;
    FGMessageTab* m_messages = nullptr;
    std::array<int, kTabCount> m_tabIndex{};
};
