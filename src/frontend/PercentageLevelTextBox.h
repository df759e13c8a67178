#pragma once

#include <QLineEdit>

class PercentageLevelCtrl;

// The field in which a percentage level is typed: Enter or leaving it ends
// the edit; a whole number from 0 to 100 becomes the level, any other
// number is ignored, text that is no number reads 0.
class PercentageLevelTextBox final : public QLineEdit
{
public:
    explicit PercentageLevelTextBox(PercentageLevelCtrl& owner);

    // Ends the edit as leaving the field does.
    void EndEdit();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    PercentageLevelCtrl& m_owner;
    bool m_ended = false;
};
