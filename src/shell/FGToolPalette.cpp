/*
 * Fills the widget with a tab control whose orders page is made only for the old style, so
 * GetOrdersTab gives null in the new one.
 */
#include "shell/FGToolPalette.h"

#include "shell/FGOrdersTab.h"
#include "shell/FGToolsTab.h"

#include <QTabWidget>

FGToolPalette::FGToolPalette(QPoint at, QWidget* sideBar, bool newStyleInterface, QSize size) : QWidget(sideBar)
{
    setObjectName(QStringLiteral("toolPaletteTabs"));
    setGeometry(QRect(at, size));
    m_tabs = new QTabWidget(this);
    m_tabs->setGeometry(QRect(QPoint(0, 0), size));
    if (!newStyleInterface) {
        auto* page = new QWidget();
        m_orders = new FGOrdersTab();
        m_orders->CreateControls(QPoint(4, 4), page);
        m_tabs->addTab(page, QStringLiteral("Orders"));
    }
    auto* page = new QWidget();
    m_tools = new FGToolsTab();
    // Create moves the tab 4 pixels left, so it lands at (0, 4) of the page.
    m_tools->Create(QPoint(4, 4), page);
    m_tabs->addTab(page, QStringLiteral("Tools"));
    m_tabs->setCurrentIndex(0);
}
