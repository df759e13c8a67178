/*
 * Ties a pane to its control: construction enters it in the control's list, still hidden, and
 * destruction takes it out.
 */
#include "shell/FGDataSummaryPane.h"

#include "shell/FGDataSummaryControl.h"

FGDataSummaryPane::FGDataSummaryPane(FGDataSummaryControl& control, std::int32_t id)
    : QWidget(&control), m_control(control), m_id(id)
{
    move(0, 0);
    resize(kWidth, 0);
    control.AddPane(this);
    hide();
}

FGDataSummaryPane::~FGDataSummaryPane()
{
    m_control.RemovePane(this);
}

void FGDataSummaryPane::RequestPane()
{
    m_control.RequestPane(this);
}
