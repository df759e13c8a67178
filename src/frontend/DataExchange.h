#pragma once

#include "frontend/DialogItem.h"

#include <cstdint>
#include <string>

class QWidget;

// One exchange of a dialog's values with its controls: loading puts the
// values into the controls, saving reads them back. The exchange routines
// (DDX_...) take it with the id of the control they work on.
class DataExchange
{
public:
    DataExchange(QWidget* dialog, bool save) : m_dialog(dialog), m_save(save) {}

    bool IsSaving() const noexcept { return m_save; }
    QWidget* GetDialog() const noexcept { return m_dialog; }
    // The dialog's control with the id, when it is of the kind asked for.
    template <class Control>
    Control* GetControl(std::int32_t id) const
    {
        return dynamic_cast<Control*>(GetDialogItem(m_dialog, id));
    }

private:
    QWidget* m_dialog;
    bool m_save;
};

// The text exchanges of edit fields and labels: a text, a whole number
// (saved as the leading decimal number of the text, 0 when there is none)
// and a real number (saved as 0 when the text is no number).
void DDX_Text(DataExchange& exchange, std::int32_t id, std::string& value);
void DDX_Text(DataExchange& exchange, std::int32_t id, std::int32_t& value);
void DDX_Text(DataExchange& exchange, std::int32_t id, double& value);

// The leading decimal whole number of a text, as atoi reads it (blanks, then
// an optional sign, then digits), 0 when there is none; kept within 32 bits.
std::int32_t ReadLeadingInteger(const std::string& text);
