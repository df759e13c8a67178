#pragma once

#include "frontend/KXLeftRightClickButtonControl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The unit icon style button: shows the style's name and cycles through
// "Traditional", "NATO (APP-6)" and "2525C" (left forward, right
// back, wrapping), telling its owner of every change.
class FGIconStyleControl final : public KXLeftRightClickButtonControl
{
public:
    static constexpr std::int32_t kControlId = 6416;

    explicit FGIconStyleControl(QWidget* parent);
    ~FGIconStyleControl() override;

    void SetValue(std::int32_t value);
    std::int32_t GetValue() const noexcept { return m_value; }
    const std::vector<std::string>& GetStyleNames() const noexcept { return m_names; }
    // Called with the control's notification code after each click.
    void SetNotify(std::function<void(std::int32_t code)> notify) { m_notify = std::move(notify); }
    static std::int32_t GetNotificationCode();

protected:
    void OnButtonTriggeredLeftClick() override;
    void OnButtonTriggeredRightClick() override;

private:
    std::int32_t m_value = 0;
    std::vector<std::string> m_names;
    std::function<void(std::int32_t)> m_notify;
};
