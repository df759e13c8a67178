#pragma once

#include <QImage>
#include <QLabel>

// A picture control that starts with the placeholder picture its page laid
// out and shows whatever picture it is given next. The placeholder is kept
// apart, so the picture shown can always go back to it.
class SafeBitmapControl : public QLabel
{
public:
    explicit SafeBitmapControl(const QImage& placeholder, QWidget* parent = nullptr);

    void SetBitmap(const QImage& picture);
    const QImage& GetBitmap() const noexcept { return m_shown; }
    // Whether the placeholder has been replaced.
    bool HasReplacedInitial() const noexcept { return m_replaced; }

private:
    QImage m_shown;
    bool m_replaced = false;
};
