#pragma once

#include "net/KXDialog.h"

#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class KXButtonControl;
class KXComboBoxWidget;
class KXImageControl;
class KXListBoxWidget;
class KXRadioButtonWidget;
class KXSliderWidget;
class KXStaticTextWidget;
#include <QDialog>
class QRect;
class QWidget;

// A dialog of the GUI library on a Qt dialog window. A dialog's layout is
// built in code: its constructor makes each control with its resource ID
// (the Add calls), places the control's widget in the window's layout, and
// the dialog then reaches it by that ID as from a dialog resource. DoModal
// runs OnInitDialog and shows the window modally over its parent; the window's
// close box and Escape cancel, like the Cancel button.
class KXWidgetDialog : public KXDialog
{
public:
    KXWidgetDialog(std::int32_t resourceID, QWidget* parent, std::int32_t dialogType = 0);
    ~KXWidgetDialog() override;

    bool DoModal() override;
    KXControl* GetControl(std::int32_t controlID) override;

    // The window while it exists (tests drive it; the parent may take it down).
    QDialog* GetWindow() const { return m_window.data(); }
    void SetCaption(const std::string& caption);
    std::string GetCaption() const;
    // True from DoModal's start until the window is closed.
    bool IsShowing() const noexcept { return m_showing; }
    // Whether the rectangle's corners all lie on the desktop the screens
    // make together (false without a screen).
    static bool IsWithinVirtualScreen(const QRect& rectangle);

protected:
    KXButtonControl& AddButton(std::int32_t id, const std::string& text);
    KXStaticTextWidget& AddText(std::int32_t id, const std::string& text, bool multiLine = false);
    KXRadioButtonWidget& AddRadioButton(std::int32_t id, const std::string& text);
    KXComboBoxWidget& AddComboBox(std::int32_t id);
    KXSliderWidget& AddSlider(std::int32_t id);
    KXImageControl& AddImage(std::int32_t id);
    // A control of the dialog's own kind (a replacement of a placeholder).
    template <class Control>
    Control& AddControl(std::unique_ptr<Control> control)
    {
        Control& added = *control;
        Keep(added.GetControlID(), std::move(control));
        return added;
    }

    void EndDialog(bool ok) override;

private:
    void Keep(std::int32_t id, std::unique_ptr<KXControl> control);

    QPointer<QDialog> m_window;
    std::map<std::int32_t, std::unique_ptr<KXControl>> m_controls;
    bool m_showing = false;
};
