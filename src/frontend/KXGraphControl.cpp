/*
 * Draws the chart and finds what lies under a click from the same geometry: PlotRect places the
 * plot, Scale sets the y range, and ValueRect turns a series and a category into the rectangle
 * that both paintEvent and SeriesAt use, so clicks match the picture. Categories, values and scale
 * are not stored but worked out again from m_series at each call. The setters keep their value and
 * ask Qt for a repaint, a new layout or both. A left click on a series makes it active and then
 * calls the handler.
 */
#include "frontend/KXGraphControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kGraphLeft = 36;
constexpr int kGraphBottom = 34;
constexpr int kGraphLegendGap = 10;
constexpr int kGraphSwatch = 10;

QColor KXGraphColour(int index)
{
    static const QColor colours[] = {QColor(40, 90, 190),  QColor(210, 120, 30), QColor(40, 150, 70),
                                     QColor(180, 40, 50),  QColor(120, 70, 170), QColor(20, 150, 160),
                                     QColor(150, 120, 40), QColor(90, 90, 90)};
    // Colours repeat after eight series: index 8 gets the first colour again.
    return colours[static_cast<std::size_t>(index) % (sizeof(colours) / sizeof(colours[0]))];
}

QString KXGraphNumber(double value)
{
    // Rounds to one decimal, then keeps at most 4 significant digits: 12.34 becomes 12.3, and
    // 12340 becomes 1.234e+04.
    return QString::number(std::round(value * 10.0) / 10.0, 'g', 4);
}

// The distance from p to the segment from a to b, not to the endless line: t is the nearest
// point's place along the segment, held between 0 and 1. For p (3, 4), a (0, 0) and b (2, 0), t is
// 6 / 4 = 1.5, clamped to 1, and the distance is hypot(1, 4), about 4.12.
double KXGraphDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    // This is the squared length; it is 0 when a and b coincide, and the distance to a is then
    // returned without a division.
    const double length = ab.x() * ab.x() + ab.y() * ab.y();
    double t = length > 0 ? ((p - a).x() * ab.x() + (p - a).y() * ab.y()) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + ab * t;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}
// Room above the plot for the y axis' label over the top value.
int KXGraphTop(const QFontMetrics& metrics)
{
    return metrics.height() * 3 / 2 + 2;
}

int KXGraphLegendWidth(const QFontMetrics& plain, const std::vector<KXGraphControl::Series>& series)
{
    // The active series' name is bold: a tenth more room.
    const QFontMetrics& metrics = plain;
    int width = 0;
    for (const auto& entry : series)
        width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(entry.name)) * 11 / 10);
    // The widest name decides: 100 pixels become 110 with the room for bold, and 18 more for the
    // swatch and gaps make 128.
    return series.empty() ? 0 : width + kGraphSwatch + 8;
}

} // namespace

