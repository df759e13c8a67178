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

    // size: where the holder has other room (the tabs' buttons need 234 x
    // 127 pixels with the tab bar of the interface's style).
    FGToolPalette(QPoint at, QWidget* sideBar, bool newStyleInterface, QSize size = QSize(kWidth, kHeight));

    QTabWidget* GetTabs() const { return m_tabs; }
    FGOrdersTab* GetOrdersTab() const { return m_orders; }
    FGToolsTab* GetToolsTab() const { return m_tools; }

private:
    QTabWidget* m_tabs = nullptr;
    FGOrdersTab* m_orders = nullptr;
    FGToolsTab* m_tools = nullptr;
};
