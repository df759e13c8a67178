/*
 * Puts a QSlider behind the slider interface, with notch numbers as slider values. valueChanged
 * fires for the program's changes too, so m_programChange silences the report while a setter runs.
 */
#include "frontend/KXSliderWidget.h"

#include "net/KXDialog.h"
#include "net/KXNotification.h"

KXSliderWidget::KXSliderWidget(KXDialog& dialog, std::int32_t id, QSlider* slider)
    : KXWidgetControl(dialog, id, slider)
{
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(1);
    QObject::connect(slider, &QSlider::valueChanged, slider, [this](int) {
        if (m_programChange)
            return;
        m_noNotch = false;
        Dialog().ReceiveNotification(KXNotification::kSliderMoved, this);
    });
}

void KXSliderWidget::SetNotchCount(std::int32_t count)
{
    if (QSlider* slider = GetWidget())
    {
        m_programChange = true;
        // Five notches give the range 0 to 4. A smaller range can pull the value down and emit
        // valueChanged, hence the flag around it.
        slider->setRange(0, count > 0 ? count - 1 : 0);
        m_programChange = false;
    }
}

std::int32_t KXSliderWidget::GetSelectedNotch() const
{
    return GetWidget() == nullptr || m_noNotch ? -1 : GetWidget()->value();
}

void KXSliderWidget::SetSelectedNotch(std::int32_t notch)
{
    QSlider* slider = GetWidget();
    if (slider == nullptr)
        return;
    // The slider's range starts at 0, so a negative notch is kept in this flag while the slider
    // itself stands at 0.
    m_noNotch = notch < 0;
    m_programChange = true;
    slider->setValue(m_noNotch ? 0 : notch);
    m_programChange = false;
}
