/*
 * Builds the five tool bars of the game window in its constructor: each bar is given the window,
 * gets the common look and is handed over under its own slot constant. Presses on the dialog and
 * game bars come back to the window through lambdas, as ToggleDialog with a dialog type or
 * OnCommand with a command. The lambdas hold the window as a bare pointer, and the row is itself
 * the window's child. The remaining methods forward to the bar concerned and keep no state.
 */
#include "shell/FGToolBarRow.h"

#include "app/GameDocument.h"
#include "shell/FGDialogToolBar.h"
#include "shell/FGDisplayToolBar.h"
#include "shell/FGFillerToolBar.h"
#include "shell/FGGameToolBar.h"
#include "shell/FGGameWindow.h"
#include "shell/FGIconRadioButton.h"
#include "shell/FGViewToolBar.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace
{
// A bar of the window, in the bars' small font (their buttons are laid out
// to its size) on the window's background.
void ToolBarRowLook(QWidget* bar)
{
    // Qt leaves a plain child widget's background to its parent unless this is set.
    bar->setAutoFillBackground(true);
    QFont small = bar->font();
    small.setPixelSize(11);
    bar->setFont(small);
}
} // namespace

int FGToolBarRow::DialogButtonWidth(int screenWidth)
{
    return FGDialogToolBar::ButtonWidth(screenWidth);
}

int FGToolBarRow::DialogBarExtraWidth(int screenWidth)
{
    return FGDialogToolBar::ExtraWidth(screenWidth);
}

FGToolBarRow::FGToolBarRow(GameDocument& document, Win32MapView* view, FGGameWindow* window) : QObject(window)
{
    setObjectName("toolBars");
    m_display = new FGDisplayToolBar(view, window);
    ToolBarRowLook(m_display);
    window->SetToolBar(FGGameWindow::kDisplayBar, m_display);
    m_view = new FGViewToolBar(view, &document, window);
    ToolBarRowLook(m_view);
    window->SetToolBar(FGGameWindow::kViewBar, m_view);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the width falls back to 1366, so the dialog bar can still be sized.
    const int screenWidth = screen != nullptr ? screen->geometry().width() : 1366;
    m_dialogs = new FGDialogToolBar(
        screenWidth, [window](std::int32_t type) { window->ToggleDialog(type); },
        [window] { window->OnCommand(FGGameWindow::kToggleAllCommand); }, window);
    ToolBarRowLook(m_dialogs);
    // Only this bar passes an extra width along with its slot.
    window->SetToolBar(FGGameWindow::kDialogBar, m_dialogs, m_dialogs->GetExtraWidth());
    m_filler = new FGFillerToolBar(window);
    ToolBarRowLook(m_filler);
    window->SetToolBar(FGGameWindow::kFillerBar, m_filler);
    m_game = new FGGameToolBar(document, [window](std::int32_t command) { window->OnCommand(command); }, window);
    ToolBarRowLook(m_game);
    window->SetToolBar(FGGameWindow::kGameBar, m_game);
}

// The index goes to the view bar as it is, so it must be one that bar has.
FGIconRadioButton* FGToolBarRow::GetViewButton(int index) const
{
    return m_view->GetButton(index);
}

QPushButton* FGToolBarRow::GetDialogButton(int index) const
{
    return m_dialogs->GetButton(index);
}

QPushButton* FGToolBarRow::GetMenuButton() const
{
    return m_game->GetMenuButton();
}

QPushButton* FGToolBarRow::GetSurrenderButton() const
{
    return m_game->GetSurrenderButton();
}

void FGToolBarRow::RefreshViewButtons()
{
    m_view->RefreshButtons();
}
