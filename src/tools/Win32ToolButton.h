#pragma once

#include <QAbstractButton>
#include <QImage>

// A button of the task tool palette, 32 x 24, drawn by the program: the
// two-state frame picture (raised, or pressed while the button is down or
// checked) with the button's icon centred on it. Without the frame picture
// it shows its caption on a plain face.
class Win32ToolButton : public QAbstractButton
{
public:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 24;
    // The drawing states: raised and enabled, pressed, disabled.
    enum State { kRaised = 0, kPressed = 1, kDisabled = 2 };

    Win32ToolButton(const QString& caption, int id, QWidget* parent);

    // Whether the frame picture was there to draw on when the button was made.
    bool HasFrame() const { return m_frame.size() == QSize(2 * kWidth, kHeight); }
    // The button drawn in a state, as its paint does.
    QImage DrawLook(State state) const;
    State GetState() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The icon over the frame; nothing in the base.
    virtual void DrawContent(QPainter& painter, State state) const;

    // A picture of the program under Graphics/UI/Bitmaps, with its white
    // made transparent when keyed, loaded once; null when missing.
    static QImage LoadKeyed(const char* name, bool keyed = true);
    // The icon cut from the sheet, drawn centred (a pixel lower while pressed).
    static void DrawCentred(QPainter& painter, const QImage& sheet, const QRect& source, State state);

    // The sheet the icon comes from, loaded when the button is made.
    QImage m_sheet;

private:
    void Paint(QPainter& painter, State state) const;

    QImage m_frame;
};

// A task button: the icon of its task type from the task icon sheet (the
// disabled icon 48 pixels lower).
class Win32TaskToolButton final : public Win32ToolButton
{
public:
    Win32TaskToolButton(const QString& caption, int id, int taskType, QWidget* parent);
    int GetTaskType() const noexcept { return m_taskType; }

protected:
    void DrawContent(QPainter& painter, State state) const override;

private:
    int m_taskType;
};

// The supply entry point's button: its icon from its sheet.
class Win32SEPButton final : public Win32ToolButton
{
public:
    Win32SEPButton(const QString& caption, int id, QWidget* parent);

protected:
    void DrawContent(QPainter& painter, State state) const override;
};