KXGraphControl::KXGraphControl(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background with this attribute, so paintEvent must go on filling the
    // whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KXGraphControl::SetStyle(int style)
{
    if (style < kStackedColumns || style > kLines)
        return;
    m_style = style;
    update();
}

void KXGraphControl::SetAxisLabels(const QString& x, const QString& y)
{
    m_xLabel = x;
    m_yLabel = y;
    update();
}

void KXGraphControl::AddSeries(Series series)
{
    m_series.push_back(std::move(series));
    updateGeometry();
    update();
}

void KXGraphControl::ClearSeries()
{
    m_series.clear();
    // An old index would point past the emptied list, and paintEvent draws any m_active from 0 up
    // without checking its range.
    m_active = -1;
    updateGeometry();
    update();
}

void KXGraphControl::SetActiveSeries(int index)
{
    // An index outside the list becomes -1, so a series must be added before it can be made
    // active.
    m_active = index >= 0 && static_cast<std::size_t>(index) < m_series.size() ? index : -1;
    update();
}

void KXGraphControl::SetDataPlotSize(QSize size)
{
    m_plotSize = size;
    updateGeometry();
    update();
}

void KXGraphControl::AllowToExpand(bool allow)
{
    m_expand = allow;
    // Fixed holds the widget to sizeHint; Expanding lets a layout give it more, and PlotRect then
    // works from the widget's real size instead of m_plotSize.
    setSizePolicy(allow ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                  allow ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    updateGeometry();
}

void KXGraphControl::SetLegendBelow(bool below)
{
    m_legendBelow = below;
    updateGeometry();
    update();
}

std::vector<int> KXGraphControl::GetCategories() const
{
    std::vector<int> categories;
    for (const Series& series : m_series)
        for (const auto& point : series.points)
            categories.push_back(point.first);
    std::sort(categories.begin(), categories.end());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
    return categories;
}

// Points of one series that share an x value add up: (3, 2.0) and (3, 1.5) give 3.5. A missing
// category, a negative sum and an infinite one give 0. The series index is not checked here and
// must be valid.
double KXGraphControl::ValueOf(int series, int category) const
{
    double value = 0;
    for (const auto& point : m_series[static_cast<std::size_t>(series)].points)
        if (point.first == category)
            value += point.second;
    // A value that is not a number is drawn as nothing.
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

double KXGraphControl::Scale() const
{
    double scale = 0;
    for (const int category : GetCategories()) {
        double stack = 0;
        for (int s = 0; s < static_cast<int>(m_series.size()); ++s) {
            const double value = ValueOf(s, category);
            // Stacked columns need the sum, the other styles the largest value: 3 and 5 in one
            // category give 8 stacked and 5 otherwise.
            stack = m_style == kStackedColumns ? stack + value : std::max(stack, value);
        }
        scale = std::max(scale, stack);
    }
    // A chart that is empty or holds only zeros scales to 1, because ValueRect divides by this.
    return scale > 0 ? scale : 1.0;
}

QRect KXGraphControl::PlotRect() const
{
    if (!m_expand)
        return QRect(QPoint(kGraphLeft, KXGraphTop(fontMetrics())), m_plotSize);
    const int line = fontMetrics().height() + 2;
    const int legend = m_legendBelow ? 0 : KXGraphLegendWidth(fontMetrics(), m_series) + 2 * kGraphLegendGap;
    const int below = m_legendBelow ? line * static_cast<int>(m_series.size()) : 0;
    // The plot gets what the margins and legend leave, but at least 40 pixels: a widget 300 wide
    // with a legend of 128 beside the plot leaves 300 - 36 - 148 - 4 = 112.
    const int width = std::max(40, this->width() - kGraphLeft - legend - 4);
    const int height = std::max(40, this->height() - KXGraphTop(fontMetrics()) - kGraphBottom - below);
    return QRect(kGraphLeft, KXGraphTop(fontMetrics()), width, height);
}

QRect KXGraphControl::LegendRect(int series) const
{
    const QRect plot = PlotRect();
    const int line = fontMetrics().height() + 2;
    if (m_legendBelow)
        return QRect(plot.left(), plot.bottom() + kGraphBottom - 2 + series * line,
                     KXGraphLegendWidth(fontMetrics(), m_series), line);
    return QRect(plot.right() + kGraphLegendGap, plot.top() + series * line, KXGraphLegendWidth(fontMetrics(), m_series),
                 line);
}

QSize KXGraphControl::sizeHint() const
{
    const int legend = KXGraphLegendWidth(fontMetrics(), m_series);
    const int line = fontMetrics().height() + 2;
    if (m_legendBelow)
        return QSize(kGraphLeft + std::max(m_plotSize.width(), legend) + 4,
                     KXGraphTop(fontMetrics()) + m_plotSize.height() + kGraphBottom +
                         line * static_cast<int>(m_series.size()));
    return QSize(kGraphLeft + m_plotSize.width() + 2 * kGraphLegendGap + legend,
                 KXGraphTop(fontMetrics()) + m_plotSize.height() + kGraphBottom);
}

QSize KXGraphControl::minimumSizeHint() const
{
    // Returning the hint keeps layouts from shrinking the chart below m_plotSize and its margins,
    // even when it may expand.
    return sizeHint();
}

QRect KXGraphControl::ValueRect(int series, int category) const
{
    if (series < 0 || static_cast<std::size_t>(series) >= m_series.size())
        return {};
    const std::vector<int> categories = GetCategories();
    const auto at = std::find(categories.begin(), categories.end(), category);
    if (at == categories.end())
        return {};
    const QRect plot = PlotRect();
    // Each category gets an equal slot: a plot 180 wide with 3 categories has slots of 60, the
    // second starting 60 pixels from the plot's left.
    const double slot = static_cast<double>(plot.width()) / static_cast<double>(categories.size());
    const double left = plot.left() + slot * static_cast<double>(at - categories.begin());
    const double scale = Scale();
    const auto height = [&plot, scale](double value) { return value / scale * plot.height(); };
    const double value = ValueOf(series, category);
    switch (m_style) {
    case kStackedColumns: {
        double below = 0;
        for (int s = 0; s < series; ++s)
            below += ValueOf(s, category);
        // The stack grows upwards; bottom() is the last row inside the plot, so + 1 gives its
        // lower edge. With scale 8, height 110 and values 3 then 5, the second column reaches from
        // 41.25 to 110 pixels above that edge.
        const double bottom = plot.bottom() + 1 - height(below);
        const double top = bottom - height(value);
        return QRectF(QPointF(left + slot * 0.2, top), QPointF(left + slot * 0.8, bottom)).toRect();
    }
    case kColumns: {
        // The series share the middle 80% of the slot: with a slot of 60 and 2 series, each column
        // is 24 wide, the first from 6 to 30 and the second from 30 to 54.
        const double width = slot * 0.8 / static_cast<double>(m_series.size());
        const double x = left + slot * 0.1 + width * series;
        return QRectF(QPointF(x, plot.bottom() + 1 - height(value)), QPointF(x + width, plot.bottom() + 1)).toRect();
    }
    default: {
        // A line's point gets a 6 x 6 box in the middle of the slot, even for a value of 0, so the
        // line drops to the axis at a category the series lacks.
        const QPointF point(left + slot / 2, plot.bottom() + 1 - height(value));
        return QRectF(point - QPointF(3, 3), QSizeF(6, 6)).toRect();
    }
    }
}

int KXGraphControl::SeriesAt(QPoint point) const
{
    for (int s = 0; s < static_cast<int>(m_series.size()); ++s)
        if (LegendRect(s).contains(point))
            return s;
    const std::vector<int> categories = GetCategories();
    // The active series is drawn last, on top: it is found first.
    std::vector<int> order;
    if (m_active >= 0)
        order.push_back(m_active);
    // The others follow in the reverse of their drawing order, so the one on top wins: with 4
    // series and 1 active, the order is 1, 3, 2, 0.
    for (int s = static_cast<int>(m_series.size()) - 1; s >= 0; --s)
        if (s != m_active)
            order.push_back(s);
    for (const int s : order) {
        QPointF previous;
        bool first = true;
        for (const int category : categories) {
            const QRect rect = ValueRect(s, category);
            if (m_style != kLines) {
                // A column without height is not drawn, so it cannot be hit.
                if (rect.height() > 0 && rect.contains(point))
                    return s;
                continue;
            }
            if (rect.adjusted(-2, -2, 2, 2).contains(point))
                return s;
            const QPointF centre = QRectF(rect).center();
            // Tests the segment from the category before to this one, with 3 pixels of tolerance;
            // the first category has no segment.
            if (!first && KXGraphDistance(point, previous, centre) <= 3.0)
                return s;
            previous = centre;
            first = false;
        }
    }
    return -1;
}

void KXGraphControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int series = SeriesAt(event->position().toPoint());
    if (series < 0)
        return;
    // The series is made active before the handler runs, since the handler gets only the code and
    // has to ask GetActiveSeries.
    SetActiveSeries(series);
    if (m_notify)
        m_notify(kSeriesChosenCode);
}

void KXGraphControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect plot = PlotRect();
    painter.fillRect(plot, Qt::white);
    const QColor ink(40, 40, 40);
    const QFontMetrics metrics(font());
    const std::vector<int> categories = GetCategories();
    const double scale = Scale();
    // The y axis: 0, half and the largest value, with faint lines across.
    for (int step = 0; step <= 2; ++step) {
        // The - 1 keeps the top line inside the plot: with a height of 110, the lines lie 0, 54
        // and 109 rows above the bottom row.
        const int y = plot.bottom() - (plot.height() - 1) * step / 2;
        painter.setPen(QColor(220, 220, 220));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(ink);
        painter.drawText(QRect(0, y - metrics.height() / 2, kGraphLeft - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, KXGraphNumber(scale * step / 2.0));
    }
    painter.setPen(ink);
    painter.drawText(QRect(0, 0, kGraphLeft - 4, metrics.height()), Qt::AlignRight | Qt::AlignTop, m_yLabel);
    if (!categories.empty()) {
        const double slot = static_cast<double>(plot.width()) / static_cast<double>(categories.size());
        for (std::size_t i = 0; i < categories.size(); ++i) {
            const QRect cell(static_cast<int>(plot.left() + slot * static_cast<double>(i)), plot.bottom() + 2,
                             static_cast<int>(slot), metrics.height());
            painter.drawText(cell, Qt::AlignHCenter | Qt::AlignTop, QString::number(categories[i]));
        }
    }
    painter.drawText(QRect(plot.left(), plot.bottom() + 2 + metrics.height(), plot.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, m_xLabel);
    painter.setRenderHint(QPainter::Antialiasing, m_style == kLines);
    const auto drawSeries = [&](int s) {
        const QColor colour = KXGraphColour(s);
        const bool active = s == m_active;
        if (m_style == kLines) {
            QPainterPath path;
            bool first = true;
            for (const int category : categories) {
                const QPointF point = QRectF(ValueRect(s, category)).center();
                if (first)
                    path.moveTo(point);
                else
                    path.lineTo(point);
                first = false;
            }
            painter.setPen(QPen(colour, active ? 3.5 : 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            painter.setBrush(colour);
            for (const int category : categories)
                painter.drawEllipse(QRectF(ValueRect(s, category)).adjusted(1, 1, -1, -1));
            return;
        }
        for (const int category : categories) {
            const QRect column = ValueRect(s, category);
            if (column.height() <= 0)
                continue;
            painter.fillRect(column, active ? colour.lighter(125) : colour);
            painter.setPen(active ? QPen(Qt::black, 2) : QPen(colour.darker(140), 1));
            painter.setBrush(Qt::NoBrush);
            // fillRect covers exactly the column, but drawRect with a one pixel pen reaches one
            // pixel further right and down, hence the - 1.
            painter.drawRect(column.adjusted(0, 0, -1, -1));
        }
    };
    for (int s = 0; s < static_cast<int>(m_series.size()); ++s)
        if (s != m_active)
            drawSeries(s);
    if (m_active >= 0)
        drawSeries(m_active);
    // drawSeries leaves its own pen, brush and smoothing on the painter, so they are set again for
    // the frame and legend.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ink);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    for (int s = 0; s < static_cast<int>(m_series.size()); ++s) {
        const QRect entry = LegendRect(s);
        const QRect swatch(entry.left(), entry.center().y() - kGraphSwatch / 2, kGraphSwatch, kGraphSwatch);
        painter.fillRect(swatch, KXGraphColour(s));
        painter.setPen(ink);
        painter.drawRect(swatch);
        QFont font = painter.font();
        // Bold is set or cleared for each entry, as it would otherwise stay on for the names after
        // the active one.
        font.setBold(s == m_active);
        painter.setFont(font);
        painter.drawText(entry.adjusted(kGraphSwatch + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(m_series[static_cast<std::size_t>(s)].name));
    }
    if (m_series.empty()) {
        painter.setPen(QColor(120, 120, 120));
        painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
    }
}
