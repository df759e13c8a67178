#pragma once

#include <QAbstractButton>
#include <QString>

#include <cstdint>

// One task type's button of the orders tab, 37 x 24: the task's icon centred,
// in the state colour (shifted 2 pixels right and down while pressed). It
// acts as a radio button: a click presses it, and the tab releases the
// others as the tool changes. Without the icon strip it shows the task's name.
class FGTaskToolButton final : public QAbstractButton
{
public:
    static constexpr int kWidth = 37;
    static constexpr int kHeight = 24;

    explicit FGTaskToolButton(QWidget* parent);

    // Places the button and builds its tooltip: the task's hot key name and
    // " - " when it has one, then the task type's name.
    void Create(QPoint at, std::int32_t taskType);
    std::int32_t GetTaskType() const noexcept { return m_taskType; }
    QString GetToolTipText() const { return m_toolTip; }
    // Whether it draws its icon (false: its caption).
    bool HasPicture() const;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t m_taskType = 0;
    QString m_toolTip;
};
