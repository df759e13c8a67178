#pragma once

#include <QAbstractButton>

// The tools tab's Cancel: back to the arrow tool, and the tab cleared. The
// cancel picture in dark red and "Cancel" while enabled, both in the
// disabled colour otherwise.
class FGCancelToolButtons final : public QAbstractButton
{
public:
    explicit FGCancelToolButtons(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
