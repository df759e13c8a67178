#pragma once

#include <QWidget>

#include <cstdint>

class FGScrollingCreditsControl;
class QTimer;

// A hidden child of the about box whose timer moves the credits on: every
// 18 ms one step, and the panel is painted again.
class FGAnimationTrigger final : public QWidget
{
public:
    static constexpr std::int32_t kTimerID = 2002;
    static constexpr int kPeriodMilliseconds = 18;

    explicit FGAnimationTrigger(QWidget* parent);
    ~FGAnimationTrigger() override;

    void SetCredits(FGScrollingCreditsControl* credits) { m_credits = credits; }
    void StartTimer(std::int32_t id, int milliseconds);
    // A tick of the timer of that ID; only the credits' timer steps them.
    void OnTimer(std::int32_t id);
    QTimer* GetTimer() const { return m_timer; }
    std::int32_t GetTimerID() const noexcept { return m_timerID; }

private:
    FGScrollingCreditsControl* m_credits = nullptr;
    QTimer* m_timer = nullptr;
    std::int32_t m_timerID = 0;
};
