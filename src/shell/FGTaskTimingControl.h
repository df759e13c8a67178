#pragma once

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

class KXLeftRightClickButton;
class QPushButton;

// A time or a duration set with three click buttons, days, hours and
// minutes ("Day 2" 07 : 05): a left click steps its part up, a right click
// down; minutes step by 5, or by 1 with Ctrl held. After each step the
// control shows the new value and tells its owner. A disabled control
// ignores clicks and tells nothing.
class FGTaskTimingControl : public QWidget
{
public:
    using ChangedHandler = std::function<void(FGTaskTimingControl&)>;

    explicit FGTaskTimingControl(QWidget* parent);

    // Places the control on the rectangle (pixels of the parent) under the
    // id; its buttons take the ids of the control's row.
    void Create(const QRect& rect, int id);
    void SetChangedHandler(ChangedHandler handler) { m_changed = std::move(handler); }
    int GetId() const noexcept { return m_id; }
    void Refresh();
    KXLeftRightClickButton* GetDaysButton() const noexcept { return m_days; }
    KXLeftRightClickButton* GetHoursButton() const noexcept { return m_hours; }
    KXLeftRightClickButton* GetMinutesButton() const noexcept { return m_minutes; }
    // The part buttons' ids of the control id (days, hours, minutes).
    static void GetPartIds(int controlId, int& days, int& hours, int& minutes);

protected:
    virtual void ShowValue(QPushButton& days, QPushButton& hours, QPushButton& minutes) = 0;
    // Negative numbers step down.
    virtual void Step(int days, int hours, int minutes) = 0;

private:
    void OnPartClicked(int part, bool down, Qt::KeyboardModifiers keys);

    KXLeftRightClickButton* m_days = nullptr;
    KXLeftRightClickButton* m_hours = nullptr;
    KXLeftRightClickButton* m_minutes = nullptr;
    ChangedHandler m_changed;
    int m_id = -1;
};
