#pragma once

class QWidget;

// Which of the force data tabs' controls are the program's own: the base
// icon (6547), the equipment list (6548), the small state pictures (6555 to
// 6558, 6570, 6572 to 6575, 6578) and the action list (6583). The pane asks
// it for each of those places; any other id gets nothing and the pane makes a
// plain control.
class FGForceDataControlReplacer
{
public:
    // The control for the id, made with the parent and named "control<id>";
    // null for an id that is not one of the program's own.
    static QWidget* CreateReplacementControl(int id, QWidget* parent);
};
