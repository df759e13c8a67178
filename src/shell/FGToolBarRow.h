#pragma once

#include <QObject>

#include <cstdint>

class FGDialogToolBar;
class FGDisplayToolBar;
class FGFillerToolBar;
class FGGameToolBar;
class FGGameWindow;
class FGIconRadioButton;
class FGViewToolBar;
class GameDocument;
class QPushButton;
class Win32MapView;

// The tool bars along the bottom of the game window, which lays them out
// left to right: the display bar, the view bar (map layers), the dialog bar
// (one button per floating dialog), a filler taking the width left, and the
// game bar (menu, surrender, minimise). The row makes them and hands them to
// the window; it keeps them for reading.
class FGToolBarRow final : public QObject
{
public:
    static constexpr int kDialogButtons = 16;

    FGToolBarRow(GameDocument& document, Win32MapView* view, FGGameWindow* window);

    FGDisplayToolBar* GetDisplayBar() const { return m_display; }
    FGViewToolBar* GetViewBar() const { return m_view; }
    FGDialogToolBar* GetDialogBar() const { return m_dialogs; }
    FGFillerToolBar* GetFillerBar() const { return m_filler; }
    FGGameToolBar* GetGameBar() const { return m_game; }
    FGIconRadioButton* GetViewButton(int index) const;
    QPushButton* GetDialogButton(int index) const;
    QPushButton* GetMenuButton() const;
    QPushButton* GetSurrenderButton() const;
    // The dialog bar's button width and extra width for a screen width.
    static int DialogButtonWidth(int screenWidth);
    static int DialogBarExtraWidth(int screenWidth);
    // Reads the view buttons' states from the main view.
    void RefreshViewButtons();

private:
    FGDisplayToolBar* m_display = nullptr;
    FGViewToolBar* m_view = nullptr;
    FGDialogToolBar* m_dialogs = nullptr;
    FGFillerToolBar* m_filler = nullptr;
    FGGameToolBar* m_game = nullptr;
};
