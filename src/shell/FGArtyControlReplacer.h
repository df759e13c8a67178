#pragma once

class QWidget;

// Which of the fire support tab's controls is the program's own: the list
// of bombarding units (1861). Any other id gets nothing and the tab makes a
// plain control.
class FGArtyControlReplacer
{
public:
    static QWidget* CreateReplacementControl(int id, QWidget* parent);
};
