#pragma once

#include "foundation/FPObserver.h"
#include "pod/CPtr.h"
#include "tools/SupplyDataValues.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class ScenSupplyEntryPoint;
class SupplyArrivalTypeComboBox;
class SupplyOffMapMoveTypeComboBox;
class SupplyRoadTypeComboBox;

// The window of one supply entry point: how supply arrives there, the road
// it uses and how it moves off the map to it. One window per entry point;
// it edits a copy and writes it back on Save or OK, in the editor only (in a
// game Save and OK are disabled, as in the task data window). It keeps its
// entry point alive and closes when the point leaves its scenario, so it
// never writes to a point that is gone. While it is open the map keys
// delete nothing.
class SupplyDataWindow final : public QDialog, public FPObserver
{
public:
    static constexpr std::int32_t kArrivalId = 1383;
    static constexpr std::int32_t kRoadId = 6496;
    static constexpr std::int32_t kMoveId = 1385;
    static constexpr std::int32_t kSideNameId = 6423;
    static constexpr std::int32_t kNameId = 6424;
    static constexpr std::int32_t kOkId = 6419;
    static constexpr std::int32_t kCancelId = 6420;
    static constexpr std::int32_t kSaveId = 6421;
    static constexpr std::int32_t kRevertId = 6422;

    // Activates the entry point's window, or opens one.
    static SupplyDataWindow* ShowSupplyDataWindow(ScenSupplyEntryPoint* entryPoint, QWidget* parent);
    static void CloseAllSupplyDataWindows();
    // The open windows, in opening order.
    static const std::vector<SupplyDataWindow*>& GetOpenWindows();

    void Load();
    // Writes the copy back; false when the window may not write or its
    // entry point is gone (the window then closes).
    bool Save();
    void Revert();
    ScenSupplyEntryPoint* GetEntryPoint() const noexcept { return m_entryPoint.Get(); }
    const SupplyDataValues& GetValues() const noexcept { return m_values; }
    static bool CanWrite();
    // The map views' show-data request for a supply entry point opens its window.
    static void RegisterShowData();
    // Whether the entry point is still part of its scenario.
    bool IsEntryPointLive() const;

    void Update(std::int32_t code, void* data) override;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    SupplyDataWindow(ScenSupplyEntryPoint* entryPoint, QWidget* parent);
    ~SupplyDataWindow() override;

    void BuildControls();
    void DoDataExchange(bool save);
    void OnInitDialog();
    void ApplyArrivalRule();
    void OnOK();
    void OnCancel();
    void Finish();

    CPtr<ScenSupplyEntryPoint> m_entryPoint;
    SupplyDataValues m_values;
    bool m_observingSelections = false;
    bool m_holdsMapKeys = false;
    bool m_finished = false;

    SupplyArrivalTypeComboBox* m_arrival = nullptr;
    SupplyRoadTypeComboBox* m_road = nullptr;
    SupplyOffMapMoveTypeComboBox* m_move = nullptr;
    QLabel* m_sideName = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_save = nullptr;
};
