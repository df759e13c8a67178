#pragma once

#include "frontend/KXLeftRightClickButtonControl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A button that shows one of a few style names and cycles through them (left
// forward, right back, wrapping), telling its owner of every change with
// its notification code. The unit icon and footprint style buttons are two.
class FGStyleCycleControl : public KXLeftRightClickButtonControl
{
public:
    ~FGStyleCycleControl() override;

    // A value outside the names shows the first.
    void SetValue(std::int32_t value);
    std::int32_t GetValue() const noexcept { return m_value; }
    const std::vector<std::string>& GetStyleNames() const noexcept { return m_names; }
    // Called with the control's notification code after each click.
    void SetNotify(std::function<void(std::int32_t code)> notify) { m_notify = std::move(notify); }

protected:
    FGStyleCycleControl(QWidget* parent, std::int32_t controlId, std::vector<std::string> names,
                        std::int32_t notificationCode);

    void OnButtonTriggeredLeftClick() override;
    void OnButtonTriggeredRightClick() override;

private:
    void Step(std::int32_t value);

    std::int32_t m_value = 0;
    std::vector<std::string> m_names;
    std::int32_t m_notificationCode = 0;
    std::function<void(std::int32_t)> m_notify;
};
