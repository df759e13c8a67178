#pragma once

#include <QWidget>

// A bar filled to a percentage (0 to 100, clipped), with an optional mark at
// a start percentage (what the value was at the start: the bar then shows how
// much has been lost). The tool tip is set by whoever fills the bar.
class KXPercentageBarControl : public QWidget
{
public:
    // Colour sets: 0 the default green, 1 blue, 4 red (a value that is bad
    // when high).
    explicit KXPercentageBarControl(QWidget* parent = nullptr);

    void SetPercentage(int percent);
    int GetPercentage() const noexcept { return m_percent; }
    // -1: no start mark.
    void SetStartPercentage(int percent);
    int GetStartPercentage() const noexcept { return m_start; }
    void SetPercentageBarColor(int colour);
    int GetPercentageBarColor() const noexcept { return m_colour; }

    QSize sizeHint() const override { return QSize(110, 14); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_percent = 0;
    int m_start = -1;
    int m_colour = 0;
};
