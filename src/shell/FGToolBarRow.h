#pragma once

#include <QObject>

#include <array>
#include <cstdint>

class FGDisplayToolBar;
class FGGameWindow;
class FGIconRadioButton;
class GameDocument;
class QPushButton;
class Win32MapView;

// The tool bars along the bottom of the game window, which lays them out
// left to right: the display bar, the view bar (map layers), the dialog bar
// (one button per floating dialog), a filler taking the width left, and the
// game bar (menu, surrender, minimise). The row makes them and hands them to
// the window; it keeps their buttons for reading.
class FGToolBarRow final : public QObject
{
public:
    static constexpr int kDialogButtons = 16;

    FGToolBarRow(GameDocument& document, Win32MapView* view, FGGameWindow* window);

    FGDisplayToolBar* GetDisplayBar() const { return m_display; }
    FGIconRadioButton* GetViewButton(int index) const { return m_view[static_cast<std::size_t>(index)]; }
    QPushButton* GetDialogButton(int index) const { return m_dialogs[static_cast<std::size_t>(index)]; }
    QPushButton* GetMenuButton() const { return m_menu; }
    QPushButton* GetSurrenderButton() const { return m_surrender; }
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
    QPushButton* m_menu = nullptr;
    QPushButton* m_surrender = nullptr;
};
