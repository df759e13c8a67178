#pragma once

#include <QAbstractButton>
#include <QImage>

// A toggle button that shows a bitmap of the program instead of text: the
// button is the bitmap's size plus 4 pixels each way, drawn sunk by one
// pixel when selected. Each button toggles by itself.
class FGIconRadioButton final : public QAbstractButton
{
public:
    explicit FGIconRadioButton(QWidget* parent);

    // Replaces the picture with the bitmap resource of the number.
    void SetBitmap(int resourceId);
    // Places the button at the point with the bitmap's size plus 4 each way;
    // returns the rectangle it took, so buttons can be laid in a row.
    QRect Create(const QPoint& topLeft, int controlId, int bitmapId);
    int GetBitmapId() const noexcept { return m_bitmapId; }
    QSize GetBitmapSize() const { return m_bitmap.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_bitmap;
    int m_bitmapId = 0;
};
