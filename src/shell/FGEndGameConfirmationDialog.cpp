/*
 * Builds the pause menu's six buttons and turns a press into one of the Choice values. Run sets
 * the choice to resume, blocks in DoModal and returns what ReceiveNotification stored meanwhile.
 * Leave, quit, load, save and options end the dialog here, while Resume and other notifications
 * are passed on to the base class.
 */
#include "shell/FGEndGameConfirmationDialog.h"

#include "frontend/KXButtonControl.h"
#include "net/KXNotification.h"

#include <QDialog>
#include <QVBoxLayout>

FGEndGameConfirmationDialog::FGEndGameConfirmationDialog(QWidget* parent) : KXWidgetDialog(kResourceID, parent)
{
    SetCaption("Game Menu");
    auto* layout = new QVBoxLayout(GetWindow());
    const std::pair<std::int32_t, const char*> buttons[] = {
        {kCancelButton, "Resume Game"}, {kOptionsButton, "Options"},   {kLeaveButton, "Leave Game"},
        {kLoadButton, "Load Game"},     {kSaveButton, "Save Game"},     {kQuitButton, "Quit Program"}};
    for (const auto& [id, text] : buttons) {
        QPushButton* button = AddButton(id, text).GetWidget();
        button->setMinimumWidth(160);
        layout->addWidget(button);
    }
    // Resume is the default button.
    if (auto* resume = dynamic_cast<KXButtonControl*>(GetControl(kCancelButton)))
        resume->GetWidget()->setDefault(true);
}

void FGEndGameConfirmationDialog::ReceiveNotification(std::int32_t code, KXControl* control)
{
    if (code == KXNotification::kButtonPressed && control != nullptr) {
        switch (control->GetControlID()) {
        case kLeaveButton:
            m_choice = kLeave;
            break;
        case kQuitButton:
            m_choice = kQuit;
            break;
        case kLoadButton:
            m_choice = kLoad;
            break;
        case kSaveButton:
            m_choice = kSave;
            break;
        case kOptionsButton:
            m_choice = kOptions;
            break;
        // Resume has the id kCancelButton and lands here, so the base class handles it like a
        // cancel instead of EndDialog(true).
        default:
            m_choice = kResume;
            KXWidgetDialog::ReceiveNotification(code, control);
            return;
        }
        EndDialog(true);
        return;
    }
    KXWidgetDialog::ReceiveNotification(code, control);
}

std::int32_t FGEndGameConfirmationDialog::Run()
{
    // The dialog object can be run again, and without this reset an Escape would return the choice
    // of the run before.
    m_choice = kResume;
    // Escape and the close box leave the choice at resume.
    DoModal();
    return m_choice;
}
