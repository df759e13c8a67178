#pragma once

#include "foundation/FPDuration.h"
#include "shell/FGTaskTimingControl.h"

// How long a fire task lasts, from 1 minute to the scenario's days.
class FGTaskDurationControl final : public FGTaskTimingControl
{
public:
    explicit FGTaskDurationControl(QWidget* parent);

    void SetDuration(FPDuration duration);
    FPDuration GetDuration() const noexcept { return m_duration; }

    void Step(int days, int hours, int minutes) override;

protected:
    void ShowValue(QPushButton& days, QPushButton& hours, QPushButton& minutes) override;

private:
    FPDuration m_duration{0};
};
