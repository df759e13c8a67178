/*
 * Keeps OK in step with the validity of the input and turns button and text notifications into the
 * end of the dialog.
 */
#include "net/KXDialog.h"

#include "net/KXControl.h"
#include "net/KXNotification.h"

KXDialog::KXDialog(std::int32_t resourceID, void* parentWindow, std::int32_t dialogType)
    : m_resourceID(resourceID), m_parentWindow(parentWindow), m_dialogType(dialogType)
{
}

KXDialog::~KXDialog() = default;

void KXDialog::CloseCancel()
{
    EndDialog(false);
}

void KXDialog::OnInitDialog()
{
    UpdateOkButton();
}

void KXDialog::ReceiveNotification(std::int32_t code, KXControl* control)
{
    if (code == KXNotification::kTextChanged) {
        UpdateOkButton();
        return;
    }
    if (code != KXNotification::kButtonPressed || control == nullptr)
        return;
    if (control->GetControlID() == kOkButton) {
        // Validity is tested again because the input may have changed without a text notification,
        // leaving the button's state out of date.
        if (control->IsEnabled() && IsInputValid())
            EndDialog(true);
    } else if (control->GetControlID() == kCancelButton) {
        EndDialog(false);
    }
}

bool KXDialog::IsInputValid() const
{
    return true;
}

void KXDialog::UpdateOkButton()
{
    // A layout without an OK button is allowed.
    if (KXControl* ok = GetControl(kOkButton))
        ok->Enable(IsInputValid());
}
