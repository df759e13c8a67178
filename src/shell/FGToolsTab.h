#pragma once

#include "foundation/FPDuration.h"
#include "foundation/FPObserver.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>

class FGCancelToolButtons;
class FGToolButtons;
class QLabel;

// The rectangle of the i-th button of the tabs' right-hand column: x from
// 151, 74 wide; heights 22, 23, 22, 23 ... with 2 pixels between them.
QRect GetButtonColumnRect(int index);

// The panel of map-tool buttons: line of sight, its area and threats,
// Cancel (back to the arrow, the tab cleared), and three rows of path
// buttons that start the path tool with a route kind (motorised, on foot,
// and from the one selected unit), with the travel time of the last path.
// The selected button follows the map tool in use. Interface thread only.
class FGToolsTab final : public QWidget, public FPObserver
{
public:
    static constexpr int kWidth = 232;
    static constexpr int kHeight = 99;
    static constexpr std::int32_t kPathTimeId = 2473;
    static constexpr std::int32_t kFirstPathId = 32776;
    static constexpr std::int32_t kLastPathId = 32786;
    static constexpr int kPathButtons = 11;
    static constexpr int kUnitRowFirst = 6;

    FGToolsTab();
    ~FGToolsTab() override;

    // Makes the tab at (point.x - 4, point.y) in the parent, with its buttons.
    void Create(QPoint point, QWidget* parent);
    // Stops hearing the tools, the selection and the document.
    void Detach();

    FGToolButtons* GetLineOfSightButton() const { return m_lineOfSight; }
    FGToolButtons* GetAreaButton() const { return m_area; }
    FGToolButtons* GetThreatsButton() const { return m_threats; }
    FGCancelToolButtons* GetCancelButton() const { return m_cancel; }
    // Path buttons 0 to 10: rows 1 and 2 of three, row 3 of five.
    FGToolButtons* GetPathButton(int index) const { return m_paths[static_cast<std::size_t>(index)]; }
    QLabel* GetPathTimeField() const { return m_pathTime; }
    FPDuration GetPathTime() const noexcept { return m_pathDuration; }

    // Releases every button and shows no path time.
    void Clear();
    // A path button pressed: its route kind on the path tool.
    void PressPathButton(int index);
    void Update(std::int32_t code, void* data) override;

private:
    void UpdateUnitRow();
    void ShowPathTime(FPDuration duration);

    FGToolButtons* m_lineOfSight = nullptr;
    FGToolButtons* m_area = nullptr;
    FGToolButtons* m_threats = nullptr;
    FGCancelToolButtons* m_cancel = nullptr;
    std::array<FGToolButtons*, kPathButtons> m_paths{};
    QLabel* m_pathTime = nullptr;
    FPDuration m_pathDuration;
    bool m_attached = false;
};
