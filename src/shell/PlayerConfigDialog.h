#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>
#include <string>

class QGridLayout;

// The player's name for a two-player game, with the port the game uses shown
// beside it. The name comes from the profile ("Multiplayer", "PlayerName"),
// or the login name when there is none, and goes back there when the dialog
// closes with OK; a cancelled dialog writes nothing. OK stays disabled while
// the name is blank or holds a character a name may not have.
class PlayerConfigDialog : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kNameField = 1515;
    static constexpr std::int32_t kPortText = 1557;
    static constexpr const char* kSection = "Multiplayer";
    static constexpr const char* kNameKey = "PlayerName";

    PlayerConfigDialog(std::int32_t resourceID, std::int32_t port, QWidget* parent);

    void OnInitDialog() override;
    void ReceiveNotification(std::int32_t code, KXControl* control) override;
    bool IsInputValid() const override;
    virtual void LoadSettings();
    virtual void SaveSettings();

    const std::string& GetPlayerName() const noexcept { return m_playerName; }
    std::int32_t GetPort() const noexcept { return m_port; }

    // The name of the user logged in (the password database's, else $USER);
    // empty when neither says.
    static std::string GetLoginName();
    // Letters, digits, punctuation and spaces of the ASCII range, not all
    // blanks, not longer than a player's name may be.
    static bool IsValidName(const std::string& name);

protected:
    // The grid the subclasses add their rows to, below the name.
    QGridLayout* GetGrid() const noexcept { return m_grid; }
    std::string GetFieldText(std::int32_t id) const;
    // OK when the input is valid: the settings are saved and the dialog ends.
    void CloseWithOk();

private:
    std::int32_t m_port;
    std::string m_playerName;
    QGridLayout* m_grid = nullptr;
    bool m_closed = false;
};
