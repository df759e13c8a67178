/*
 * Asks for a saved game's password and compares the typed text with the stored hash. Confirm
 * drives it: it settles the cases that need no question, then builds and runs one dialog per
 * attempt until the text matches or the player cancels. The constructor lays out the controls, and
 * OnInitDialog fills them by looking them up under the same ids. A single hook, shared by the
 * whole process, sees each dialog before it runs.
 */
#include "shell/CheckPasswordDialog.h"

#include "frontend/KXButtonControl.h"
#include "frontend/KXStaticTextWidget.h"
#include "frontend/KXTextFieldWidget.h"
#include "net/GNPasswordHash.h"
#include "net/GNSavedGamePassword.h"
#include "scenario/ScenHumanPlayer.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
std::function<void(CheckPasswordDialog&)>& CheckPasswordHook()
{
    // Constructed on first use and kept for the life of the program; it starts empty, which
    // Confirm takes as no hook.
    static std::function<void(CheckPasswordDialog&)> hook;
    return hook;
}
} // namespace

CheckPasswordDialog::CheckPasswordDialog(std::string playerName, std::string storedHash, std::string scenarioName,
                                         QWidget* parent)
    : KXWidgetDialog(kResourceID, parent), m_playerName(std::move(playerName)), m_storedHash(std::move(storedHash)),
      m_scenarioName(std::move(scenarioName))
{
    QDialog* window = GetWindow();
    auto* layout = new QVBoxLayout(window);
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel("Player:", window), 0, 0);
    grid->addWidget(AddText(kNameText, "").GetWidget(), 0, 1);
    auto& field = AddControl(std::make_unique<KXTextFieldWidget>(*this, kPasswordField, new QLineEdit(window)));
    field.GetWidget()->setMaxLength(128);
    field.GetWidget()->setMinimumWidth(220);
    grid->addWidget(new QLabel("Password:", window), 1, 0);
    grid->addWidget(field.GetWidget(), 1, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(AddButton(kOkButton, "OK").GetWidget());
    buttons->addWidget(AddButton(kCancelButton, "Cancel").GetWidget());
    layout->addLayout(buttons);
}

void CheckPasswordDialog::OnInitDialog()
{
    KXWidgetDialog::OnInitDialog();
    SetCaption("Enter Password: " + m_scenarioName);
    // The cast relies on the constructor having added a KXTextFieldWidget under this id.
    auto* field = static_cast<KXTextFieldWidget*>(GetControl(kPasswordField));
    field->SetPassword(true);
    field->GetWidget()->setFocus();
    GetControl(kNameText)->SetControlText(m_playerName);
}

bool CheckPasswordDialog::IsPasswordCorrect() const
{
    const KXControl* field = const_cast<CheckPasswordDialog*>(this)->GetControl(kPasswordField);
    // A missing field counts as a wrong password, not as a match.
    return field != nullptr && GNPasswordHash::Check(m_storedHash, field->GetControlText());
}

void CheckPasswordDialog::SetDialogHook(std::function<void(CheckPasswordDialog&)> hook)
{
    // An empty function takes the hook away again.
    CheckPasswordHook() = std::move(hook);
}

bool CheckPasswordDialog::Confirm(const ScenHumanPlayer& player, const std::string& scenarioName, QWidget* parent,
                                  const Tell& tell)
{
    const std::string& stored = player.GetPasswordHash();
    if (stored.empty())
        return true;
    // Checked before the loop: no typed text could be accepted against an unreadable hash, so the
    // player would be asked until they cancelled.
    if (!GNPasswordHash::IsWellFormed(stored)) {
        if (tell)
            tell(GNSavedGamePassword::kDamagedText);
        return false;
    }
    while (true) {
        // A fresh dialog for each attempt, so a wrong entry is not carried into the next one.
        CheckPasswordDialog dialog(player.GetName(), stored, scenarioName, parent);
        if (const auto& hook = CheckPasswordHook())
            hook(dialog);
        if (!dialog.DoModal()) {
            if (tell)
                tell(GNSavedGamePassword::kAbortedText);
            return false;
        }
        if (dialog.IsPasswordCorrect())
            return true;
        if (tell)
            tell(GNSavedGamePassword::kInvalidText);
    }
}
