/*
 * Holds a duration in minutes, steps it by days, hours and minutes, and shows it split the same
 * way, so 1530 minutes reads 1 day, 01 and 30. SetDuration takes its value unchecked; the limits
 * apply in Step.
 */
#include "shell/FGTaskDurationControl.h"

#include "scenario/ScenScenario.h"

#include <QPushButton>

FGTaskDurationControl::FGTaskDurationControl(QWidget* parent) : FGTaskTimingControl(parent) {}

void FGTaskDurationControl::SetDuration(FPDuration duration)
{
    m_duration = duration;
    Refresh();
}

void FGTaskDurationControl::Step(int days, int hours, int minutes)
{
    const std::int64_t step = std::int64_t{days} * 1440 + std::int64_t{hours} * 60 + minutes;
    const std::int64_t now = m_duration.GetMinutes();
    if (step < 0) {
        // Stepping down never reaches nothing: a step too large gives 1 minute.
        m_duration = now > -step ? FPDuration(static_cast<int>(now + step)) : FPDuration(1);
        return;
    }
    const std::int64_t longer = now + step;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // A step too long is dropped whole, not cut to fit. Part days do not count: in a 3-day
    // scenario 5759 minutes passes and 5760 does not.
    if (scenario != nullptr && longer / 1440 > scenario->GetDayCount())
        return;
    m_duration = FPDuration(static_cast<int>(longer));
}

void FGTaskDurationControl::ShowValue(QPushButton& days, QPushButton& hours, QPushButton& minutes)
{
    const std::uint32_t d = m_duration.GetMinutes();
    const std::uint32_t whole = d / 1440;
    days.setText(QStringLiteral("%1 day%2").arg(whole).arg(whole == 1 ? "" : "s"));
    hours.setText(QString::asprintf("%02u", (d / 60) % 24));
    minutes.setText(QString::asprintf("%02u", d % 60));
}
