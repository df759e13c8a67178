#pragma once

#include <QAbstractButton>
#include <QString>

// The orders tab's Cancel: drops the current map tool for the arrow. The
// cancel picture in dark red and "Cancel" while enabled; both in the
// disabled colour otherwise.
class FGCancelToolButton final : public QAbstractButton
{
public:
    explicit FGCancelToolButton(QWidget* parent);

    QString GetToolTipText() const { return QStringLiteral("Esc - Cancel"); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
