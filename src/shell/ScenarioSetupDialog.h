#pragma once

#include "frontend/KXWidgetDialog.h"
#include "net/GNScenarioDetails.h"
#include "net/GNScenarioOptions.h"

#include <cstdint>
#include <string>
#include <vector>

class QVBoxLayout;
class QWidget;

// The panel of scenario options shared by the single-player and two-player
// set-up dialogs: the scenario's title and description, the weather, the
// orders delay (a slider of five notches and the level's name), and each of
// the first two sides' reinforcement and supply schedules. Every change the
// player makes goes into the options, then to OnOptionsChanged.
class ScenarioSetupDialog : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kTitleText = 1510;
    static constexpr std::int32_t kDescriptionText = 1514;
    static constexpr std::int32_t kHistoricalWeather = 1534;
    static constexpr std::int32_t kSeasonalWeather = 1538;
    static constexpr std::int32_t kBetterWeather = 1535;
    static constexpr std::int32_t kWorseWeather = 1536;
    static constexpr std::int32_t kOrdersDelaySlider = 1555;
    static constexpr std::int32_t kOrdersDelayText = 1556;
    static constexpr std::int32_t kSideReinforcementName[2] = {1540, 1545};
    static constexpr std::int32_t kSideReinforcementCombo[2] = {1543, 1544};
    static constexpr std::int32_t kSideSupplyName[2] = {1546, 1547};
    static constexpr std::int32_t kSideSupplyCombo[2] = {1541, 1542};

    ScenarioSetupDialog(std::int32_t resourceID, QWidget* parent);
    ~ScenarioSetupDialog() override;

    void OnInitDialog() override;
    void ReceiveNotification(std::int32_t code, KXControl* control) override;

    void SetScenario(const GNScenarioDetails& details, const GNScenarioOptions& options);
    void SetOptions(const GNScenarioOptions& options);
    void SetLocked(std::int32_t locked);
    const GNScenarioOptions& GetOptions() const noexcept { return m_options; }
    // What the title and description say while no scenario is chosen, so
    // that the panel tells the player what to do rather than stand empty.
    void SetNoScenarioText(std::string title, std::string description);

    // The top command of the side, or -1 without details.
    std::int32_t GetTopCommandID(std::int32_t side) const;
    // The side whose top command it is, or -1.
    std::int32_t FindSideOfCommand(std::int32_t commandID) const;
    // "side - top command" for each side; nothing without details.
    void FillSideList(std::vector<std::string>& list) const;

protected:
    // Called after every change the player makes; nothing here.
    virtual void OnOptionsChanged();
    void RefreshControls();
    QVBoxLayout* GetMainLayout() const { return m_mainLayout; }
    QWidget* GetDescriptionWidget() const { return m_description; }
    bool AreDetailsValid() const noexcept { return m_detailsValid; }
    const GNScenarioDetails& GetDetails() const noexcept { return m_details; }

private:
    bool m_initialised = false;
    bool m_detailsValid = false;
    GNScenarioDetails m_details;
    GNScenarioOptions m_options;
    std::int32_t m_locked = 0;
    QVBoxLayout* m_mainLayout = nullptr;
    std::string m_noScenarioTitle = "No scenario chosen";
    std::string m_noScenarioDescription = "The scenario's description and options show here once it is chosen.";
    // The headings over the sides' schedules, shown with the sides.
    QWidget* m_reinforcementsHeading = nullptr;
    QWidget* m_supplyHeading = nullptr;
    QWidget* m_description = nullptr;
};
