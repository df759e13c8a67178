#pragma once

#include "foundation/FPObserver.h"

#include <QAbstractButton>
#include <QString>

#include <cstdint>

class FPSubject;

// The orders tab's air-strike button: the air-strike picture, the count of
// the local side's waiting sorties and "Airstrike", in the state colour. A
// radio button with the task buttons; it repaints as soon as the side
// reports its sorties changed (78003), without waiting for the minute.
class FGAirStrikeButton final : public QAbstractButton, public FPObserver
{
public:
    static constexpr std::int32_t kSortiesChangedCode = 78003;

    explicit FGAirStrikeButton(QWidget* parent);
    ~FGAirStrikeButton() override;

    // Places the button and hears the side (null: shows none waiting).
    void Create(const QRect& rect, FPSubject* side);
    QString GetToolTipText() const { return m_toolTip; }
    // The side's waiting sorties as last drawn.
    std::int32_t GetShownCount() const noexcept { return m_shownCount; }
    void Update(std::int32_t code, void* data) override;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t CountSorties() const;

    QString m_toolTip;
    FPSubject* m_side = nullptr;
    std::int32_t m_shownCount = 0;
};
