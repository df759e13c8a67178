#pragma once

#include "frontend/KXWidgetDialog.h"

#include <cstdint>
#include <string>

// A new two-player game's password for this machine's player, typed twice.
// OK stays disabled until both are alike and not empty. What leaves the
// dialog is only the salted hash of the password (GNPasswordHash), made when
// OK closes it; the typed text stays in the dialog's fields.
class NewPasswordDialog final : public KXWidgetDialog
{
public:
    static constexpr std::int32_t kResourceID = 1988;
    static constexpr std::int32_t kNameText = 1515;
    static constexpr std::int32_t kPasswordField = 1516;
    static constexpr std::int32_t kConfirmationField = 1559;

    NewPasswordDialog(std::string playerName, QWidget* parent);
    ~NewPasswordDialog() override;

    void OnInitDialog() override;
    void ReceiveNotification(std::int32_t code, KXControl* control) override;
    bool IsInputValid() const override;

    // The hash of the password, once the dialog closed with OK; empty
    // otherwise, and when the system could give no random salt.
    const std::string& GetScrambledPassword() const noexcept { return m_scrambled; }

private:
    std::string FieldText(std::int32_t id) const;

    std::string m_playerName;
    std::string m_scrambled;
};
