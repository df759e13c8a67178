#pragma once

#include "frontend/ListCtrlSubItemEdit.h"

// A cell edit box for whole numbers: typed characters other than digits are
// dropped, and a text with anything but digits in it (pasted) beeps and puts
// the last valid text back.
class ListCtrlSubItemNumberEdit final : public ListCtrlSubItemEdit
{
public:
    ListCtrlSubItemNumberEdit();

protected:
    void OnCharacter(QKeyEvent* event) override;

private:
    void OnTextChanged(const QString& text);

    QString m_lastValid;
    bool m_restoring = false;
};
