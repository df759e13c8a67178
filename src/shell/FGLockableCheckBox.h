#pragma once

#include <QCheckBox>

// A check box that can be locked: locked, clicks and keys leave it as it
// is, while the program still sets it.
class FGLockableCheckBox final : public QCheckBox
{
public:
    FGLockableCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

    void SetLocked(bool locked) noexcept { m_locked = locked; }
    bool IsLocked() const noexcept { return m_locked; }

protected:
    bool hitButton(const QPoint& point) const override { return !m_locked && QCheckBox::hitButton(point); }
    void nextCheckState() override
    {
        if (!m_locked)
            QCheckBox::nextCheckState();
    }

private:
    bool m_locked = false;
};
