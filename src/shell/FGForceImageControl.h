#pragma once

#include <QWidget>

// A small picture of a unit's state beside a figure: 3 foot movement, 4
// motorised movement, 5 "should deploy". Its tool tip says what it means.
class FGForceImageControl : public QWidget
{
public:
    static constexpr int kFoot = 3;
    static constexpr int kMotorised = 4;
    static constexpr int kShouldDeploy = 5;

    explicit FGForceImageControl(QWidget* parent = nullptr);

    void SetImage(int image);
    int GetImage() const noexcept { return m_image; }
    void SetToolTipText(const QString& text);
    // Null when there is no tool tip.
    const QString* GetToolTipText() const { return m_tip.isEmpty() ? nullptr : &m_tip; }

    QSize sizeHint() const override { return QSize(16, 14); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_image = 6;
    QString m_tip;
};
