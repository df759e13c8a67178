#pragma once

#include "foundation/FPSubject.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QMenu;

// The start screen: the main-menu picture over the whole main window with
// seven image buttons, NEW, LOAD, REPLAY, HOST, JOIN, ABOUT and QUIT, laid
// out on a 1920 x 1080 reference canvas and scaled to the window. The button
// under the mouse is highlighted; a click becomes a command of the main
// window. A right click offers the options. Sounds are silent here.
//
// Reports its end to its observers with 13002 and itself as data. Deletes
// itself once closed, unless a press is still running: then the press
// deletes it when it returns.
class StartupWindow final : public QWidget, public FPSubject
{
public:
    static constexpr std::int32_t kClosedCode = 13002;
    static constexpr int kTimerPeriodMilliseconds = 200;
    static constexpr std::int32_t kNewCommand = 1134;
    static constexpr std::int32_t kLoadCommand = 32797;
    static constexpr std::int32_t kReplayCommand = 1133;
    static constexpr std::int32_t kHostCommand = 1577;
    static constexpr std::int32_t kJoinCommand = 1920;
    static constexpr std::int32_t kAboutCommand = 1990;
    static constexpr std::int32_t kQuitCommand = 1821;
    static constexpr std::int32_t kOptionsCommand = 7437;

    struct Button
    {
        QRect screen;
        QRect normalImage;
        QRect highlightedImage;
        std::string name;
    };

    // Commands go to the main window through this call, synchronously.
    using CommandSink = std::function<void(std::int32_t command)>;

    explicit StartupWindow(CommandSink sink);
    ~StartupWindow() override;

    // A visible child filling the parent.
    bool Create(QWidget* parent);

    // The screen rectangle of a button in a client area of that size.
    static QRect ScreenRectFor(int index, QSize client);
    const std::array<Button, 7>& GetButtons() const noexcept { return m_buttons; }
    std::optional<int> GetHovered() const noexcept { return m_hovered; }
    bool IsBusy() const noexcept { return m_busy > 0; }
    bool IsTimerRunning() const noexcept { return m_timer != 0; }
    QMenu* GetPopupMenu() const { return m_popupMenu; }

    void PressButton(int index, bool shiftHeld);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOutButtons();
    void OnOwnCommand(std::int32_t command);
    void Destroy();

    CommandSink m_sink;
    std::array<Button, 7> m_buttons;
    std::optional<int> m_hovered;
    int m_timer = 0;
    int m_busy = 0;
    bool m_destroyed = false;
    bool m_chatterStarted = false;
    QMenu* m_popupMenu = nullptr;
};
