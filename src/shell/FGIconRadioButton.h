#pragma once

#include <QAbstractButton>
#include <QImage>

// A toggle button that shows a bitmap of the program instead of text: the
// button is the bitmap's size plus 4 pixels each way, drawn sunk by one
// pixel when selected. Each button toggles by itself. Without its bitmap
// (content that lacks it) it is a plain button of the usual size showing
// its text, the caption, instead of an empty frame.
class FGIconRadioButton final : public QAbstractButton
{
public:
    // The bitmaps' usual size, the button's face when its bitmap is missing.
    static constexpr int kPlainFaceSize = 21;

    explicit FGIconRadioButton(QWidget* parent);

    // Replaces the picture with the bitmap resource of the number.
    void SetBitmap(int resourceId);
    // Places the button at the point with the bitmap's size plus 4 each way;
    // returns the rectangle it took, so buttons can be laid in a row.
    QRect Create(const QPoint& topLeft, int controlId, int bitmapId);
    int GetBitmapId() const noexcept { return m_bitmapId; }
    QSize GetBitmapSize() const { return m_bitmap.size(); }
    bool HasBitmap() const { return !m_bitmap.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_bitmap;
    int m_bitmapId = 0;
};
