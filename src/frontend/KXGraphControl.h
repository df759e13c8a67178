#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A chart of data series over a common x axis: stacked columns, columns
// side by side, or lines, with the axes' labels and a legend of the
// series' names. A click on a series (its column, its line or its name in
// the legend) makes it the active series, drawn highlighted, and tells the
// holder (notification 0). Values are drawn as they are: the chart scales
// its y axis to the largest column (or stack) and never divides by zero.
class KXGraphControl : public QWidget
{
public:
    static constexpr int kStackedColumns = 0;
    static constexpr int kColumns = 1;
    static constexpr int kLines = 2;
    static constexpr int kSeriesChosenCode = 0;

    struct Series
    {
        std::string name;
        // (x, y) points; the x values are the chart's categories.
        std::vector<std::pair<int, double>> points;
    };

    explicit KXGraphControl(QWidget* parent = nullptr);

    void SetStyle(int style);
    int GetStyle() const noexcept { return m_style; }
    void SetAxisLabels(const QString& x, const QString& y);
    void AddSeries(Series series);
    void ClearSeries();
    const std::vector<Series>& GetSeries() const noexcept { return m_series; }
    // -1: none.
    void SetActiveSeries(int index);
    int GetActiveSeries() const noexcept { return m_active; }
    // The plot's size, and whether the control may grow past it.
    void SetDataPlotSize(QSize size);
    void AllowToExpand(bool allow);
    // The legend under the plot instead of beside it (a narrow chart).
    void SetLegendBelow(bool below);
    // What an empty chart says across its plot.
    void SetEmptyText(const QString& text) { m_emptyText = text; update(); }
    // Who hears the chart's notifications.
    void SetNotificationHandler(std::function<void(int)> handler) { m_notify = std::move(handler); }

    // The categories (sorted x values of every series).
    std::vector<int> GetCategories() const;
    // The series drawn at a point of the control, or -1.
    int SeriesAt(QPoint point) const;
    // Where a series' value of a category is drawn (its column or its line's
    // point), for the tests and the pictures; empty when it has none.
    QRect ValueRect(int series, int category) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect PlotRect() const;
    QRect LegendRect(int series) const;
    double ValueOf(int series, int category) const;
    double Scale() const;

    int m_style = kLines;
    QString m_xLabel;
    QString m_yLabel;
    std::vector<Series> m_series;
    int m_active = -1;
    QSize m_plotSize{180, 110};
    bool m_expand = false;
    bool m_legendBelow = false;
    std::function<void(int)> m_notify;
    QString m_emptyText;
};
