#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QPushButton;

// One button per floating dialog, and "All": a click toggles the dialog of
// its type (1 to 15) or hides and brings back all of them. Its buttons are
// 25 wide, wider on a screen of more than 1366 pixels (each by a sixteenth
// of the difference), and the bar 436 plus that extra width. A right click
// does nothing.
class FGDialogToolBar final : public QWidget
{
public:
    static constexpr int kButtons = 16;
    static constexpr int kBaseWidth = 436;
    static constexpr std::int32_t kFirstId = 6835;
    static constexpr std::int32_t kButtonCode = 1001;

    // toggle: the dialog of a type (1 to 15) on or off; all: every dialog.
    FGDialogToolBar(int screenWidth, std::function<void(std::int32_t)> toggle, std::function<void()> all,
                    QWidget* parent);

    QPushButton* GetButton(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
    int GetExtraWidth() const noexcept { return m_extraWidth; }
    // The buttons' width and the bar's extra width on a screen of the width.
    static int ButtonWidth(int screenWidth);
    static int ExtraWidth(int screenWidth);
    // A control's notification; false when it is not the bar's own (the
    // default push buttons 1 and 2 among them), which goes no further.
    bool ReceiveNotification(std::int32_t code, std::int32_t controlId);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::array<QPushButton*, kButtons> m_buttons{};
    std::function<void(std::int32_t)> m_toggle;
    std::function<void()> m_all;
    int m_extraWidth = 0;
};
