/*
 * Keeps a time and an unset flag, and steps the time in minutes within a lower bound and the
 * scenario's end. Setting the value or the flag redraws at once; Step leaves the redraw to its
 * caller. ShowValue turns the minutes into a day, hour and minute.
 */
#include "shell/FGTaskDateTimeControl.h"

#include "scenario/ScenScenario.h"

#include <QPushButton>

FGTaskDateTimeControl::FGTaskDateTimeControl(QWidget* parent, FPDateTime lowerBound, FPDateTime value)
    : FGTaskTimingControl(parent), m_lowerBound(lowerBound), m_value(value), m_unset(!lowerBound.IsSet())
{
}

void FGTaskDateTimeControl::SetValue(FPDateTime time)
{
    m_value = time;
    m_unset = !time.IsSet();
    Refresh();
}

void FGTaskDateTimeControl::SetUnset(bool unset)
{
    m_unset = unset;
    Refresh();
}

void FGTaskDateTimeControl::Step(int days, int hours, int minutes)
{
    if (!m_value.IsSet())
        m_value = m_lowerBound;
    const std::int64_t step = std::int64_t{days} * 1440 + std::int64_t{hours} * 60 + minutes;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    std::int64_t value = m_value.GetMinutes();
    value += step;
    // Each direction checks its own bound: a step down stops at the lower bound, a step up at the
    // scenario's end if there is a scenario.
    if (step < 0) {
        if (value < std::int64_t{m_lowerBound.GetMinutes()})
            value = m_lowerBound.GetMinutes();
    } else if (scenario != nullptr && value > std::int64_t{scenario->GetEndTime().GetMinutes()}) {
        value = scenario->GetEndTime().GetMinutes();
    }
    m_value = FPDateTime::FromMinutes(static_cast<std::uint32_t>(std::max<std::int64_t>(value, 0)));
    m_unset = false;
}

void FGTaskDateTimeControl::ShowValue(QPushButton& days, QPushButton& hours, QPushButton& minutes)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_unset || !m_value.IsSet() || scenario == nullptr) {
        days.setText(QString());
        hours.setText(QString());
        minutes.setText(QString());
        return;
    }
    const std::int64_t start = scenario->GetStartTime().GetMinutes();
    // Midnight of the first day, so that hours read as clock time even if the scenario starts at
    // 06:00: a value 1470 minutes after it shows Day 2, 00:30.
    const std::int64_t base = start - start % 1440;
    const std::int64_t d = std::int64_t{m_value.GetMinutes()} - base;
    days.setText(QStringLiteral("Day %1").arg(d / 1440 + 1));
    hours.setText(QString::asprintf("%02d", static_cast<int>((d / 60) % 24)));
    minutes.setText(QString::asprintf("%02d", static_cast<int>(d % 60)));
}
