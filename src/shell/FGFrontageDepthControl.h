#pragma once

#include "shell/KXLeftRightClickButton.h"

#include <array>
#include <cstdint>

// The frontage or the depth of a task in metres, stepped through the five
// values its pane worked out for the task's formation and size ("4000m"),
// or "Auto" when the task leaves it to the units. A left click goes to the
// next larger step (from "Auto" or the largest: the smallest), a right
// click to the next smaller (from "Auto" or the smallest: the largest); the
// owner hears each step.
class FGFrontageDepthControl final : public KXLeftRightClickButton
{
public:
    static constexpr std::int32_t kDepth = 0;
    static constexpr std::int32_t kFrontage = 1;
    using Steps = std::array<std::int32_t, 5>;
    using StepHandler = std::function<void(FGFrontageDepthControl&)>;

    // steps: the owning pane's list for this kind (the pane keeps it).
    FGFrontageDepthControl(QWidget* parent, std::int32_t kind, const Steps* steps);

    std::int32_t GetKind() const noexcept { return m_kind; }
    void SetAutomatic(bool automatic);
    bool IsAutomatic() const noexcept { return m_automatic; }
    // 0 makes it automatic (its value then the first step).
    void SetValue(std::int32_t metres);
    // 0 while automatic.
    std::int32_t GetValue() const noexcept { return m_automatic ? 0 : m_value; }
    void SetStepHandler(StepHandler handler) { m_stepped = std::move(handler); }

protected:
    void OnLeftClick(Qt::KeyboardModifiers keys) override;
    void OnRightClick(Qt::KeyboardModifiers keys) override;

private:
    void ShowText();

    std::int32_t m_kind;
    const Steps* m_steps;
    std::int32_t m_value;
    bool m_automatic = false;
    StepHandler m_stepped;
};
