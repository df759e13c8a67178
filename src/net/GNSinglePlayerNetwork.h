#pragma once

#include "net/GNGameSettings.h"
#include "net/GNNetwork.h"

#include <string>

// The network of a new single-player game, a loaded saved game or a replay.
// Actions take the same road as in a two-player game from the copy on: each is
// written into a buffer, read back as a new object and queued for the
// simulation thread. Every minute may start at once.
class GNSinglePlayerNetwork final : public GNNetwork
{
public:
    explicit GNSinglePlayerNetwork(bool savedGame);

    bool IsSavedGame() const override;
    bool IsMultiplayer() const override;
    std::int32_t GetLocalUserId() const override;
    void GetUserIds(std::vector<std::int32_t>& ids) const override;
    void GetScenarioOptions(GNScenarioOptions& options) const override;
    void SetScenarioOptions(const GNScenarioOptions& options) override;
    void GetGameSettings(GNGameSettings& settings) const override;
    void SendAction(GNAction& action) override;
    bool MayStartMinute() override;

    // Presets the scenario or saved game, so that no chooser is shown.
    void SetGamePath(std::string path);
    const std::string& GetGamePath() const noexcept { return m_gamePath; }
    bool IsGamePathPreset() const noexcept { return m_pathPreset; }
    // The settings as the start of the game prepared them (or as a recording
    // gives them). A single-player game is never a network game.
    void SetGameSettings(const GNGameSettings& settings);

private:
    std::string m_gamePath;
    bool m_pathPreset = false;
    GNGameSettings m_settings;
};
