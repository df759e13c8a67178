#pragma once

#include "foundation/FPObserver.h"
#include "mapview/ForceEditRecord.h"
#include "pod/CPtr.h"
#include "tools/FPPropertySheet.h"

#include <memory>
#include <vector>

class DataToolBar;
class ScenBaseForce;

// The displayed values of a unit; the pages exchange their controls with it,
// never with the unit.
using ForceDataRecord = ForceEditRecord;

// Everything about one unit on four pages (Summary, Strength, Supply,
// Commander) chosen in a drop-down list, with Cancel and OK buttons. It
// reloads each game minute and closes when its unit goes. Whether edits on
// the pages are written back is the subclass's choice (IsEditable); one
// window per unit.
class ForceDataWindow : public FPPropertySheet, public FPObserver
{
public:
    static constexpr std::int32_t kNavigationPlaceholderId = 1576;
    // What the window hears: the game minute from the document; the unit's
    // removal and status change from the unit.
    static constexpr std::int32_t kMinuteCode = 9003;
    static constexpr std::int32_t kForceRemovedCode = 91001;
    static constexpr std::int32_t kStatusChangedCode = 91004;

    ForceDataWindow(ScenBaseForce* force, QWidget* parent);
    ~ForceDataWindow() override;

    // Makes the window, shows and activates it; false when it could not be made.
    bool Create(QWidget* parent);
    ScenBaseForce* GetForce() const { return m_force.Get(); }
    ForceDataRecord& GetRecord() noexcept { return m_record; }
    const ForceDataRecord& GetRecord() const noexcept { return m_record; }
    DataToolBar* GetToolBar() const noexcept { return m_toolBar.get(); }
    // Figures read with the record that it does not hold: the unit's
    // anti-personnel, anti-armour and armour values (when its establishment
    // resolves) and its current superior.
    struct UnitFigures
    {
        bool known = false;
        std::int16_t antiPersonnel = 0;
        std::int16_t antiArmour = 0;
        std::int16_t armour = 0;
        CPtr<ScenBaseForce> superior;
    };
    const UnitFigures& GetFigures() const noexcept { return m_figures; }
    // Title, record and the page shown, reloaded from the unit.
    void RefreshWindow();
    // Activates the owner, then closes the window; it is deleted once the
    // event that closed it has been handled.
    void DestroyWindow();
    virtual bool IsEditable() const = 0;

    void Update(std::int32_t code, void* data) override;

    // The windows open, in the order they were made.
    static const std::vector<ForceDataWindow*>& GetOpenWindows();

protected:
    bool OnInitDialog() override;
    void OnPageChanged(FPPropertyPage* previous) override;
    void accept() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildDialog();
    void LoadRecord();

    ForceDataRecord m_record;
    UnitFigures m_figures;
    CPtr<ScenBaseForce> m_force;
    std::unique_ptr<DataToolBar> m_toolBar;
    bool m_closing = false;
};

// Brings the unit's open window to the front, or opens one; false when a
// new window could not be made.
bool ShowForceDataWindow(ScenBaseForce* force, QWidget* parent);
// Closes every open force data window (the document is closing).
void CloseAllForceDataWindows();
// Registers the window as what the map views open for a selected unit
// (selection kinds 4 and 5).
void RegisterForceDataWindowMaker();
