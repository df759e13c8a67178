#pragma once

#include "net/GNPlayerSettings.h"
#include "shell/ScenarioSetupDialog.h"

#include <cstdint>
#include <string>

class ScenScenario;

// The set-up of a new single-player game: the chosen scenario's details, the
// side the player commands (its top command) and the scenario options. Hands
// back the player's settings and the options; a replay shows the recorded
// choices locked.
class SinglePlayerSetupDialog final : public ScenarioSetupDialog
{
public:
    static constexpr std::int32_t kResourceID = 1977;
    static constexpr std::int32_t kSideCombo = 1519;
    static constexpr std::int32_t kTitleLabel = 1563;
    static constexpr std::int32_t kOptionsGroup = 1564;
    static constexpr std::int32_t kNoStaffSupportItem = 2364;
    static constexpr std::int32_t kTotalStaffSupportItem = 2365;

    SinglePlayerSetupDialog(const ScenScenario& scenario, QWidget* parent);

    void OnInitDialog() override;
    void ReceiveNotification(std::int32_t code, KXControl* control) override;

    void SetPlayerSettings(const GNPlayerSettings& settings) { m_player = settings; }
    // A locked dialog also keeps the side.
    void SetLocked(std::uint8_t locked);
    const GNPlayerSettings& GetPlayerSettings() const noexcept { return m_player; }
    // The dialog of a replay: it says so, and its choices are the recording's.
    void SetReplay(const std::string& recorded);

private:
    std::uint8_t m_newScenario = 1;
    GNPlayerSettings m_player;
    std::uint8_t m_locked = 0;
    bool m_replay = false;
    std::string m_recorded;
};
