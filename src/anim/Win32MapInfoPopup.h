#pragma once

#include "foundation/FPPoint.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

// A small box of information drawn on the map beside a point, joined to it
// by a leader line. The kinds of popup measure and paint their content.
class Win32MapInfoPopup
{
public:
    static constexpr int kOffset = 32;
    static constexpr int kMargin = 4;

    Win32MapInfoPopup();
    virtual ~Win32MapInfoPopup();
    Win32MapInfoPopup(const Win32MapInfoPopup&) = delete;
    Win32MapInfoPopup& operator=(const Win32MapInfoPopup&) = delete;

    // The content's size with the popup's font selected.
    virtual void Measure(QPainter& painter, QSize& size) = 0;
    // The content, with the origin at the popup's top-left.
    virtual void Paint(QPainter& painter) = 0;

    void Hide() noexcept { m_shown = false; }
    bool IsShown() const noexcept { return m_shown; }
    FPPoint<std::int32_t> GetPoint() const noexcept { return m_point; }
    const QFont& GetFont() const noexcept { return m_font; }

    // Measure with the font, plus 2 each way.
    QSize MeasureWithFont(QPainter& painter);
    // The popup with its top-left at the point and a leader line from its
    // nearest edge point to the anchor.
    void DrawAt(QPainter& painter, QPoint topLeft, QPoint anchor);

    // Where a popup of the size goes beside the anchor: above right, below
    // right, above left, then below left, the first lying wholly inside the
    // client area less 4 pixels each side; false when none does.
    static bool ChoosePlace(QPoint anchor, QSize size, const QRect& client, QPoint& topLeft);
    // The point of the rectangle nearest the anchor, where the leader starts.
    static QPoint GetLeaderStart(const QRect& box, QPoint anchor);

protected:
    void Show(FPPoint<std::int32_t> point) noexcept
    {
        m_point = point;
        m_shown = true;
    }

private:
    QFont m_font;
    bool m_shown = false;
    FPPoint<std::int32_t> m_point = FPNullPoint;
};
