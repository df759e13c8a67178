#pragma once

#include "frontend/KXWidgetControl.h"
#include "net/KXSliderControl.h"

#include <QSlider>

// A horizontal slider that stops at its notches; the player moving it
// reports 1801 to its dialog. Notch -1 shows none (the handle is hidden).
class KXSliderWidget final : public KXWidgetControl<KXSliderControl, QSlider>
{
public:
    KXSliderWidget(KXDialog& dialog, std::int32_t id, QSlider* slider);

    void SetNotchCount(std::int32_t count) override;
    std::int32_t GetSelectedNotch() const override;
    void SetSelectedNotch(std::int32_t notch) override;

protected:
    QString TextOf(const QSlider&) const override { return {}; }
    void SetTextOf(QSlider&, const QString&) override {}

private:
    bool m_noNotch = false;
    // Set while the program moves the slider: only the player's moves report.
    bool m_programChange = false;
};
