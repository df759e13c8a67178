#pragma once

#include "foundation/FPDateTime.h"
#include "shell/FGTaskTimingControl.h"

// A time of a task between a lower bound and the scenario's end, shown as
// the day of the battle, the hour and the minute. Unset it shows nothing; a
// step from unset starts at the lower bound.
class FGTaskDateTimeControl final : public FGTaskTimingControl
{
public:
    FGTaskDateTimeControl(QWidget* parent, FPDateTime lowerBound, FPDateTime value);

    // The unset time leaves the control unset.
    void SetValue(FPDateTime time);
    FPDateTime GetValue() const noexcept { return m_value; }
    FPDateTime GetLowerBound() const noexcept { return m_lowerBound; }
    void SetLowerBound(FPDateTime time) noexcept { m_lowerBound = time; }
    bool IsUnset() const noexcept { return m_unset; }
    void SetUnset(bool unset);

    void Step(int days, int hours, int minutes) override;

protected:
    void ShowValue(QPushButton& days, QPushButton& hours, QPushButton& minutes) override;

private:
    FPDateTime m_lowerBound;
    FPDateTime m_value;
    bool m_unset;
};
