#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class FGDisplayToolBar;
class FGGameWindow;
class FGIconRadioButton;
class GameDocument;
class QPushButton;
class Win32MapView;

// The row of tool bars along the bottom of the game window, left to right:
// the display bar, the view bar (map layers), the dialog bar (one button per
// floating dialog), a filler taking the width left, and the game bar (menu,
// surrender, minimise).
class FGToolBarRow final : public QWidget
{
public:
    static constexpr int kHeight = 26;
    static constexpr int kDialogButtons = 16;

    FGToolBarRow(GameDocument& document, Win32MapView* view, FGGameWindow* window);

    FGDisplayToolBar* GetDisplayBar() const { return m_display; }
    FGIconRadioButton* GetViewButton(int index) const { return m_view[static_cast<std::size_t>(index)]; }
    QPushButton* GetDialogButton(int index) const { return m_dialogs[static_cast<std::size_t>(index)]; }
    // The dialog bar's button width and extra width for a screen width.
    static int DialogButtonWidth(int screenWidth);
    static int DialogBarExtraWidth(int screenWidth);
    // Reads the view buttons' states from the main view.
    void RefreshViewButtons();

private:
    Win32MapView* m_mapView;
    FGDisplayToolBar* m_display = nullptr;
    std::array<FGIconRadioButton*, 6> m_view{};
    std::array<QPushButton*, kDialogButtons> m_dialogs{};
};
