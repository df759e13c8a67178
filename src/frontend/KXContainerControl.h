#pragma once

#include "net/KXControl.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>

class KXDialog;

// A control that holds controls: its children report to it, and what it does
// not consume goes on to the container above it, or to its dialog.
// Placeholders of a dialog's layout ask CreateReplacementControl first.
class KXContainerControl : public QWidget, public KXControl
{
public:
    // Reports go up to the container when there is one, else to the dialog.
    KXContainerControl(std::int32_t id, QWidget* parent, KXContainerControl* container, KXDialog* dialog);
    ~KXContainerControl() override;

    // Takes the control; a control of the same ID goes.
    KXControl& AddControl(std::unique_ptr<KXControl> control);
    KXControl* GetControl(std::int32_t controlID) const;
    std::size_t GetControlCount() const noexcept { return m_controls.size(); }
    void DeleteAllControls();
    // Takes the size that holds every child window, from its own top left.
    void ResizeToFit();

    // A child's report; passed on unless an override consumes it.
    virtual void ReceiveNotification(std::int32_t code, KXControl* control);
    // The control that takes the place of a placeholder of the ID; false (no
    // replacement) unless an override makes one.
    virtual bool CreateReplacementControl(std::int32_t controlID, KXControl** control);

    std::int32_t GetControlID() const override { return m_id; }
    std::string GetControlText() const override { return {}; }
    void SetControlText(const std::string&) override {}
    void Enable(bool enabled) override { setEnabled(enabled); }
    bool IsEnabled() const override { return isEnabled(); }
    void Show(bool shown) override { setVisible(shown); }
    FPRect<std::int32_t> GetControlRect() const override;
    void SetControlRect(const FPRect<std::int32_t>& rect) override;

private:
    std::int32_t m_id;
    KXContainerControl* m_container;
    KXDialog* m_dialog;
    std::map<std::int32_t, std::unique_ptr<KXControl>> m_controls;
};
