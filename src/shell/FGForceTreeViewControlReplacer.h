#pragma once

class QWidget;

// Which of the order-of-battle tab's controls is the program's own: the
// tree (206). Any other id gets nothing and the tab makes a plain control.
class FGForceTreeViewControlReplacer
{
public:
    static QWidget* CreateReplacementControl(int id, QWidget* parent);
};
