#pragma once

#include "anim/GameAnimForceData.h"

#include <QRect>
#include <QWidget>

#include <functional>

// The supplying base of a unit: its symbol and name, or "- No Supplying
// Base -". A click on the symbol or the name asks for the base (the pane
// selects it and brings it into view). The base is held by its model
// identity, so a base that has gone reads as none.
class FGForceIconControl : public QWidget
{
public:
    static constexpr int kIconWidth = 28;
    static constexpr int kIconHeight = 20;

    explicit FGForceIconControl(QWidget* parent = nullptr);

    void SetBase(const GameAnimForceData::Link& base);
    const GameAnimForceData::Link& GetBase() const noexcept { return m_base; }
    // The text drawn last: the base's name or the no-base text.
    const QString& GetText() const noexcept { return m_text; }
    void SetClickHandler(std::function<void()> handler) { m_onClick = std::move(handler); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    GameAnimForceData::Link m_base;
    QString m_text;
    QRect m_textRect;
    std::function<void()> m_onClick;
};
