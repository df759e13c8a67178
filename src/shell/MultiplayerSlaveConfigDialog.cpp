/*
 * Adds a host address row to the shared player dialog and moves the address between caller,
 * profile and field. The base class sets the order: its OnInitDialog calls LoadSettings, and its
 * CloseWithOk checks IsInputValid before it calls SaveSettings. The check and the save both go
 * through Trim, so outer blanks are accepted while typing but not stored.
 */
#include "shell/MultiplayerSlaveConfigDialog.h"

#include "frontend/KXTextFieldWidget.h"
#include "platform/FPSettingsStore.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>

MultiplayerSlaveConfigDialog::MultiplayerSlaveConfigDialog(std::int32_t port, std::string hostAddress,
                                                           QWidget* parent)
    : PlayerConfigDialog(kResourceID, port, parent), m_hostAddress(std::move(hostAddress))
{
    SetCaption("Join a Game");
    // Row 1 lies between the base's name in row 0 and its port in row 5.
    GetGrid()->addWidget(new QLabel("Host address:", GetWindow()), 1, 0);
    auto& host = AddControl(std::make_unique<KXTextFieldWidget>(*this, kHostField, new QLineEdit(GetWindow())));
    host.GetWidget()->setMaxLength(255);
    GetGrid()->addWidget(host.GetWidget(), 1, 1);
}

std::string MultiplayerSlaveConfigDialog::Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    // For " a.b " first is 1 and last is 3, so 3 characters are kept.
    return text.substr(first, last - first + 1);
}

bool MultiplayerSlaveConfigDialog::IsValidHostAddress(const std::string& address)
{
    const std::string trimmed = Trim(address);
    bool anyAlphanumeric = false;
    for (const char character : trimmed) {
        const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
        const bool digit = character >= '0' && character <= '9';
        if (letter || digit)
            anyAlphanumeric = true;
        else if (character != '.' && character != '-')
            return false;
    }
    // Refuses an empty text and one such as "..-", which passes the loop without a letter or
    // digit.
    return anyAlphanumeric;
}

void MultiplayerSlaveConfigDialog::LoadSettings()
{
    PlayerConfigDialog::LoadSettings();
    // A caller's address wins over the profile; an empty stored one falls through to the default.
    if (m_hostAddress.empty())
        m_hostAddress = FPSettingsStore::Get().GetString(kSection, kHostKey).value_or(std::string());
    if (m_hostAddress.empty())
        m_hostAddress = kDefaultHost;
    GetControl(kHostField)->SetControlText(m_hostAddress);
}

void MultiplayerSlaveConfigDialog::SaveSettings()
{
    PlayerConfigDialog::SaveSettings();
    m_hostAddress = Trim(GetFieldText(kHostField));
    FPSettingsStore::Get().PutString(kSection, kHostKey, m_hostAddress);
}

bool MultiplayerSlaveConfigDialog::IsInputValid() const
{
    return PlayerConfigDialog::IsInputValid() && IsValidHostAddress(GetFieldText(kHostField));
}
