#pragma once

#include <QWidget>

class FGOrdersTab;
class FGToolsTab;
class QTabWidget;

// The side bar's palette: a tab control of 240 x 126 with the "Orders" tab
// (only in the old style of interface) and the "Tools" tab; the first tab
// is shown at first.
class FGToolPalette final : public QWidget
{
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 126;

    FGToolPalette(QPoint at, QWidget* sideBar, bool newStyleInterface);

    QTabWidget* GetTabs() const { return m_tabs; }
    FGOrdersTab* GetOrdersTab() const { return m_orders; }
    FGToolsTab* GetToolsTab() const { return m_tools; }

private:
    QTabWidget* m_tabs = nullptr;
    FGOrdersTab* m_orders = nullptr;
    FGToolsTab* m_tools = nullptr;
};
