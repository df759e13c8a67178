/*
 * Holds what the host and join dialogs share: the name field, the port display and the way OK
 * closes. OnInitDialog fills the controls through the virtual LoadSettings; Enter and the OK
 * button both lead to CloseWithOk, which validates, saves and ends the dialog. Subclasses extend
 * the load, check and save steps and call the base version first.
 */
#include "shell/PlayerConfigDialog.h"

#include "frontend/KXButtonControl.h"
#include "frontend/KXStaticTextWidget.h"
#include "frontend/KXTextFieldWidget.h"
#include "net/GNClientHelloMessage.h"
#include "net/KXNotification.h"
#include "net/NetFieldLimits.h"
#include "platform/FPSettingsStore.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

PlayerConfigDialog::PlayerConfigDialog(std::int32_t resourceID, std::int32_t port, QWidget* parent)
    : KXWidgetDialog(resourceID, parent), m_port(port)
{
    QDialog* window = GetWindow();
    auto* layout = new QVBoxLayout(window);
    // Rows 1 to 4 stay free for subclasses, which reach the grid through GetGrid.
    m_grid = new QGridLayout();
    m_grid->addWidget(new QLabel("Player name:", window), 0, 0);
    auto& name = AddControl(std::make_unique<KXTextFieldWidget>(*this, kNameField, new QLineEdit(window)));
    name.GetWidget()->setMaxLength(NetFieldLimits::kMaxNameLength);
    name.GetWidget()->setMinimumWidth(240);
    m_grid->addWidget(name.GetWidget(), 0, 1);
    m_grid->addWidget(new QLabel("Port:", window), 5, 0);
    m_grid->addWidget(AddText(kPortText, "").GetWidget(), 5, 1);
    layout->addLayout(m_grid);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kOkButton, "OK").GetWidget());
    buttons->addWidget(AddButton(kCancelButton, "Cancel").GetWidget());
    layout->addLayout(buttons);
}

void PlayerConfigDialog::OnInitDialog()
{
    KXWidgetDialog::OnInitDialog();
    // Cleared on each start, otherwise a dialog shown again would ignore OK.
    m_closed = false;
    // Must come before the OK button is updated, because validity is judged from the text in the
    // fields.
    LoadSettings();
    UpdateOkButton();
}

std::string PlayerConfigDialog::GetLoginName()
{
    // The C library may reuse this record, so the name is copied out as a string at once. The USER
    // variable serves only when the account has no entry.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    if (const char* user = std::getenv("USER"))
        return user;
    return {};
}

bool PlayerConfigDialog::IsValidName(const std::string& name)
{
    return GNClientHelloMessage::IsValidPlayerName(name);
}

void PlayerConfigDialog::LoadSettings()
{
    // A missing and an empty stored name are treated alike: both give the login name.
    m_playerName = FPSettingsStore::Get().GetString(kSection, kNameKey).value_or(std::string());
    if (m_playerName.empty())
        m_playerName = GetLoginName();
    GetControl(kNameField)->SetControlText(m_playerName);
    GetControl(kPortText)->SetControlText(std::to_string(m_port));
}

void PlayerConfigDialog::SaveSettings()
{
    m_playerName = GetFieldText(kNameField);
    FPSettingsStore::Get().PutString(kSection, kNameKey, m_playerName);
}

bool PlayerConfigDialog::IsInputValid() const
{
    // The port is shown as plain text, so one outside 1 to 65535, such as 0, cannot be corrected
    // here and keeps the dialog from closing with OK.
    return m_port >= 1 && m_port <= 65535 && IsValidName(GetFieldText(kNameField));
}

std::string PlayerConfigDialog::GetFieldText(std::int32_t id) const
{
    const KXControl* control = const_cast<PlayerConfigDialog*>(this)->GetControl(id);
    return control != nullptr ? control->GetControlText() : std::string();
}

void PlayerConfigDialog::CloseWithOk()
{
    // Enter in a field and the window's default button may both ask.
    if (m_closed || !IsInputValid())
        return;
    // Set before saving and closing, so that a second request arriving meanwhile is dropped.
    m_closed = true;
    // Saved while the fields can still be read, so the getters hold the accepted values once the
    // dialog has ended.
    SaveSettings();
    EndDialog(true);
}

void PlayerConfigDialog::ReceiveNotification(std::int32_t code, KXControl* control)
{
    // Enter in whichever field counts as OK; invalid input leaves the dialog open.
    if (control != nullptr && code == KXNotification::kTextEnter) {
        CloseWithOk();
        return;
    }
    if (control != nullptr && code == KXNotification::kButtonPressed && control->GetControlID() == kOkButton) {
        if (control->IsEnabled())
            CloseWithOk();
        return;
    }
    KXWidgetDialog::ReceiveNotification(code, control);
}
