#pragma once

#include <QWidget>

#include <cstdint>

class FGDataSummaryControl;

// A pane of the data summary control, which shows at most one of its panes
// at a time. Refresh brings the pane up to date and says whether it wants
// to be shown; RefreshShown is the once-a-minute refresh of the shown pane.
class FGDataSummaryPane : public QWidget
{
public:
    static constexpr int kWidth = 224;

    // Adds the pane to the control (created hidden at its top-left corner).
    FGDataSummaryPane(FGDataSummaryControl& control, std::int32_t id);
    ~FGDataSummaryPane() override;

    virtual bool Refresh() = 0;
    virtual bool RefreshShown() { return Refresh(); }
    // The pane asks to be shown at the control's next choice.
    void RequestPane();

    std::int32_t GetPaneId() const noexcept { return m_id; }
    FGDataSummaryControl& GetControl() const noexcept { return m_control; }

private:
    FGDataSummaryControl& m_control;
    std::int32_t m_id;
};
