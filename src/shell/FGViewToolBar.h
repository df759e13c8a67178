#pragma once

#include "foundation/FPObserver.h"

#include <QWidget>

#include <array>
#include <cstdint>

class FGIconRadioButton;
class FPSubject;
class Win32MapView;

// The map layers on or off (grid, units, eliminated units, objectives,
// tasks) and the order-of-battle structure the map shows: six icon buttons
// 23 wide at x = 2 + 25 i. The last steps the structure 1 -> 3 -> 0 -> 1
// (the player's, the current plan's, the organic one), takes that mode's
// picture and tooltip and is never left down; the document then tells the
// force tree to rebuild (7705). The others follow the main view's options.
class FGViewToolBar final : public QWidget, public FPObserver
{
public:
    static constexpr std::int32_t kOptionsChangedCode = 569005;
    static constexpr std::int32_t kStructureChangedCode = 7705;
    static constexpr int kButtons = 6;
    static constexpr int kStructureButton = 5;

    // The document hears the structure changes (may be null).
    FGViewToolBar(Win32MapView* view, FPSubject* document, QWidget* parent);
    ~FGViewToolBar() override;

    FGIconRadioButton* GetButton(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
    // The button's change: its new state written to the main view, or the
    // structure stepped on.
    void OnButtonChanged(int index, bool on);
    // The structure button in the look of the mode.
    void ShowStructureMode(std::int32_t mode);
    // The next structure after a mode (any other stays).
    static std::int32_t NextStructureMode(std::int32_t mode);
    void RefreshButtons();
    void Update(std::int32_t code, void* data) override;

private:
    Win32MapView* m_view;
    FPSubject* m_document;
    std::array<FGIconRadioButton*, kButtons> m_buttons{};
};
