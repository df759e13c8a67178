#pragma once

#include "shell/PlayerConfigDialog.h"

#include <string>

// The joiner's name and the host to join (a name or a dotted address), with
// the port. The address comes from the caller, else the profile
// ("Multiplayer", "RemoteHost", "localhost" when there is none), and goes back
// there trimmed when the dialog closes with OK.
class MultiplayerSlaveConfigDialog final : public PlayerConfigDialog
{
public:
    static constexpr std::int32_t kResourceID = 1987;
    static constexpr std::int32_t kHostField = 1551;
    static constexpr const char* kHostKey = "RemoteHost";
    static constexpr const char* kDefaultHost = "localhost";

    MultiplayerSlaveConfigDialog(std::int32_t port, std::string hostAddress, QWidget* parent);

    bool IsInputValid() const override;
    void LoadSettings() override;
    void SaveSettings() override;

    const std::string& GetHostAddress() const noexcept { return m_hostAddress; }

    // Letters, digits, "." and "-" between blanks at either end, with at
    // least one letter or digit.
    static bool IsValidHostAddress(const std::string& address);
    static std::string Trim(const std::string& text);

private:
    std::string m_hostAddress;
};
