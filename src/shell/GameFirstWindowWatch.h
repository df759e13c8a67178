#pragma once

#include <QObject>

#include <functional>

// Runs an action once, from the event loop, as soon as the first window of
// the program is on the screen (exposed); until then the loop is left to
// show it. The start-up's slow steps that no first window needs (the audio
// device's probe) wait for it, so the player sees a window sooner. Installed
// on the application; it removes itself once it ran. Should no window come
// up at all, the action runs after a fallback delay all the same.
class GameFirstWindowWatch final : public QObject
{
public:
    static constexpr int kFallbackMilliseconds = 3000;

    explicit GameFirstWindowWatch(std::function<void()> action);
    ~GameFirstWindowWatch() override;

    // Whether the action ran.
    bool HasRun() const noexcept { return m_ran; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Queues the action for the loop's next turn (once).
    void Queue();
    void Run();

    std::function<void()> m_action;
    bool m_queued = false;
    bool m_ran = false;
};
