#pragma once

#include "foundation/FPObserver.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>

class QPushButton;
class Win32MapView;

// What the map shows about units, reports, lines, range rings and overlays:
// seven buttons that each cycle one of the main view's settings (a left
// click forwards, a right click or Shift backwards) and show its name.
class FGDisplayToolBar final : public QWidget, public FPObserver
{
public:
    static constexpr std::int32_t kOptionsChangedCode = 569005;
    static constexpr std::int32_t kIntelFilterKeyCode = 819917;
    enum Button { kUnitInfo, kUnitFilter, kIntelFilter, kMessageFilter, kDisplayLines, kRangeRings, kOverlays };

    FGDisplayToolBar(Win32MapView* view, QWidget* parent);
    ~FGDisplayToolBar() override;

    QPushButton* GetButton(Button which) const { return m_buttons[which]; }
    // One click on the button; backwards for a right click or Shift.
    void Click(Button which, bool backwards);
    void RefreshCaptions();
    void Update(std::int32_t code, void* data) override;

    static const char* GetUnitInfoName(std::int32_t index);
    static const char* GetMessageFilterName(std::int32_t level);

private:
    QPointer<Win32MapView> m_view;
    std::array<QPushButton*, 7> m_buttons{};
    std::int32_t m_unitInfo = 0;
    std::int32_t m_unitFilter = 0;
    std::int32_t m_overlay = 0;
};
