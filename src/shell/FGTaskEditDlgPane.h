#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "pod/CPodFloat.h"
#include "shell/FGFrontageDepthControl.h"

#include "shell/FGTaskPane.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class FGAngleControl;
class FGFormationButtonControl;
class FGLockableCheckBox;
class FGTaskDateTimeControl;
class FGTaskDurationControl;
class FGTaskEditDialog;
class FGTaskTimingControl;
class GameAnimTask;
class GameDocument;
class GameTask;
struct GameAnimTaskSettings;
class QAbstractButton;
class QButtonGroup;
class QLabel;

// Every parameter of one order of the player's plan, editable: formation,
// timing, movement rate, route type, rate of fire, aggression, acceptable
// losses, the supply levels, rest, frontage, depth, facing and the option
// flags. The pane works on the order's route on the map and its settings:
// each edit goes into the settings and at once, whole, into the order,
// whose plan the document then sends (9002).
//
// The pane watches the route it shows: when the route goes (its order left
// the plan) the pane shows "No task" at once with every control disabled,
// so no edit can reach an order that is gone. Its frontage and depth steps
// are its own, worked out afresh before any control reads them.
class FGTaskEditDlgPane final : public FGTaskPane
{
public:
    // Control ids of the pane.
    static constexpr int kTypeId = 1588;
    static constexpr int kFormationNameId = 1593;
    static constexpr int kStartId = 1960;
    static constexpr int kEndId = 2151;
    static constexpr int kHHourId = 1148;
    static constexpr int kDurationId = 2613;
    static constexpr int kHHourLabelId = 1162;
    static constexpr int kAutoHHourId = 2503;
    static constexpr int kFrontageId = 1599;
    static constexpr int kDepthId = 1601;
    static constexpr int kAutoFrontageDepthId = 1218;
    static constexpr int kFacingId = 1681;
    static constexpr int kAutoFacingId = 1222;
    static constexpr int kOrderDelayId = 6814;
    static constexpr int kEstimatedStartId = 6815;
    static constexpr int kFireStatusId = 6700;
    // The option check boxes: box id and the order's flag (1 to 10).
    static constexpr std::array<std::pair<int, int>, 10> kOptionBoxes = {
        std::pair{1253, 1}, std::pair{1266, 2}, std::pair{2512, 3}, std::pair{6704, 4}, std::pair{6702, 5},
        std::pair{6703, 6}, std::pair{6705, 7}, std::pair{6706, 8}, std::pair{6790, 9}, std::pair{1449, 10}};
    // The levels' bands, band 0 first: Max, Normal, Minimum.
    enum class Scale
    {
        Rating,
        Supply
    };

    FGTaskEditDlgPane(GameDocument* document, QWidget* parent);
    ~FGTaskEditDlgPane() override;

    void CreateControls(int x, int y, FGTaskEditDialog* dialog);
    // Brings the controls up to date from the shown order; true when one is
    // shown.
    bool UpdatePane();
    void ClearPane() override;

    // The unit whose estimates the pane shows, by object ID (0: none).
    std::int32_t GetSelectedUnit() const noexcept { return m_selectedUnit; }
    void SetSelectedUnit(std::int32_t objectID) noexcept { m_selectedUnit = objectID; }
    std::int32_t GetSelectedUnitCount() const noexcept { return m_selectedUnitCount; }

    template <class T> T* Get(int id) const { return findChild<T*>(QStringLiteral("control%1").arg(id)); }
    FGTaskDateTimeControl* GetStartControl() const noexcept { return m_start; }
    FGTaskDateTimeControl* GetEndControl() const noexcept { return m_end; }
    FGTaskDateTimeControl* GetHHourControl() const noexcept { return m_hHour; }
    FGTaskDurationControl* GetDurationControl() const noexcept { return m_duration; }
    FGFrontageDepthControl* GetFrontageControl() const noexcept { return m_frontage; }
    FGFrontageDepthControl* GetDepthControl() const noexcept { return m_depth; }
    FGAngleControl* GetFacingControl() const noexcept { return m_facing; }
    const std::vector<FGFormationButtonControl*>& GetFormationButtons() const noexcept { return m_formations; }
    const FGFrontageDepthControl::Steps& GetFrontageSteps() const noexcept { return m_frontageSteps; }
    const FGFrontageDepthControl::Steps& GetDepthSteps() const noexcept { return m_depthSteps; }

    // The band (0 Max, 1 Normal, 2 Minimum) that holds the value; a value
    // outside every band is in band 0.
    static int BandOf(Scale scale, CPodFloat value);
    // The band's midpoint: 0.85, 0.50, 0.15 or 2.00, 1.00, 0.50.
    static CPodFloat BandMidpoint(Scale scale, int band);
    // A step of frontage or depth in round metres, never below 10.
    static std::int32_t RoundStep(std::int32_t metres);
    // The five steps of a group of n men at per-man metres f: f n times
    // 0.5, 0.75, 1, 1.5 and 2, each rounded.
    static FGFrontageDepthControl::Steps ComputeSteps(CPodFloat perMan, std::int32_t men);
    // The first step larger than the value, else the last.
    static std::int32_t StepAbove(std::int32_t metres, const FGFrontageDepthControl::Steps& steps);
    // Days, hours and minutes, two digits each, joined by colons.
    static std::string DurationText(FPDuration duration);

    // The edits, as the controls report them.
    void OnFormationChosen(std::int32_t formationType);
    void OnFrontageDepthStepped();
    void OnAutoFrontageDepth(bool checked);
    void OnTimingChanged(FGTaskTimingControl& control);
    void OnAutoHHour(bool checked);
    void OnFacingTurned();
    void OnAutoFacing(bool checked);
    void OnChoice(int id);
    void OnOption(int id, bool checked);
    // Works the five frontage and depth steps out for the shown order and
    // gives both controls their defaults.
    void ComputeFrontageDepthSteps();

private:
    void CreateTimingControls();
    void CreateFormationButtons(const QRect& placeholder);
    void Fill();
    void ShowFormation();
    void RefreshTiming();
    void ShowEstimates();
    void MoveLowerGroup(int offset);
    void ApplyDisplayData();
    GameTask* FindOrder() const;
    GameAnimTaskSettings* Settings() const;
    FPDateTime Now() const;
    FPDateTime ScenarioEnd() const;
    std::int32_t TaskType() const;
    void SetLocked(bool locked);

    GameDocument* m_document;
    FGTaskEditDialog* m_dialog = nullptr;
    FGTaskDurationControl* m_duration = nullptr;
    FGTaskDateTimeControl* m_start = nullptr;
    FGTaskDateTimeControl* m_end = nullptr;
    FGTaskDateTimeControl* m_hHour = nullptr;
    FGFrontageDepthControl* m_frontage = nullptr;
    FGFrontageDepthControl* m_depth = nullptr;
    FGAngleControl* m_facing = nullptr;
    std::vector<FGFormationButtonControl*> m_formations;
    QButtonGroup* m_formationGroup = nullptr;
    int m_facingRowOffset = 0;
    int m_lowerGroupOffset = 0;
    std::vector<QWidget*> m_lowerGroup;
    std::vector<QWidget*> m_frontageGroup;
    std::int32_t m_selectedUnitCount = 0;
    std::int32_t m_selectedUnit = 0;
    // This pane's own steps: a second pane steps through its own task's.
    FGFrontageDepthControl::Steps m_frontageSteps{10, 10, 10, 10, 10};
    FGFrontageDepthControl::Steps m_depthSteps{10, 10, 10, 10, 10};
};
