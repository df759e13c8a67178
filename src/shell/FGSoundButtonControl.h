#pragma once

#include <QAbstractButton>
#include <QRect>

#include <memory>

class QImage;

// A small picture button of the sound level control: it draws one part of
// a shared picture while it is up and another while it is held down, at its
// top-left corner, with the picture's transparent pixels left undrawn.
//
// The picture is shared, not owned by any one button: each button holds it
// for as long as it draws, so no button or control that goes first can take
// it from one still on screen.
class FGSoundButtonControl final : public QAbstractButton
{
public:
    FGSoundButtonControl(std::shared_ptr<const QImage> image, const QRect& up, const QRect& down,
                         QWidget* parent = nullptr);

    const QRect& GetUpRect() const noexcept { return m_up; }
    const QRect& GetDownRect() const noexcept { return m_down; }
    const std::shared_ptr<const QImage>& GetImage() const noexcept { return m_image; }
    // The part of the picture drawn now.
    const QRect& GetShownRect() const noexcept { return isDown() ? m_down : m_up; }

    QSize sizeHint() const override { return m_up.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const QImage> m_image;
    QRect m_up;
    QRect m_down;
};
