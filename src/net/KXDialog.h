#pragma once

#include <cstdint>

class KXControl;

// Base of the set-up dialogs. Its layout is a dialog resource; controls are
// reached by their resource IDs. The GUI layer provides the window (showing it
// modally, ending it, finding its controls); this class holds what every dialog
// does the same way: OK (button 1) stays disabled until the dialog's validity
// test passes, the test runs again on every text change, and a disabled OK
// never closes the dialog.
class KXDialog
{
public:
    static constexpr std::int32_t kOkButton = 1;
    static constexpr std::int32_t kCancelButton = 2;

    KXDialog(std::int32_t resourceID, void* parentWindow, std::int32_t dialogType);
    virtual ~KXDialog();
    KXDialog(const KXDialog&) = delete;
    KXDialog& operator=(const KXDialog&) = delete;

    // Shows the dialog until it is closed; true when closed with OK.
    virtual bool DoModal() = 0;
    // Closes it as cancelled.
    void CloseCancel();

    // Dialogs override these three and call the base first (OnInitDialog) or
    // pass on what they do not handle (ReceiveNotification).
    virtual void OnInitDialog();
    virtual void ReceiveNotification(std::int32_t code, KXControl* control);
    // Whether the input is complete enough for OK; always, unless overridden.
    virtual bool IsInputValid() const;

    // The control with the resource ID, or null.
    virtual KXControl* GetControl(std::int32_t controlID) = 0;

    std::int32_t GetResourceID() const noexcept { return m_resourceID; }
    void* GetParentWindow() const noexcept { return m_parentWindow; }
    std::int32_t GetDialogType() const noexcept { return m_dialogType; }

protected:
    // Ends the modal loop with the result the window reports from DoModal.
    virtual void EndDialog(bool ok) = 0;
    // Enables OK exactly when the input is valid.
    void UpdateOkButton();

private:
    std::int32_t m_resourceID;
    void* m_parentWindow;
    std::int32_t m_dialogType;
};
