#pragma once

#include <QPushButton>

#include <functional>

// A push button that tells a left click from a right one (a left click with
// Shift held counts as a right one, as on the game's cycling buttons). The
// handler hears which, with the keys held at the click.
class KXLeftRightClickButton : public QPushButton
{
public:
    using Handler = std::function<void(bool right, Qt::KeyboardModifiers keys)>;

    explicit KXLeftRightClickButton(QWidget* parent);

    void SetHandler(Handler handler) { m_handler = std::move(handler); }

protected:
    // A derived button takes the clicks itself.
    virtual void OnLeftClick(Qt::KeyboardModifiers keys);
    virtual void OnRightClick(Qt::KeyboardModifiers keys);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Handler m_handler;
    bool m_rightDown = false;
};
