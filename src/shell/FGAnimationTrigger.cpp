/*
 * Drives the credits from a timer: each timeout hands the current timer ID to OnTimer, which steps
 * the panel if the ID matches and a panel is set.
 */
#include "shell/FGAnimationTrigger.h"

#include "shell/FGScrollingCreditsControl.h"

#include <QTimer>

FGAnimationTrigger::FGAnimationTrigger(QWidget* parent) : QWidget(parent)
{
    setObjectName("trigger");
    setGeometry(0, 0, 0, 0);
    hide();
}

FGAnimationTrigger::~FGAnimationTrigger() = default;

void FGAnimationTrigger::StartTimer(std::int32_t id, int milliseconds)
{
    // Made once; a later start only changes the ID and restarts it.
    if (m_timer == nullptr) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(m_timerID); });
    }
    m_timerID = id;
    m_timer->start(milliseconds);
}

void FGAnimationTrigger::OnTimer(std::int32_t id)
{
    if (id == kTimerID && m_credits != nullptr)
        m_credits->Step();
}
