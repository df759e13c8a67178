/*
 * Asks for a password twice and keeps only its hash for the caller. OnInitDialog masks the fields
 * and shows the player's name, IsInputValid compares the two entries, and ReceiveNotification
 * hashes the password when OK is pressed and then closes the dialog. Other notifications go to the
 * base class.
 */
#include "shell/NewPasswordDialog.h"

#include "frontend/KXButtonControl.h"
#include "frontend/KXStaticTextWidget.h"
#include "frontend/KXTextFieldWidget.h"
#include "net/GNPasswordHash.h"
#include "net/KXNotification.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

NewPasswordDialog::NewPasswordDialog(std::string playerName, QWidget* parent)
    : KXWidgetDialog(kResourceID, parent), m_playerName(std::move(playerName))
{
    SetCaption("Game Password");
    QDialog* window = GetWindow();
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel("Choose a password for this game. It is asked again when a saved game goes on.",
                                 window));
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel("Player:", window), 0, 0);
    grid->addWidget(AddText(kNameText, "").GetWidget(), 0, 1);
    // Makes one labelled entry row; the dialog keeps the control, while the layout places its
    // widget.
    const auto field = [this, window, grid](std::int32_t id, const char* label, int row) {
        auto& control = AddControl(std::make_unique<KXTextFieldWidget>(*this, id, new QLineEdit(window)));
        control.GetWidget()->setMaxLength(128);
        grid->addWidget(new QLabel(label, window), row, 0);
        grid->addWidget(control.GetWidget(), row, 1);
    };
    field(kPasswordField, "Password:", 1);
    field(kConfirmationField, "Confirm password:", 2);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kOkButton, "OK").GetWidget());
    layout->addLayout(buttons);
}

NewPasswordDialog::~NewPasswordDialog() = default;

void NewPasswordDialog::OnInitDialog()
{
    KXWidgetDialog::OnInitDialog();
    for (const std::int32_t id : {kPasswordField, kConfirmationField})
        static_cast<KXTextFieldWidget*>(GetControl(id))->SetPassword(true);
    // Both entries start empty, so OK has nothing to accept yet.
    GetControl(kOkButton)->Enable(false);
    static_cast<KXTextFieldWidget*>(GetControl(kPasswordField))->GetWidget()->setFocus();
    GetControl(kNameText)->SetControlText(m_playerName);
    UpdateOkButton();
}

std::string NewPasswordDialog::FieldText(std::int32_t id) const
{
    // The cast only serves to call GetControl from a const method; the control is just read. An
    // absent control reads as empty text, which IsInputValid refuses.
    const KXControl* control = const_cast<NewPasswordDialog*>(this)->GetControl(id);
    return control != nullptr ? control->GetControlText() : std::string();
}

bool NewPasswordDialog::IsInputValid() const
{
    const std::string password = FieldText(kPasswordField);
    // The match is exact, with no trimming: "ab" and "ab " differ and keep the input invalid.
    return !password.empty() && password == FieldText(kConfirmationField);
}

void NewPasswordDialog::ReceiveNotification(std::int32_t code, KXControl* control)
{
    const bool ok = control != nullptr && code == KXNotification::kButtonPressed &&
                    control->GetControlID() == kOkButton;
    if (!ok) {
        KXWidgetDialog::ReceiveNotification(code, control);
        return;
    }
    // Checked again here, so a press that arrives while the entries differ leaves the dialog open.
    if (!control->IsEnabled() || !IsInputValid())
        return;
    try {
        m_scrambled = GNPasswordHash::Make(FieldText(kPasswordField));
    } catch (const std::runtime_error&) {
        // The dialog still closes with OK; the empty hash is how the caller learns that none could
        // be made.
        m_scrambled.clear();
    }
    EndDialog(true);
}
