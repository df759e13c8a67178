#pragma once

#include "tools/ToolPalette.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class FGAirStrikeButton;
class FGCancelToolButton;
class FGTaskToolButton;
class QLabel;
class QPushButton;

// Where the player picks the next order: fourteen task buttons (a press
// takes the new-task tool of the type; the next click on the map gives
// the order), the air strike with the side's waiting sorties and the times
// to the earliest and the latest of them, Reattach (the one selected unit
// goes back under its headquarters' order) and Cancel (back to the arrow).
// The button of the tool in use shows pressed; the buttons are enabled from
// the selection and the game. 226 x 96 pixels. Interface thread only.
class FGOrdersTab final : public QWidget, public ToolPalette
{
public:
    static constexpr int kWidth = 226;
    static constexpr int kHeight = 96;
    static constexpr std::int32_t kReattachId = 1482;
    static constexpr std::int32_t kCancelId = 1426;
    static constexpr std::int32_t kAirStrikeId = 1410;
    static constexpr std::int32_t kEarliestId = 7400;
    static constexpr std::int32_t kLatestId = 7401;
    static constexpr std::int32_t kReattachRequestCode = 819918;
    static constexpr const char* kNoTime = "00:00:00";

    FGOrdersTab();
    ~FGOrdersTab() override;

    // Makes the tab and its controls at the origin in the parent, then
    // attaches to the current document, which brings every button up to date.
    void CreateControls(QPoint origin, QWidget* parent);

    // The task types of the buttons, in their order.
    static const std::vector<std::int32_t>& GetTaskTypes();
    FGTaskToolButton* GetTaskButton(std::int32_t taskType) const;
    const std::vector<FGTaskToolButton*>& GetTaskButtons() const noexcept { return m_taskButtons; }
    QPushButton* GetReattachButton() const { return m_reattach; }
    FGCancelToolButton* GetCancelButton() const { return m_cancel; }
    FGAirStrikeButton* GetAirStrikeButton() const { return m_airStrike; }
    QLabel* GetEarliestTime() const { return m_earliest; }
    QLabel* GetLatestTime() const { return m_latest; }

    // Puts the one selected unit back under its headquarters' order: a unit
    // that heads its own order brings its whole group into the
    // headquarters' order and its own order goes; a member of another
    // unit's order moves only its own part. Nothing when the plan finds
    // neither order.
    void Reattach();
    // The minute's refresh of the air-strike group.
    void OnMinute();
    void EnableTaskButtons(bool enable);
    void EnableAirStrikeGroup(bool enable);
    void Update(std::int32_t code, void* data) override;

protected:
    void OnMinuteReset() override { OnMinute(); }
    void SetToolState(std::int32_t tool, bool enabled) override;
    void ShowCurrentTool(std::int32_t tool, std::int32_t taskType) override;
    void SetOrderState(bool enabled) override;

private:
    void OnTaskButton(FGTaskToolButton* button);

    std::vector<FGTaskToolButton*> m_taskButtons;
    QPushButton* m_reattach = nullptr;
    FGCancelToolButton* m_cancel = nullptr;
    FGAirStrikeButton* m_airStrike = nullptr;
    QLabel* m_minLabel = nullptr;
    QLabel* m_earliest = nullptr;
    QLabel* m_maxLabel = nullptr;
    QLabel* m_latest = nullptr;
    // Whether the minute's refresh last disabled the air-strike group: each
    // tab keeps its own, so that one tab never stops another coming back.
    bool m_airStrikeGroupDisabled = false;
};
